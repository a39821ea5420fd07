#include "vistrel/kz_folder_drag_area_view.h"

#include <algorithm>

#include <QFileIconProvider>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>

#include "vistrel/kz_style.h"
#include "vistrel/kz_symbols.h"

namespace vistrel {

namespace {

constexpr int kImageSide = 20;

}  // namespace

KZFolderDragAreaView::KZFolderDragAreaView(Options options, OnDrop onDrop, QWidget* parent)
    : KZDropArea(options.strokeWidth, parent),
      options_(std::move(options)),
      onDrop_(std::move(onDrop)),
      url_(options_.url),
      image_(new QLabel),
      name_(new QLabel) {
    auto* content = new QWidget;
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    row->addWidget(image_);
    row->addWidget(name_);
    name_->setTextFormat(Qt::PlainText);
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
        std::erase_if(urls, [](const corvella::FileUrl& url) {
            const QFileInfo info(QString::fromStdString(url.path()));
            return !info.isFile() || info.suffix() != QLatin1String("desktop");
        });
    }
    return urls;
}

void KZFolderDragAreaView::handleUrls(const std::vector<corvella::FileUrl>& urls) {
    url_ = urls.front();
    updateContent();
    if (onDrop_) {
        onDrop_(urls.front());
    }
    emit dropped(urls.front());
}

void KZFolderDragAreaView::updateContent() {
    const QString name =
        url_ && options_.showName ? QString::fromStdString(url_->lastPathComponent()) : QString();
    const QString text = url_ ? name : options_.callToAction.value_or(QString());
    name_->setText(text);
    name_->setVisible(!text.isEmpty());
    name_->setToolTip(url_ ? QString::fromStdString(url_->path()) : QString());
    setToolTip(name_->toolTip());
    const bool showImage = options_.showImage && url_.has_value();
    image_->setVisible(showImage);
    if (showImage) {
        const QFileInfo info(QString::fromStdString(url_->path()));
        const QIcon icon = info.exists() ? QFileIconProvider().icon(info) : QIcon();
        image_->setPixmap(icon.isNull() ? kzSymbolPixmap("folder.fill", kImageSide,
                                                         palette().color(QPalette::WindowText))
                                        : icon.pixmap(kImageSide, kImageSide));
    }
}

}  // namespace vistrel
