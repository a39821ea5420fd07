#pragma once

#include <cstdint>

namespace vistrel {

// A colour of the interface kit: red, green, blue and alpha with 8 bits each.
class KZColor {
  public:
    // Opaque black.
    constexpr KZColor() = default;
    constexpr KZColor(std::uint8_t red, std::uint8_t green, std::uint8_t blue,
                      std::uint8_t alpha = 255)
        : red_(red), green_(green), blue_(blue), alpha_(alpha) {}
    // Components from 0 to 1 (clamped), rounded to the nearest 8-bit step.
    static KZColor fromRgba(double red, double green, double blue, double alpha = 1.0);
    // The platform's standard orange: r 1.0, g 0.584, b 0.0, a 1.0 (#FF9500FF).
    static constexpr KZColor orange() { return KZColor(0xFF, 0x95, 0x00, 0xFF); }

    std::uint8_t red8() const { return red_; }
    std::uint8_t green8() const { return green_; }
    std::uint8_t blue8() const { return blue_; }
    std::uint8_t alpha8() const { return alpha_; }
    // Components from 0 to 1.
    double red() const { return red_ / 255.0; }
    double green() const { return green_ / 255.0; }
    double blue() const { return blue_ / 255.0; }
    double alpha() const { return alpha_ / 255.0; }

    friend bool operator==(const KZColor&, const KZColor&) = default;

  private:
    std::uint8_t red_ = 0;
    std::uint8_t green_ = 0;
    std::uint8_t blue_ = 0;
    std::uint8_t alpha_ = 255;
};

}  // namespace vistrel
