/*
 * Maps each switch size to track pixels and a title style, then hands them to KZToggle, which does
 * the rest.
 */
#include "vistrel/kz_switch.h"

namespace vistrel {

namespace {

KZToggle::Metrics switchMetrics(KZSwitch::Size size) {
    switch (size) {
        case KZSwitch::Size::mini:
            return {26, 15, KZFontStyle::caption};
        case KZSwitch::Size::small:
            return {32, 18, KZFontStyle::subheadline};
        case KZSwitch::Size::regular:
            return {40, 22, KZFontStyle::body};
    }
    // Reached only by a value outside the enum; it then gets the same metrics as mini.
    return {26, 15, KZFontStyle::caption};
}

}  // namespace

KZSwitch::KZSwitch(Setup setup, Size size, Callback callback, QWidget* parent)
    : KZToggle(std::move(setup), switchMetrics(size), std::move(callback), parent) {}

}  // namespace vistrel
