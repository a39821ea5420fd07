#pragma once

#include <functional>
#include <optional>

#include <QColor>
#include <QPushButton>

#include "vistrel/kz_button.h"

namespace vistrel {

// The confirming button of a sheet: the default button (Return presses it), titled "OK" unless
// given a title, tinted with `color` when given. `action` (may be empty) runs on each click.
class KZOkButton : public QPushButton {
    Q_OBJECT
  public:
    KZOkButton(std::optional<QString> title, KZButton::Size size, std::optional<QColor> color,
               std::function<void()> action, QWidget* parent = nullptr);
};

}  // namespace vistrel
