/*
 * Shows one folder's icon and name, or a call to action while there is none, inside the base's
 * drop zone. url_ is the state behind the look: a drop, a choice or setUrl replaces it, and
 * updateContent() then derives name, tooltip and icon from it. Only handleUrls reports the change,
 * first through onDrop_ and then through the signal.
 */
#include "vistrel/kz_folder_drag_area_view.h"

#include <algorithm>

#include <QFileIconProvider>
#include <QHBoxLayout>
#include <QLabel>

#include "corvella/fu_files.h"
#include "corvella/fu_list.h"
#include "corvella/paths.h"
#include "corvella/qt_paths.h"
#include "vistrel/kz_elided_label.h"
#include "vistrel/kz_style.h"
#include "vistrel/kz_symbols.h"

namespace vistrel {

namespace {

constexpr int kImageSide = 20;

// The desktop's icon for a folder or a file at `path`; none when nothing is there.
QIcon fileIcon(const std::string& path) {
    if (corvella::FUList::isFolder(path)) {
        return QFileIconProvider().icon(QAbstractFileIconProvider::Folder);
    }
    return corvella::fu_fileExists(path) ? QFileIconProvider().icon(QAbstractFileIconProvider::File)
                                         : QIcon();
}

}  // namespace

KZFolderDragAreaView::KZFolderDragAreaView(Options options, OnDrop onDrop, QWidget* parent)
    : KZDropArea(options.strokeWidth, parent),
      options_(std::move(options)),
      onDrop_(std::move(onDrop)),
      url_(options_.url),
      image_(new QLabel),
      name_(new KZElidedLabel) {
    auto* content = new QWidget;
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    row->addWidget(image_);
    // The stretch gives the name all the width the icon leaves.
    row->addWidget(name_, 1);
    // The zone's tooltip, telling the whole path, shows over its name too.
    image_->setAttribute(Qt::WA_TransparentForMouseEvents);
    name_->setAttribute(Qt::WA_TransparentForMouseEvents);
    // QLabel would otherwise guess the format and could show a name holding HTML tags as rich
    // text.
    name_->setTextFormat(Qt::PlainText);
    // A folder's name ends as telling as it begins ("Exports 2025", "Exports 2026").
    name_->setElideMode(Qt::ElideMiddle);
    // The centred content is as wide as the whole name when the zone has room, and narrower
    // (the name elided) when not.
    name_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    kzSetFont(name_, KZFontStyle::subheadline);
    setContent(content);
    setChooser(folderChooser());
    updateContent();
}

void KZFolderDragAreaView::setUrl(std::optional<corvella::FileUrl> url) {
    url_ = std::move(url);
    updateContent();
}

std::vector<corvella::FileUrl> KZFolderDragAreaView::acceptedUrls(
    std::vector<corvella::FileUrl> urls) const {
    if (options_.appsOnly) {
        // Both tests must hold, so a mixed drag keeps only its matching entries; when none is
        // left, the empty list refuses the drag.
        std::erase_if(urls, [](const corvella::FileUrl& url) {
            return !corvella::fu_isFile(url.path()) ||
                   corvella::extensionOf(url.path()) != "desktop";
        });
    }
    return urls;
}

void KZFolderDragAreaView::handleUrls(const std::vector<corvella::FileUrl>& urls) {
    // Needs at least one URL, since front() of an empty vector is undefined. url_ and the labels
    // change before the handlers run, so url() already answers with the new folder there.
    url_ = urls.front();
    updateContent();
    if (onDrop_) {
        onDrop_(urls.front());
    }
    emit dropped(urls.front());
}

void KZFolderDragAreaView::updateContent() {
    const QString name = url_ && options_.showName
                             ? corvella::displayTextOfPath(url_->lastPathComponent())
                             : QString();
    // The call to action appears only without a URL: with a URL and showName off, the text is
    // empty and the label hides.
    const QString text = url_ ? name : options_.callToAction.value_or(QString());
    name_->setFullText(text);
    name_->setVisible(!text.isEmpty());
    setToolTip(url_ ? corvella::displayTextOfPath(url_->path()) : QString::fromUtf8(emptyToolTip));
    const bool showImage = options_.showImage && url_.has_value();
    image_->setVisible(showImage);
    if (showImage) {
        const QIcon icon = fileIcon(url_->path());
        // The icon is null when nothing exists at the path or when the desktop offers none; the
        // symbol then stands in.
        image_->setPixmap(icon.isNull() ? kzSymbolPixmap("folder.fill", kImageSide,
                                                         palette().color(QPalette::WindowText))
                                        : icon.pixmap(kImageSide, kImageSide));
    }
}

}  // namespace vistrel
