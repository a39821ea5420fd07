#include "vistrel/kz_ok_button.h"

#include "vistrel/kz_style.h"

namespace vistrel {

KZOkButton::KZOkButton(std::optional<QString> title, KZButton::Size size,
                       std::optional<QColor> color, std::function<void()> action, QWidget* parent)
    : QPushButton(title.value_or(QStringLiteral("OK")), parent) {
    setDefault(true);
    setAutoDefault(true);
    const int side = KZButton::iconSide(size);
    setMinimumSize(side * 5, side + 12);
    if (color) {
        QPalette palette = this->palette();
        palette.setColor(QPalette::Button, *color);
        setPalette(palette);
    }
    if (action) {
        connect(this, &QPushButton::clicked, this, [action = std::move(action)] { action(); });
    }
}

}  // namespace vistrel
