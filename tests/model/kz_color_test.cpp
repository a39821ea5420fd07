// The kit's colour: 8-bit components and the "#RRGGBBAA" text.
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "vistrel/kz_color.h"

namespace {

using vistrel::KZColor;

// Green is 0x95, which is 149, and 149 / 255 is about 0.5843, hence the tolerance. Going back,
// 0.584 * 255 is 148.92 and rounds to 149, so the last check can demand equality.
TEST(KZColor, OrangeIsThePlatformOrange) {
    const KZColor orange = KZColor::orange();
    EXPECT_EQ(orange.toHex(), "#FF9500FF");
    EXPECT_DOUBLE_EQ(orange.red(), 1.0);
    EXPECT_NEAR(orange.green(), 0.584, 0.002);
    EXPECT_DOUBLE_EQ(orange.blue(), 0.0);
    EXPECT_DOUBLE_EQ(orange.alpha(), 1.0);
    EXPECT_EQ(KZColor::fromRgba(1.0, 0.584, 0.0, 1.0), orange);
}

TEST(KZColor, ComponentsAreClampedAndRounded) {
    // Values outside 0 to 1 are clamped to the nearest end; 0.5 * 255 is 127.5 and rounds up to
    // 128.
    EXPECT_EQ(KZColor::fromRgba(-1, 2, 0.5, 0), KZColor(0, 255, 128, 0));
    // Leaving out the alpha makes the colour opaque.
    EXPECT_EQ(KZColor::fromRgba(0.1, 0.2, 0.3), KZColor(26, 51, 77, 255));
    // A component that is not a number becomes 0 instead of reaching the integer conversion.
    EXPECT_EQ(KZColor::fromRgba(std::nan(""), 0, 0), KZColor(0, 0, 0, 255));
}

// The "#", the letter case, surrounding blanks and the alpha digits are optional, but exactly six
// or eight hex digits must remain, with no blank or second "#" among them.
TEST(KZColor, ReadsHexTextLeniently) {
    struct Row {
        std::string text;
        std::optional<KZColor> expected;
    };
    const std::vector<Row> rows = {
        {"#FF9500FF", KZColor::orange()},
        {"#ff9500ff", KZColor::orange()},
        {"ff9500ff", KZColor::orange()},
        {"#FF9500", KZColor::orange()},
        {"  #12345678 \n", KZColor(0x12, 0x34, 0x56, 0x78)},
        {"#00000000", KZColor(0, 0, 0, 0)},
        {"", std::nullopt},
        {"#", std::nullopt},
        {"#12345", std::nullopt},
        {"#1234567", std::nullopt},
        {"#123456789", std::nullopt},
        {"#GG0000", std::nullopt},
        {"##FF9500", std::nullopt},
        {"orange", std::nullopt},
        {"#FF 9500", std::nullopt},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(KZColor::fromHex(row.text), row.expected) << row.text;
    }
}

TEST(KZColor, JsonRoundTrip) {
    for (const KZColor color : {KZColor::orange(), KZColor(0, 0, 0, 0), KZColor(1, 2, 3, 4),
                                KZColor(255, 255, 255, 255)}) {
        EXPECT_EQ(KZColor::fromJson(color.toJson()), color) << color.toHex();
    }
    EXPECT_EQ(KZColor(0xAB, 0xCD, 0xEF, 0x01).toJson(), QJsonValue("#ABCDEF01"));
    EXPECT_EQ(KZColor::fromJson(QJsonValue(5)), std::nullopt);
    EXPECT_EQ(KZColor::fromJson(QJsonValue(QJsonValue::Null)), std::nullopt);
}

}  // namespace
