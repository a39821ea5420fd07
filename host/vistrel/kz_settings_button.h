#pragma once

#include <functional>
#include <optional>

#include <QColor>

#include "vistrel/kz_system_image_button.h"

namespace vistrel {

// A flat button with the "gear" symbol and an optional title; the symbol takes `color` when
// given, else the text colour. `action` (may be empty) runs on each click.
class KZSettingsButton : public KZSystemImageButton {
    Q_OBJECT
  public:
    KZSettingsButton(std::optional<QString> title, std::optional<QColor> color,
                     std::function<void()> action, QWidget* parent = nullptr);
};

}  // namespace vistrel
