/*
 * Derives the kit's colours and fonts from the current palette and default font, choosing text and
 * track colours by measured contrast. contrastRatio() compares two luminances, and readableOn()
 * consults it while walking a colour toward the text colour; secondaryText(), offTrack() and
 * warningText() hand it cellBackground() as the backdrop. DerivedTextColour ties such a derivation
 * to one widget and repeats it when the application's palette changes. The font and widget helpers
 * need a live QApplication.
 */
#include "vistrel/kz_style.h"

#include <algorithm>
#include <cmath>

#include <QApplication>
#include <QFontDatabase>
#include <QPalette>
#include <QWidget>

namespace vistrel {

namespace {

// The WCAG relative luminance of an sRGB colour.
double luminance(const QColor& color) {
    // Undoes the sRGB gamma, so the weights below apply to linear light: a channel of 0.5 becomes
    // about 0.214.
    const auto channel = [](double value) {
        return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
    };
    const QColor rgb = color.toRgb();
    // The weights add up to 1, so black gives 0 and white gives 1.
    return 0.2126 * channel(rgb.redF()) + 0.7152 * channel(rgb.greenF()) +
           0.0722 * channel(rgb.blueF());
}

// `from` moved the fraction `toward` of the way to `to`.
QColor mix(const QColor& from, const QColor& to, double toward) {
    const QColor a = from.toRgb();
    const QColor b = to.toRgb();
    const auto blend = [toward](double x, double y) { return x + (y - x) * toward; };
    // No alpha is passed on, so the blend is opaque whatever the inputs were.
    return QColor::fromRgbF(static_cast<float>(blend(a.redF(), b.redF())),
                            static_cast<float>(blend(a.greenF(), b.greenF())),
                            static_cast<float>(blend(a.blueF(), b.blueF())));
}

}  // namespace

double contrastRatio(const QColor& first, const QColor& second) {
    const double a = luminance(first);
    const double b = luminance(second);
    // Taking the larger over the smaller makes the order of the arguments irrelevant. The 0.05
    // keeps the divisor above zero: black and white give 1.05 / 0.05 = 21.
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

QColor readableOn(const QColor& color, const QColor& background, const QColor& text, double least) {
    constexpr int steps = 20;
    for (int step = 0; step < steps; ++step) {
        // The shares tried are 0, 5, 10 and so on up to 95 percent, and the first that passes
        // wins, so a colour that passes already is not moved.
        const QColor moved = mix(color, text, static_cast<double>(step) / steps);
        // A little above the least, so rounding to 8-bit channels never falls below it.
        if (contrastRatio(moved, background) >= least + 0.05) {
            return moved;
        }
    }
    // Not measured: how well `text` itself stands out is up to the caller.
    return text;
}

QColor readableOnAny(const QColor& color, const QColor& background) {
    const QColor black(Qt::black);
    const QColor white(Qt::white);
    // The better of black and white reaches at least about 4.58 (the square root of 21) on an
    // opaque background, just above the 4.55 that readableOn() tests for. A tie goes to white.
    return readableOn(
        color, background,
        contrastRatio(black, background) > contrastRatio(white, background) ? black : white);
}

QColor cellBackground(const QPalette& palette) {
    // With kzLightPalette() the window's 239 moves toward black to about 225; with kzDarkPalette()
    // 43 moves toward 238 to about 55.
    return mix(palette.color(QPalette::Window), palette.color(QPalette::WindowText), 0.06);
}

QColor secondaryText(const QPalette& palette) {
    const QColor text = palette.color(QPalette::WindowText);
    // With kzLightPalette() the halfway grey of about 120 has a contrast of only 3.4 on the cell,
    // so four steps toward black take it to about 96, at 4.8.
    return readableOn(mix(text, palette.color(QPalette::Window), 0.5), cellBackground(palette),
                      text);
}

QColor offTrack(const QPalette& palette) {
    // The cell is the lesser contrast of the two in either look: it lies toward the text.
    return readableOn(palette.color(QPalette::Mid), cellBackground(palette),
                      palette.color(QPalette::WindowText), minimumControlContrast);
}

QPalette kzLightPalette() {
    // Qt uses this one colour for both button and window and calculates the other roles from it;
    // the calls below replace some of those.
    QPalette palette(QColor(0xEF, 0xEF, 0xEF));
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::Text, Qt::black);
    palette.setColor(QPalette::WindowText, Qt::black);
    palette.setColor(QPalette::ButtonText, Qt::black);
    palette.setColor(QPalette::Highlight, QColor(0x30, 0x8C, 0xC6));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    return palette;
}

QPalette kzDarkPalette() {
    QPalette palette(QColor(0x35, 0x35, 0x35), QColor(0x2B, 0x2B, 0x2B));
    const QColor text(0xEE, 0xEE, 0xEE);
    for (const QPalette::ColorRole role :
         {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::ToolTipText}) {
        palette.setColor(role, text);
    }
    palette.setColor(QPalette::Base, QColor(0x1E, 0x1E, 0x1E));
    palette.setColor(QPalette::AlternateBase, QColor(0x26, 0x26, 0x26));
    palette.setColor(QPalette::ToolTipBase, QColor(0x3A, 0x3A, 0x3A));
    palette.setColor(QPalette::PlaceholderText, QColor(0x9A, 0x9A, 0x9A));
    palette.setColor(QPalette::Highlight, QColor(0x3D, 0xAE, 0xE9));
    palette.setColor(QPalette::HighlightedText, Qt::black);
    // These must follow the loop above: setColor() without a group writes the disabled group too
    // and would overwrite this grey.
    palette.setColor(QPalette::Disabled, QPalette::Text, QColor(0x80, 0x80, 0x80));
    palette.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x80, 0x80, 0x80));
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0x80, 0x80, 0x80));
    return palette;
}

QColor kzYellow() {
    return QColor(0xFF, 0xCC, 0x00);
}

QColor warningText(const QPalette& palette) {
    // On the dark palette's cell the yellow has a contrast of about 7.9 and stays; on the light
    // one it has about 1.2 and goes eleven steps toward black, to roughly (115, 92, 0).
    return readableOn(kzYellow(), cellBackground(palette), palette.color(QPalette::WindowText));
}

QColor toQColor(const KZColor& color) {
    return QColor(color.red8(), color.green8(), color.blue8(), color.alpha8());
}

KZColor toKZColor(const QColor& color) {
    const QColor rgb = color.toRgb();
    return KZColor(static_cast<std::uint8_t>(rgb.red()), static_cast<std::uint8_t>(rgb.green()),
                   static_cast<std::uint8_t>(rgb.blue()), static_cast<std::uint8_t>(rgb.alpha()));
}

void kzSetTextColor(QWidget* widget, const QColor& color) {
    QPalette palette = widget->palette();
    // Naming no group sets the active, inactive and disabled text alike; the palette's other roles
    // keep their colours.
    palette.setColor(QPalette::WindowText, color);
    widget->setPalette(palette);
}

namespace {

// Keeps its parent widget's text in a colour derived from the application's palette.
class DerivedTextColour : public QObject {
  public:
    using Derive = QColor (*)(const QPalette&);

    DerivedTextColour(QWidget* widget, Derive derive) : QObject(widget), derive_(derive) {
        // The filter only reacts to later changes, so the first colour is set here.
        apply(widget);
        widget->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        // apply() sets the widget's palette, which sends it a PaletteChange; reacting to that
        // event instead would make the filter trigger itself.
        if (event->type() == QEvent::ApplicationPaletteChange) {
            apply(static_cast<QWidget*>(watched));
        }
        // The event is only observed here, so the widget still handles it.
        return QObject::eventFilter(watched, event);
    }

  private:
    // Starts from the application's palette, since the widget's own WindowText already holds the
    // derived colour and deriving from that would drift with each change.
    void apply(QWidget* widget) const { kzSetTextColor(widget, derive_(QApplication::palette())); }

    Derive derive_;
};

}  // namespace

void kzSetSecondaryText(QWidget* widget) {
    // The widget is the new object's parent and deletes it, so no pointer is kept.
    new DerivedTextColour(widget, &secondaryText);
}

void kzSetWarningText(QWidget* widget) {
    new DerivedTextColour(widget, &warningText);
}

QFont kzFont(KZFontStyle style) {
    QFont font = QApplication::font();
    // A font sized in pixels reports a point size of -1; 10 then stands in as the base for the
    // scaled styles.
    const double base = font.pointSizeF() > 0 ? font.pointSizeF() : 10.0;
    switch (style) {
        case KZFontStyle::largeTitle:
            font.setPointSizeF(base * 2.2);
            break;
        case KZFontStyle::title:
            font.setPointSizeF(base * 1.5);
            break;
        case KZFontStyle::headline:
            font.setPointSizeF(base * 1.1);
            font.setBold(true);
            break;
        case KZFontStyle::body:
            break;
        case KZFontStyle::subheadline:
            font.setPointSizeF(base * 0.95);
            break;
        // With a base of 10 and a smallest readable size of 9 this gives max(8.5, 9) = 9; with a
        // smallest size of 12 the inner min holds it at 10.
        case KZFontStyle::caption:
            // Smaller than the body, but no smaller than the platform reads comfortably.
            font.setPointSizeF(std::max(
                base * 0.85,
                std::min(
                    base,
                    QFontDatabase::systemFont(QFontDatabase::SmallestReadableFont).pointSizeF())));
            break;
    }
    return font;
}

void kzSetFont(QWidget* widget, KZFontStyle style) {
    widget->setFont(kzFont(style));
}

}  // namespace vistrel
