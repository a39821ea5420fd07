/*
 * Configures the base image button with the gear symbol at normal size, and switches to text
 * beside the icon when a title is given.
 */
#include "vistrel/kz_settings_button.h"

namespace vistrel {

KZSettingsButton::KZSettingsButton(Look look, std::function<void()> action, QWidget* parent)
    : KZSystemImageButton(QStringLiteral("gear"), std::move(look.color), KZButton::Size::normal,
                          std::move(action), parent) {
    if (look.title) {
        setText(*look.title);
        setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    }
}

}  // namespace vistrel
