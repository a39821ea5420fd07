#pragma once

#include <functional>

#include "vistrel/kz_system_image_button.h"

namespace vistrel {

// A small flat button with a system symbol and a title, the symbol beside (horizontal) or above
// (vertical) the title, both in the text colour. `action` (may be empty) runs on each click.
class KZBorderlessSmallButton : public KZSystemImageButton {
    Q_OBJECT
  public:
    KZBorderlessSmallButton(const QString& title, const QString& systemImage,
                            KZBorderlessButton::Orientation orientation,
                            std::function<void()> action, QWidget* parent = nullptr);
};

}  // namespace vistrel
