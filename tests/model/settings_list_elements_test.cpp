// Finding the elements of a stored list's text without reading them.
#include "model/settings_list_elements.h"

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

struct Row {
    std::string text;
    // None: the text is no array at all.
    std::optional<std::vector<std::string>> elements;
    bool whole = false;
    std::string after{};
};

TEST(SettingsListElements, SplitsAtTheCommasOfTheArrayAlone) {
    using Elements = std::vector<std::string>;
    const std::vector<Row> rows = {
        {"[]", Elements{}, true},
        {" \n[ \t]\r\n", Elements{}, true},
        {"[1]", Elements{"1"}, true},
        {R"( [ {"a":1} , 2 ,"x"] )", Elements{R"({"a":1})", "2", R"("x")"}, true},
        // Commas and brackets inside texts, objects and inner arrays belong to their element.
        {R"([{"a":[1,2],"b":{"c":3}},[4,[5,6]]])",
         Elements{R"({"a":[1,2],"b":{"c":3}})", "[4,[5,6]]"}, true},
        {R"(["a,b]","c\"],d","e\\",3])", Elements{R"("a,b]")", R"("c\"],d")", R"("e\\")", "3"},
         true},
        {R"([{"name":"x}{,"}])", Elements{R"({"name":"x}{,"})"}, true},
        // Elements that are no JSON are still found, each on its own.
        {R"([{"id":"a"},NaN,{"n":Infinity},1e999,{"id":"b"}])",
         Elements{R"({"id":"a"})", "NaN", R"({"n":Infinity})", "1e999", R"({"id":"b"})"}, true},
        {"[{} x, 2]", Elements{"{} x", "2"}, true},
        // A closing brace with nothing open stays in its element.
        {"[1}, 2]", Elements{"1}", "2"}, true},
        // Not whole: empty elements, cut short, text after the closing bracket.
        {"[1,,2]", Elements{"1", "2"}, false},
        {"[1,]", Elements{"1"}, false},
        {"[,1]", Elements{"1"}, false},
        {"[", Elements{}, false},
        {"[1, 2", Elements{"1", "2"}, false},
        {R"([{"id":"a"},{"id":"b)", Elements{R"({"id":"a"})", R"({"id":"b)"}, false},
        {R"([{"a":[1,2])", Elements{R"({"a":[1,2])"}, false},
        {"[1] trailing", Elements{"1"}, false, "trailing"},
        {"[1]]", Elements{"1"}, false, "]"},
        {R"([1] {"id":"b"} )", Elements{"1"}, false, R"({"id":"b"})"},
        {"[1] ", Elements{"1"}, true},
        // No array.
        {"", std::nullopt},
        {"  ", std::nullopt},
        {"{}", std::nullopt},
        {"5", std::nullopt},
        {"x[1]", std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        const std::optional<ArrayPieces> pieces = splitJsonArray(row.text);
        ASSERT_EQ(pieces.has_value(), row.elements.has_value());
        if (!pieces) {
            continue;
        }
        EXPECT_EQ(std::vector<std::string>(pieces->elements.begin(), pieces->elements.end()),
                  *row.elements);
        EXPECT_EQ(pieces->whole, row.whole);
        EXPECT_EQ(pieces->after, row.after);
    }
}

}  // namespace
