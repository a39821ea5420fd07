/*
 * Fixes the shared toggle at a 22 by 13 pixel track with a caption-size title.
 */
#include "vistrel/kz_small_switch.h"

namespace vistrel {

KZSmallSwitch::KZSmallSwitch(Setup setup, Callback callback, QWidget* parent)
    : KZToggle(std::move(setup), {22, 13, KZFontStyle::caption}, std::move(callback), parent) {}

}  // namespace vistrel
