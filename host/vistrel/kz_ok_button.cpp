/*
 * Sets up a default push button whose caption, minimum size and tint come from the look.
 */
#include "vistrel/kz_ok_button.h"

#include "vistrel/kz_style.h"

namespace vistrel {

KZOkButton::KZOkButton(Look look, std::function<void()> action, QWidget* parent)
    : QPushButton(look.title.value_or(QStringLiteral("OK")), parent) {
    setDefault(true);
    setAutoDefault(true);
    const int side = KZButton::iconSide(look.size);
    setMinimumSize(side * 5, side + 12);
    if (look.color) {
        QPalette palette = this->palette();
        palette.setColor(QPalette::Button, *look.color);
        setPalette(palette);
    }
    // An empty action is left unconnected, because calling an empty std::function throws.
    if (action) {
        connect(this, &QPushButton::clicked, this, [action = std::move(action)] { action(); });
    }
}

}  // namespace vistrel
