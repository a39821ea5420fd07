#pragma once

#include "vistrel/kz_toggle.h"

namespace vistrel {

// The kit's switch in three sizes; the views use `mini`.
class KZSwitch : public KZToggle {
    Q_OBJECT
  public:
    enum class Size { mini, small, regular };

    KZSwitch(Setup setup, Size size, Callback callback = {}, QWidget* parent = nullptr);
};

}  // namespace vistrel
