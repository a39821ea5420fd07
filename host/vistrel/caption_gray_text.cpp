/*
 * A QLabel that gives itself the caption font and secondary text styling when built.
 */
#include "vistrel/caption_gray_text.h"

#include "vistrel/kz_style.h"

namespace vistrel {

CaptionGrayText::CaptionGrayText(const QString& text, QWidget* parent) : QLabel(text, parent) {
    kzSetFont(this, KZFontStyle::caption);
    kzSetSecondaryText(this);
}

}  // namespace vistrel
