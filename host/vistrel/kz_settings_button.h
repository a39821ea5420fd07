#pragma once

#include <functional>
#include <optional>

#include <QColor>

#include "vistrel/kz_system_image_button.h"

namespace vistrel {

// A flat button with the "gear" symbol. `action` (may be empty) runs on each click.
// Example: KZSettingsButton({.title = "Settings"}, openSettings).
class KZSettingsButton : public KZSystemImageButton {
    Q_OBJECT
  public:
    struct Look {
        // Shown beside the symbol, when given.
        std::optional<QString> title{};
        // The symbol's colour; the text colour when none.
        std::optional<QColor> color{};
    };

    KZSettingsButton(Look look, std::function<void()> action, QWidget* parent = nullptr);
};

}  // namespace vistrel
