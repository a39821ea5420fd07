#pragma once

#include <QColor>
#include <QFont>

#include "vistrel/kz_color.h"

class QPalette;
class QWidget;

namespace vistrel {

// The kit follows the platform's palette, light or dark; these colours derive from it.

// The WCAG contrast ratio of two opaque colours, from 1 (the same) to 21 (black on white).
//   contrastRatio(Qt::black, Qt::white) == 21
double contrastRatio(const QColor& first, const QColor& second);
// The least contrast of text against its background that the accessibility guidelines allow.
constexpr double minimumTextContrast = 4.5;
// The least contrast of a control's parts (a switch's track) against what is around them.
constexpr double minimumControlContrast = 3.0;
// `color` moved toward `text` just as far as keeps `least` contrast against `background`
// (`color` itself when it does already); `text` should contrast with `background` well.
//   readableOn(kzYellow(), Qt::white, Qt::black) is a dark yellow; on black it stays kzYellow()
QColor readableOn(const QColor& color, const QColor& background, const QColor& text,
                  double least = minimumTextContrast);
// `color` moved toward black or white, whichever stands out more on `background`, just as far as
// keeps minimumTextContrast: readable on any colour, a workflow's orange included.
//   readableOnAny(Qt::gray, QColor(0xE0, 0x90, 0x40)) is a dark grey
QColor readableOnAny(const QColor& color, const QColor& background);
// The background of cells, rows and boxes: the window colour moved a little toward the text.
QColor cellBackground(const QPalette& palette);
// Secondary text (captions, notes, symbols of lesser buttons): grey between the text and window
// colours, readable on the window and on cellBackground.
QColor secondaryText(const QPalette& palette);
// The track of a switch that is off: the palette's Mid grey made to stand out from the window
// and from cellBackground by minimumControlContrast.
QColor offTrack(const QPalette& palette);
// Light and dark palettes of the kind desktop themes give, to render either look on any desktop
// (screenshots) and to test both.
QPalette kzLightPalette();
QPalette kzDarkPalette();

// The kit's warning yellow.
QColor kzYellow();
// The warning yellow for text: kzYellow() made readable on the window and on cellBackground.
QColor warningText(const QPalette& palette);

QColor toQColor(const KZColor& color);
KZColor toKZColor(const QColor& color);

// Sets the colour of `widget`'s plain text (its palette's WindowText).
void kzSetTextColor(QWidget* widget, const QColor& color);
// Gives `widget` secondary text (secondaryText of the application's palette), again whenever
// the desktop's palette changes (a switch between light and dark).
void kzSetSecondaryText(QWidget* widget);
// Gives `widget` warning text (warningText), again whenever the desktop's palette changes.
void kzSetWarningText(QWidget* widget);

// Text styles of the kit, from the platform's default font; a caption is smaller than the body
// but never smaller than the platform's smallest readable font (unless that is the body's).
enum class KZFontStyle { largeTitle, title, headline, body, subheadline, caption };
QFont kzFont(KZFontStyle style);
// Sets `widget`'s font to `style`.
void kzSetFont(QWidget* widget, KZFontStyle style);

}  // namespace vistrel
