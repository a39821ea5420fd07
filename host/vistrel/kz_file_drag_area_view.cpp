/*
 * Shows a prompt, a file name or both inside the base's drop zone, and reports what is dropped or
 * chosen. The base filters a drag through acceptedUrls and passes the result to handleUrls. A new
 * URL and a look refresh both end in updateText(), which rebuilds the labels from options_ and
 * url_.
 */
#include "vistrel/kz_file_drag_area_view.h"

#include <QHBoxLayout>
#include <QLabel>

#include "corvella/qt_paths.h"
#include "vistrel/kz_style.h"
#include "vistrel/kz_symbols.h"

namespace vistrel {

// The base reads strokeWidth before options is moved from, and url_ copies from options_, which is
// declared and so initialised before it.
KZFileDragAreaView::KZFileDragAreaView(Options options, OnDrag onDrag, QWidget* parent)
    : KZDropArea(options.strokeWidth, parent),
      options_(std::move(options)),
      onDrag_(std::move(onDrag)),
      url_(options_.url),
      icon_(new QLabel),
      text_(new QLabel) {
    auto* content = new QWidget;
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    row->addWidget(icon_);
    row->addWidget(text_);
    kzSetFont(text_, options_.small ? KZFontStyle::caption : KZFontStyle::subheadline);
    setContent(content);
    if (options_.tapToShowOpenDialog) {
        setChooser(options_.chooseFolder ? folderChooser()
                                         : fileChooser(options_.acceptedExtensions));
    }
    updateText();
}

void KZFileDragAreaView::setUrl(std::optional<corvella::FileUrl> url) {
    url_ = std::move(url);
    updateText();
}

std::vector<corvella::FileUrl> KZFileDragAreaView::acceptedUrls(
    std::vector<corvella::FileUrl> urls) const {
    return urlsWithExtension(std::move(urls), options_.acceptedExtensions);
}

void KZFileDragAreaView::handleUrls(const std::vector<corvella::FileUrl>& urls) {
    const std::size_t count = options_.onlyFirst ? 1 : urls.size();
    // The second bound covers an empty list with onlyFirst, where count is still 1. With [a, b]
    // and onlyFirst off, both are reported and b stays shown.
    for (std::size_t i = 0; i < count && i < urls.size(); ++i) {
        url_ = urls[i];
        updateText();
        if (onDrag_) {
            onDrag_(urls[i]);
        }
        emit dropped(urls[i]);
    }
}

void KZFileDragAreaView::updateText() {
    QStringList lines;
    // With a URL and its name shown, the prompt goes unless alwaysPrompt is set, which gives two
    // lines.
    if (options_.promptString && (options_.alwaysPrompt || !options_.displayFileName || !url_)) {
        lines.append(*options_.promptString);
    }
    if (options_.displayFileName && url_) {
        lines.append(corvella::displayTextOfPath(url_->lastPathComponent()));
    }
    text_->setText(lines.join('\n'));
    text_->setVisible(!lines.isEmpty());
    const bool showIcon = options_.showIcon && !lines.isEmpty();
    icon_->setVisible(showIcon);
    if (showIcon) {
        const int side = options_.small ? 14 : 18;
        icon_->setPixmap(kzSymbolPixmap(url_ ? "folder.fill" : "square.and.arrow.down", side,
                                        palette().color(QPalette::WindowText)));
    }
}

}  // namespace vistrel
