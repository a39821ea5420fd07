/*
 * Sets up a small symbol button with a title, leaving the symbol, size and action to the base
 * class.
 */
#include "vistrel/kz_borderless_small_button.h"

#include "vistrel/kz_style.h"

namespace vistrel {

KZBorderlessSmallButton::KZBorderlessSmallButton(const QString& title, const QString& systemImage,
                                                 KZBorderlessButton::Orientation orientation,
                                                 std::function<void()> action, QWidget* parent)
    : KZSystemImageButton(systemImage, std::nullopt, KZButton::Size::small, std::move(action),
                          parent) {
    setText(title);
    kzSetFont(this, KZFontStyle::subheadline);
    // A tool button shows only its icon by default, so without a style the title set above would
    // stay hidden.
    setToolButtonStyle(orientation == KZBorderlessButton::Orientation::horizontal
                           ? Qt::ToolButtonTextBesideIcon
                           : Qt::ToolButtonTextUnderIcon);
}

}  // namespace vistrel
