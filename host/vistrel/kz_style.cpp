#include "vistrel/kz_style.h"

#include <QApplication>
#include <QPalette>
#include <QWidget>

namespace vistrel {

QColor backgroundGray() {
    return QColor(0x1E, 0x1E, 0x20);
}

QColor cellBackgroundGray() {
    return QColor(0x2C, 0x2C, 0x2E);
}

QColor kzYellow() {
    return QColor(0xFF, 0xCC, 0x00);
}

QColor kzGray() {
    return QColor(0x8E, 0x8E, 0x93);
}

QColor toQColor(const KZColor& color) {
    return QColor(color.red8(), color.green8(), color.blue8(), color.alpha8());
}

KZColor toKZColor(const QColor& color) {
    const QColor rgb = color.toRgb();
    return KZColor(static_cast<std::uint8_t>(rgb.red()), static_cast<std::uint8_t>(rgb.green()),
                   static_cast<std::uint8_t>(rgb.blue()), static_cast<std::uint8_t>(rgb.alpha()));
}

namespace {

QPalette darkPalette(const QColor& bgColor) {
    const QColor text(0xF2, 0xF2, 0xF7);
    const QColor field(0x3A, 0x3A, 0x3C);
    QPalette palette;
    palette.setColor(QPalette::Window, bgColor);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Base, field);
    palette.setColor(QPalette::AlternateBase, cellBackgroundGray());
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::PlaceholderText, kzGray());
    palette.setColor(QPalette::Button, field);
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::BrightText, Qt::white);
    palette.setColor(QPalette::Highlight, QColor(0x0A, 0x84, 0xFF));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::ToolTipBase, cellBackgroundGray());
    palette.setColor(QPalette::ToolTipText, text);
    palette.setColor(QPalette::Mid, QColor(0x48, 0x48, 0x4A));
    palette.setColor(QPalette::Dark, QColor(0x10, 0x10, 0x12));
    palette.setColor(QPalette::Light, QColor(0x5A, 0x5A, 0x5E));
    palette.setColor(QPalette::Disabled, QPalette::Text, kzGray());
    palette.setColor(QPalette::Disabled, QPalette::WindowText, kzGray());
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, kzGray());
    return palette;
}

}  // namespace

void kzDark(QWidget* widget, const QColor& bgColor) {
    widget->setPalette(darkPalette(bgColor));
    widget->setAutoFillBackground(true);
}

void kzSetTextColor(QWidget* widget, const QColor& color) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color);
    widget->setPalette(palette);
}

QFont kzFont(KZFontStyle style) {
    QFont font = QApplication::font();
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
        case KZFontStyle::caption:
            font.setPointSizeF(base * 0.85);
            break;
    }
    return font;
}

void kzSetFont(QWidget* widget, KZFontStyle style) {
    widget->setFont(kzFont(style));
}

}  // namespace vistrel
