/*
 * Builds a colour from four fractional components, each scaled to a byte.
 */
#include "vistrel/kz_color.h"

#include <algorithm>
#include <cmath>

namespace vistrel {

namespace {

std::uint8_t toByte(double component) {
    // clamp would pass NaN on to lround, so it counts as 0.
    const double clamped = std::isnan(component) ? 0.0 : std::clamp(component, 0.0, 1.0);
    return static_cast<std::uint8_t>(std::lround(clamped * 255.0));
}

}  // namespace

KZColor KZColor::fromRgba(double red, double green, double blue, double alpha) {
    return KZColor(toByte(red), toByte(green), toByte(blue), toByte(alpha));
}

}  // namespace vistrel
