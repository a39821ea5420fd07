#include "vistrel/kz_multiple_files_drag_area_view.h"

#include <algorithm>

#include <QLabel>

#include "vistrel/kz_style.h"

namespace vistrel {

KZMultipleFilesDragAreaView::KZMultipleFilesDragAreaView(
    std::optional<QStringList> acceptedExtensions, double strokeWidth, bool,
    std::optional<QString> promptString, bool alwaysPrompt, OnDrop onDrop, QWidget* parent)
    : KZDropArea(strokeWidth, parent),
      acceptedExtensions_(std::move(acceptedExtensions)),
      alwaysPrompt_(alwaysPrompt),
      onDrop_(std::move(onDrop)) {
    if (promptString) {
        prompt_ = new QLabel(*promptString);
        prompt_->setAlignment(Qt::AlignCenter);
        kzSetFont(prompt_, KZFontStyle::caption);
        setContent(prompt_);
    }
}

std::vector<corvella::FileUrl> KZMultipleFilesDragAreaView::acceptedUrls(
    std::vector<corvella::FileUrl> urls) const {
    std::erase_if(urls, [this](const corvella::FileUrl& url) {
        return !urlHasExtension(url, acceptedExtensions_);
    });
    return urls;
}

void KZMultipleFilesDragAreaView::handleUrls(const std::vector<corvella::FileUrl>& urls) {
    if (onDrop_) {
        onDrop_(urls);
    }
    emit dropped(urls);
}

void KZMultipleFilesDragAreaView::refreshLook() {
    if (prompt_ != nullptr) {
        prompt_->setVisible(alwaysPrompt_ || !isDragHovering());
    }
}

}  // namespace vistrel
