#pragma once

#include <functional>
#include <optional>

#include <QColor>
#include <QPushButton>

#include "vistrel/kz_button.h"

namespace vistrel {

// The confirming button of a sheet: the default button (Return presses it). `action` (may be
// empty) runs on each click. Example: KZOkButton({.title = "Replace"}, replace).
class KZOkButton : public QPushButton {
    Q_OBJECT
  public:
    struct Look {
        // "OK" when none.
        std::optional<QString> title{};
        KZButton::Size size = KZButton::Size::normal;
        // The button's tint, when given.
        std::optional<QColor> color{};
    };

    KZOkButton(Look look, std::function<void()> action, QWidget* parent = nullptr);
};

}  // namespace vistrel
