// Writing JSON with object keys in the order they were set.
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include "corvella/json.h"
#include "corvella/ordered_json.h"

namespace {

using corvella::OrderedJson;

// Keys come out in the order they were first set, which is neither sorted nor the order of the
// latest change.
TEST(OrderedJson, ObjectsKeepTheOrderKeysWereSet) {
    OrderedJson object = OrderedJson::object();
    object.set("zebra", 1.5).set("apple", true).set("mango", "m");
    EXPECT_EQ(object.toText(), R"({"zebra":1.5,"apple":true,"mango":"m"})");
    // The key "apple" is already second, so setting it again replaces its value in place and does
    // not move it to the end. A default-constructed OrderedJson is written as null.
    object.set("apple", OrderedJson());
    EXPECT_EQ(object.toText(), R"({"zebra":1.5,"apple":null,"mango":"m"})");
}

TEST(OrderedJson, ArraysAndNesting) {
    OrderedJson inner = OrderedJson::object();
    inner.set("b", std::int64_t{2}).set("a", OrderedJson::array());
    OrderedJson array = OrderedJson::array();
    array.append(inner).append("x").append(false);
    EXPECT_EQ(array.toText(), R"([{"b":2,"a":[]},"x",false])");
    EXPECT_EQ(OrderedJson::object().toText(), "{}");
}

TEST(OrderedJson, StringsAreEscaped) {
    struct Row {
        std::string text;
        std::string written;
    };
    const std::vector<Row> rows = {
        {"plain", R"("plain")"},
        {"quote \" and backslash \\", R"("quote \" and backslash \\")"},
        {"line\nfeed\ttab\r", R"("line\u000afeed\u0009tab\u000d")"},
        {std::string("nul\0end", 7), R"("nul\u0000end")"},
        {"\x1f\x7f", "\"\\u001f\x7f\""},
        {"slash / stays", R"("slash / stays")"},
        {"ünïcødé ✓ 😀", "\"ünïcødé ✓ 😀\""},
        {"bad \xff byte", "\"bad \xEF\xBF\xBD byte\""},
        {"cut \xE2\x9C", "\"cut \xEF\xBF\xBD\xEF\xBF\xBD\""},
        {"surrogate \xED\xA0\x80", "\"surrogate \xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},
        {"overlong \xC0\xAF", "\"overlong \xEF\xBF\xBD\xEF\xBF\xBD\""},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(OrderedJson(row.text).toText(), row.written) << row.text;
        // Whatever went in, Qt reads the text back.
        const auto parsed = corvella::JU::parse("[" + row.written + "]");
        EXPECT_TRUE(parsed) << row.written;
    }
    // The rows above only show that Qt accepts the text. This one also checks that the decoded
    // escapes give back the original string.
    const auto parsed = corvella::JU::parse(OrderedJson(std::string("a\"\\\n\x01ü")).toText());
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->toString().toStdString(), "a\"\\\n\x01ü");
}

TEST(OrderedJson, NumbersAreExactAndShortest) {
    struct Row {
        OrderedJson value;
        std::string written;
    };
    // The int64 limits must keep all their digits, where a detour through double would round the
    // maximum up to 9223372036854775808. A whole double such as 3.0 is written without a fraction,
    // and NaN and the infinities, which JSON cannot express, become null.
    const std::vector<Row> rows = {
        {std::int64_t{0}, "0"},
        {std::numeric_limits<std::int64_t>::max(), "9223372036854775807"},
        {std::numeric_limits<std::int64_t>::min(), "-9223372036854775808"},
        {0.1, "0.1"},
        {-2.5, "-2.5"},
        {1e300, "1e+300"},
        {5e-324, "5e-324"},
        {3.0, "3"},
        {std::nan(""), "null"},
        {std::numeric_limits<double>::infinity(), "null"},
        {-std::numeric_limits<double>::infinity(), "null"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(row.value.toText(), row.written);
    }
    // The shortest text must still be long enough to read back as the same double, so the
    // comparison below is exact and allows no tolerance.
    for (const double value : {0.1, 1.0 / 3.0, 123456.789, 1e-7, 2.2250738585072014e-308}) {
        const auto parsed = corvella::JU::parse("[" + OrderedJson(value).toText() + "]");
        ASSERT_TRUE(parsed);
        EXPECT_EQ(parsed->toArray().at(0).toDouble(), value);
    }
}

TEST(OrderedJson, FromQtValueKeepsIntegersExact) {
    // 9007199254740993 is 2^53 + 1, which a double would turn into 9007199254740992, so it shows
    // that integers stay integers on the way from Qt.
    const auto parsed = corvella::JU::parse(
        R"({"big":9007199254740993,"neg":-9223372036854775808,"real":0.5,"list":[true,null,"s"]})");
    ASSERT_TRUE(parsed);
    // QJsonObject keeps its keys sorted, so the order of the source text is already lost here and
    // "list" comes before "neg".
    EXPECT_EQ(OrderedJson(*parsed).toText(),
              R"({"big":9007199254740993,"list":[true,null,"s"],"neg":-9223372036854775808,)"
              R"("real":0.5})");
    EXPECT_EQ(OrderedJson(QJsonValue(QJsonValue::Undefined)).toText(), "null");
}

// A value read back takes the key order of a model, at every depth; what the model lacks
// follows sorted, and values keep their own type whatever the model's.
TEST(OrderedJson, ShapedLikeAModel) {
    // This one element in the model's list gives the key order for every element of a list that is
    // read back.
    OrderedJson element = OrderedJson::object();
    element.set("url", "").set("active", false);
    OrderedJson nested = OrderedJson::object();
    nested.set("z", false).set("y", false);
    OrderedJson model = OrderedJson::object();
    model.set("name", "").set("nested", nested).set("list", OrderedJson::array().append(element));
    // In the second case the first element gets url before active, with the unknown extra last,
    // and the second element stays {"url":"v"} because missing keys are not filled in. In the
    // third, the model has a string at "name", so the object found there is simply sorted. In the
    // fourth, an array meets an object model and passes through unchanged.
    const struct {
        const char* value;
        const char* shaped;
    } cases[] = {
        {R"({"list":[],"nested":{"y":1,"z":2},"name":"n"})",
         R"({"name":"n","nested":{"z":2,"y":1},"list":[]})"},
        {R"({"list":[{"active":true,"extra":1,"url":"u"},{"url":"v"}],"name":"n"})",
         R"({"name":"n","list":[{"url":"u","active":true,"extra":1},{"url":"v"}]})"},
        {R"({"b":1,"a":2,"name":{"q":1,"p":9007199254740993}})",
         R"({"name":{"p":9007199254740993,"q":1},"a":2,"b":1})"},
        {R"([{"name":"x"}])", R"([{"name":"x"}])"},
    };
    for (const auto& c : cases) {
        const auto parsed = corvella::JU::parse(c.value);
        ASSERT_TRUE(parsed) << c.value;
        EXPECT_EQ(OrderedJson::shapedLike(*parsed, model).toText(), c.shaped) << c.value;
    }
}

// An array refuses keys and an object refuses elements by throwing; neither is quietly turned into
// the other kind.
TEST(OrderedJson, SettingAKeyOnANonObjectIsAMistake) {
    OrderedJson array = OrderedJson::array();
    EXPECT_THROW(array.set("k", 1.0), std::logic_error);
    OrderedJson object = OrderedJson::object();
    EXPECT_THROW(object.append(1.0), std::logic_error);
}

}  // namespace
