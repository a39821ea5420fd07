#include "vistrel/kz_small_switch.h"

namespace vistrel {

KZSmallSwitch::KZSmallSwitch(const QString& title, bool isOn, bool animate, Callback callback,
                             QWidget* parent)
    : KZToggle(title, isOn, {22, 13, KZFontStyle::caption}, animate, std::move(callback), parent) {}

}  // namespace vistrel
