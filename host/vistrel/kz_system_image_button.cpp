/*
 * Draws a named symbol as a flat button's icon and redraws it when something it depends on
 * changes. The constructor, setSymbol(), setColor() and a palette change lead to updateIcon(),
 * which tints the symbol with color(). Mouse clicks and the Enter keys both end in the clicked
 * signal, which runs the action.
 */
#include "vistrel/kz_system_image_button.h"

#include <QEvent>
#include <QKeyEvent>

#include "vistrel/kz_symbols.h"

namespace vistrel {

KZSystemImageButton::KZSystemImageButton(const QString& symbol, std::optional<QColor> color,
                                         KZButton::Size size, std::function<void()> action,
                                         QWidget* parent)
    : QToolButton(parent), symbol_(symbol), color_(std::move(color)), size_(size) {
    setAutoRaise(true);
    setCursor(Qt::PointingHandCursor);
    const int side = KZButton::iconSide(size_);
    setIconSize(QSize(side, side));
    updateIcon();
    // Calling an empty std::function throws, so an empty action is not connected.
    if (action) {
        connect(this, &QToolButton::clicked, this, [action = std::move(action)] { action(); });
    }
}

void KZSystemImageButton::setSymbol(const QString& symbol) {
    if (symbol == symbol_) {
        return;
    }
    symbol_ = symbol;
    updateIcon();
}

QColor KZSystemImageButton::color() const {
    return color_.value_or(palette().color(QPalette::ButtonText));
}

void KZSystemImageButton::setColor(const QColor& color) {
    // An unset `color_` equals no colour, so the first call goes through even when it matches the
    // palette's.
    if (color_ == color) {
        return;
    }
    color_ = color;
    updateIcon();
}

void KZSystemImageButton::changeEvent(QEvent* event) {
    QToolButton::changeEvent(event);
    // A colour of its own does not depend on the palette, so that icon stays valid.
    if (event->type() == QEvent::PaletteChange && !color_) {
        updateIcon();
    }
}

void KZSystemImageButton::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // The keypad's Enter carries KeypadModifier, so that one is ignored; with Ctrl, Shift or
    // another modifier the key goes to QToolButton.
    if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && isEnabled()) {
        click();
        event->accept();
        return;
    }
    QToolButton::keyPressEvent(event);
}

void KZSystemImageButton::updateIcon() {
    const int side = KZButton::iconSide(size_);
    // Rendered at twice the icon size, so a side of 16 gives a 32-unit picture for the icon to
    // scale down from.
    setIcon(QIcon(kzSymbolPixmap(symbol_, side * 2, color())));
}

}  // namespace vistrel
