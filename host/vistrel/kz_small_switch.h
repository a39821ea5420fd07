#pragma once

#include "vistrel/kz_toggle.h"

namespace vistrel {

// A compact switch with a caption-size title, for rows of options.
class KZSmallSwitch : public KZToggle {
    Q_OBJECT
  public:
    explicit KZSmallSwitch(Setup setup, Callback callback = {}, QWidget* parent = nullptr);
};

}  // namespace vistrel
