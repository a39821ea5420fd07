/*
 * Implements the drop area's hooks for many files: filters the URLs by extension, passes them to
 * the callback and then the signal, and shows or hides the prompt with the drag.
 */
#include "vistrel/kz_multiple_files_drag_area_view.h"

#include <QLabel>

#include "vistrel/kz_style.h"

namespace vistrel {

// The base is initialised before the members, so strokeWidth is read before options is moved from.
KZMultipleFilesDragAreaView::KZMultipleFilesDragAreaView(Options options, OnDrop onDrop,
                                                         QWidget* parent)
    : KZDropArea(options.strokeWidth, parent),
      options_(std::move(options)),
      onDrop_(std::move(onDrop)) {
    if (options_.promptString) {
        prompt_ = new QLabel(*options_.promptString);
        prompt_->setAlignment(Qt::AlignCenter);
        kzSetFont(prompt_, KZFontStyle::caption);
        setContent(prompt_);
    }
}

std::vector<corvella::FileUrl> KZMultipleFilesDragAreaView::acceptedUrls(
    std::vector<corvella::FileUrl> urls) const {
    return urlsWithExtension(std::move(urls), options_.acceptedExtensions);
}

void KZMultipleFilesDragAreaView::handleUrls(const std::vector<corvella::FileUrl>& urls) {
    if (onDrop_) {
        onDrop_(urls);
    }
    emit dropped(urls);
}

void KZMultipleFilesDragAreaView::refreshLook() {
    // prompt_ stays null when no prompt string was given.
    if (prompt_ != nullptr) {
        prompt_->setVisible(options_.alwaysPrompt || !isDragHovering());
    }
}

}  // namespace vistrel
