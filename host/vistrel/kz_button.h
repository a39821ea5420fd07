#pragma once

namespace vistrel {

// Sizes shared by the kit's buttons.
struct KZButton {
    enum class Size { small, normal, large };
    // Icon side in pixels for a size.
    static int iconSide(Size size);
};

// Layout of a borderless button: icon beside or above its title.
struct KZBorderlessButton {
    enum class Orientation { horizontal, vertical };
};

}  // namespace vistrel
