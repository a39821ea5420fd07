#include "vistrel/kz_settings_button.h"

namespace vistrel {

KZSettingsButton::KZSettingsButton(std::optional<QString> title, std::optional<QColor> color,
                                   std::function<void()> action, QWidget* parent)
    : KZSystemImageButton(QStringLiteral("gear"), std::move(color), KZButton::Size::normal,
                          std::move(action), parent) {
    if (title) {
        setText(*title);
        setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    }
}

}  // namespace vistrel
