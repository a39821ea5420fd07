#pragma once

#include <QColor>
#include <QFont>

#include "vistrel/kz_color.h"

class QWidget;

namespace vistrel {

// The window background of the kit's dark look.
QColor backgroundGray();
// The background of cells, rows and boxes laid on backgroundGray().
QColor cellBackgroundGray();
// The kit's accent colours: the warning yellow and the secondary-text grey.
QColor kzYellow();
QColor kzGray();

QColor toQColor(const KZColor& color);
KZColor toKZColor(const QColor& color);

// Gives `widget` and its children the dark look: a dark palette with `bgColor` behind the
// widget, light text, and dark fields, lists and buttons.
void kzDark(QWidget* widget, const QColor& bgColor = backgroundGray());

// Sets the colour of `widget`'s plain text (its palette's WindowText), as for a grey caption:
// kzSetTextColor(label, kzGray()).
void kzSetTextColor(QWidget* widget, const QColor& color);

// Text styles of the kit, from the platform's default font.
enum class KZFontStyle { largeTitle, title, headline, body, subheadline, caption };
QFont kzFont(KZFontStyle style);
// Sets `widget`'s font to `style`.
void kzSetFont(QWidget* widget, KZFontStyle style);

}  // namespace vistrel
