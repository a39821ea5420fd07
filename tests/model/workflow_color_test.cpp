// A workflow's colour: 8-bit components and the stored "#RRGGBBAA" text.
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/workflow_color.h"

namespace {

// The default-constructed colour is opaque black, not transparent: alpha starts at FF while the
// other components start at 0.
TEST(WorkflowColor, NewWorkflowsAreThePlatformOrange) {
    EXPECT_EQ(WorkflowColor::orange().toHex(), "#FF9500FF");
    EXPECT_EQ(WorkflowColor{}.toHex(), "#000000FF");
}

TEST(WorkflowColor, ReadsHexTextLeniently) {
    struct Row {
        std::string text;
        std::optional<WorkflowColor> expected;
    };
    // Case, the leading "#" and surrounding white space do not matter. Six digits are read as
    // opaque, so "#FF9500" equals "#FF9500FF". Any other count in these rows, a second "#" or a
    // space between digits gives nullopt.
    const std::vector<Row> rows = {
        {"#FF9500FF", WorkflowColor::orange()},
        {"#ff9500ff", WorkflowColor::orange()},
        {"ff9500ff", WorkflowColor::orange()},
        {"#FF9500", WorkflowColor::orange()},
        {"  #12345678 \n", WorkflowColor{.red = 0x12, .green = 0x34, .blue = 0x56, .alpha = 0x78}},
        {"#00000000", WorkflowColor{.red = 0, .green = 0, .blue = 0, .alpha = 0}},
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
        EXPECT_EQ(WorkflowColor::fromHex(row.text), row.expected) << row.text;
    }
}

TEST(WorkflowColor, JsonRoundTrip) {
    // Covers both ends of the range, and small components that need a leading zero, as in
    // "#01020304".
    for (const WorkflowColor color :
         {WorkflowColor::orange(), WorkflowColor{.red = 0, .green = 0, .blue = 0, .alpha = 0},
          WorkflowColor{.red = 1, .green = 2, .blue = 3, .alpha = 4},
          WorkflowColor{.red = 255, .green = 255, .blue = 255, .alpha = 255}}) {
        EXPECT_EQ(WorkflowColor::fromJson(color.toJson()), color) << color.toHex();
    }
    const WorkflowColor mixed{.red = 0xAB, .green = 0xCD, .blue = 0xEF, .alpha = 0x01};
    // Pins the text itself, since a round trip alone would pass if both directions mixed up the
    // channels alike.
    EXPECT_EQ(mixed.toJson(), QJsonValue("#ABCDEF01"));
    // JSON that is not text gives nullopt and no default colour, which leaves the choice to the
    // caller.
    EXPECT_EQ(WorkflowColor::fromJson(QJsonValue(5)), std::nullopt);
    EXPECT_EQ(WorkflowColor::fromJson(QJsonValue(QJsonValue::Null)), std::nullopt);
}

}  // namespace
