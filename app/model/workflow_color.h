#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <QJsonValue>

// The colour a workflow is shown in: red, green, blue and alpha with 8 bits each, stored as the
// text "#RRGGBBAA", so that the stored text reads back as exactly the same colour. The window
// turns it into the colours of its widgets.
struct WorkflowColor {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    std::uint8_t alpha = 255;

    // The colour of a new workflow, the platform's standard orange (#FF9500FF).
    static constexpr WorkflowColor orange() {
        return {.red = 0xFF, .green = 0x95, .blue = 0x00, .alpha = 0xFF};
    }

    // "#RRGGBBAA" in upper-case hexadecimal: {.red = 1, .green = 2, .blue = 3}.toHex() ==
    // "#010203FF".
    [[nodiscard]] std::string toHex() const;
    // Reads "#RRGGBBAA" or "#RRGGBB" (opaque), the "#" optional, hex digits in either case,
    // spaces around ignored; none for any other text.
    //   fromHex(" ff9500 ") == orange(), fromHex("orange") == none
    [[nodiscard]] static std::optional<WorkflowColor> fromHex(std::string_view text);

    // The colour as JSON: its toHex() text.
    [[nodiscard]] QJsonValue toJson() const;
    // A colour from JSON text as fromHex reads it; none for anything else.
    [[nodiscard]] static std::optional<WorkflowColor> fromJson(const QJsonValue& json);

    friend bool operator==(const WorkflowColor&, const WorkflowColor&) = default;
};
