/*
 * Checks the JSON layer: text parsed into and written from Qt's QJsonValue, strict readers that
 * turn one value into a C++ type, and the coding of whole records. Records pass through the toJson
 * and fromJson of their own type, with encodeToString leading to text and decode or decodeList
 * leading back. Input of the wrong kind must give nullopt and not a converted guess, while a key
 * argument throws. Dates, file URLs and paths have text forms of their own that must lead back to
 * the same value.
 */
#include "corvella/json.h"

#include <cstdint>
#include <filesystem>
#include <limits>
#include <stdexcept>

#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

using corvella::JU;

// A small record with JSON coding, as the application's records have.
struct Point {
    std::int64_t x = 0;
    std::string label;

    friend bool operator==(const Point&, const Point&) = default;
    QJsonValue toJson() const {
        // The cast selects the qint64 constructor of QJsonValue. On 64-bit Linux std::int64_t is
        // long while qint64 is long long, so without it the choice between the integer and double
        // constructors is ambiguous.
        return QJsonObject{{"x", QJsonValue(static_cast<qint64>(x))},
                           {"label", QString::fromStdString(label)}};
    }
    // Only a value that is not an object is refused. A missing or wrongly typed field falls back
    // to 0 or empty text, so {"x":"wrong","label":7} decodes to Point{0, ""}.
    static std::optional<Point> fromJson(const QJsonValue& json) {
        if (!json.isObject()) {
            return std::nullopt;
        }
        const QJsonObject object = json.toObject();
        return Point{corvella::int64FromJson(object.value("x")).value_or(0),
                     corvella::stringFromJson(object.value("label")).value_or("")};
    }
};

TEST(Json, ScalarsArraysAndObjectsRoundTrip) {
    const std::string texts[] = {
        "true",
        "false",
        "null",
        "0",
        "-12",
        "1.5",
        "\"t\\u00e9xt \\\"q\\\" \\n\"",
        "[1,2,3]",
        "[]",
        "{}",
        R"({"a":[{"b":null}],"c":"d"})",
    };
    // The parsed values are compared and not the texts, because one value can be spelled in
    // several ways, such as an escaped or a plain é.
    for (const std::string& text : texts) {
        const auto parsed = JU::parse(text);
        ASSERT_TRUE(parsed) << text;
        const auto again = JU::parse(JU::toText(*parsed));
        ASSERT_TRUE(again) << text;
        EXPECT_EQ(*again, *parsed) << text;
    }
    EXPECT_EQ(JU::toText(QJsonValue(true)), "true");
    EXPECT_EQ(JU::toText(QJsonValue("a\"b")), R"("a\"b")");
    EXPECT_EQ(JU::toText(*JU::parse(" [ 1 , {\"k\" : 2} ] ")), R"([1,{"k":2}])");
}

TEST(Json, IntegersOfSixtyFourBitsAreExact) {
    const std::int64_t values[] = {
        std::numeric_limits<std::int64_t>::max(),
        std::numeric_limits<std::int64_t>::min(),
        9007199254740993,  // 2^53 + 1, not a double
        -9007199254740993,
        0,
    };
    // A route through double would turn 9007199254740993 into 9007199254740992, so the odd values
    // beyond 2^53 show a loss of precision in the reader as well as in the writer.
    for (const std::int64_t value : values) {
        const std::string text = std::to_string(value);
        const auto parsed = JU::parse(text);
        ASSERT_TRUE(parsed) << text;
        EXPECT_EQ(corvella::int64FromJson(*parsed), value) << text;
        EXPECT_EQ(JU::toText(QJsonValue(static_cast<qint64>(value))), text);
    }
    const Point point{std::numeric_limits<std::int64_t>::max() - 1, "big"};
    EXPECT_EQ(corvella::decode<Point>(JU::encodeToString(point)), point);
}

TEST(Json, StrictScalarReaders) {
    const QJsonValue number(2.0);
    const QJsonValue fraction(2.5);
    const QJsonValue text("2");
    const QJsonValue flag(true);
    const QJsonValue nothing;
    EXPECT_EQ(corvella::boolFromJson(flag), true);
    EXPECT_EQ(corvella::boolFromJson(number), std::nullopt);
    EXPECT_EQ(corvella::boolFromJson(text), std::nullopt);
    EXPECT_EQ(corvella::stringFromJson(text), "2");
    EXPECT_EQ(corvella::stringFromJson(number), std::nullopt);
    EXPECT_EQ(corvella::stringFromJson(nothing), std::nullopt);
    EXPECT_EQ(corvella::doubleFromJson(fraction), 2.5);
    EXPECT_EQ(corvella::doubleFromJson(text), std::nullopt);
    EXPECT_EQ(corvella::int64FromJson(number), 2);
    // A double is read as an integer only when it is whole: 2.0 gives 2, 2.5 gives none. Neither
    // text nor a boolean is converted.
    EXPECT_EQ(corvella::int64FromJson(fraction), std::nullopt);
    EXPECT_EQ(corvella::int64FromJson(text), std::nullopt);
    EXPECT_EQ(corvella::int64FromJson(flag), std::nullopt);
    // These are whole numbers outside the range: 9223372036854775808 is 2^63, one above the
    // maximum, and -1e19 lies below -2^63. Casting such a double to a 64-bit integer is undefined
    // in C++, so the range has to be checked first. The parse itself must succeed, as its result
    // is dereferenced.
    EXPECT_EQ(corvella::int64FromJson(*JU::parse("1e300")), std::nullopt);
    EXPECT_EQ(corvella::int64FromJson(*JU::parse("9223372036854775808")), std::nullopt);
    EXPECT_EQ(corvella::int64FromJson(*JU::parse("-1e19")), std::nullopt);
}

TEST(Json, BadTextIsRefusedWithoutHarm) {
    // Depth is the point here: a parser that recurses without a limit would run out of stack on
    // nesting like this.
    const std::string deepArrays = std::string(100000, '[') + std::string(100000, ']');
    std::string deepObjects;
    for (int i = 0; i < 50000; ++i) {
        deepObjects += "{\"a\":";
    }
    deepObjects += "1" + std::string(50000, '}');
    // The explicit length of 7 keeps the NUL byte and what follows it; without it the string would
    // end after the a.
    const std::string texts[] = {
        "",
        "   ",
        "not json",
        "{",
        "[1,]",
        R"({"a":})",
        "1 2",
        "1,2",
        "[1]]",
        "]",
        "\"unterminated",
        "1e999",
        "-1e999",
        "[" + std::string(5000, '9') + "]",
        "{\"a\":1}garbage",
        deepArrays,
        deepObjects,
        std::string("[\"a\0b\"]", 7),
        "[\"\xff\xfe\"]",
    };
    for (const std::string& text : texts) {
        const auto parsed = JU::parse(text);
        // Either outcome is allowed in the loop, as long as nothing crashes and accepted values
        // can be written and parsed again. The texts that must be refused are checked after it.
        if (parsed) {
            // Whatever is accepted must write itself out again.
            EXPECT_TRUE(JU::parse(JU::toText(*parsed))) << text.substr(0, 40);
        }
    }
    EXPECT_FALSE(JU::parse("not json"));
    EXPECT_FALSE(JU::parse("1 2"));
    EXPECT_FALSE(JU::parse("[1]]"));
    EXPECT_FALSE(JU::parse(""));
    EXPECT_FALSE(JU::parse(deepArrays));
}

TEST(Json, DecodeGivesNoneForWrongShapes) {
    EXPECT_EQ(corvella::decode<Point>("[1]"), std::nullopt);
    EXPECT_EQ(corvella::decode<Point>("nope"), std::nullopt);
    EXPECT_EQ(corvella::decode<Point>(R"({"x":"wrong","label":7})"), (Point{0, ""}));
    const std::vector<Point> points = {{1, "a"}, {-2, "b"}};
    EXPECT_EQ(corvella::decodeList<Point>(JU::encodeToString(points)), points);
    // One bad element refuses the whole list instead of being dropped, and a single object is not
    // taken as a list of one.
    EXPECT_EQ(corvella::decodeList<Point>(R"([{"x":1},3])"), std::nullopt);
    EXPECT_EQ(corvella::decodeList<Point>(R"({"x":1})"), std::nullopt);
}

TEST(Json, CryptKeyIsRefused) {
    // Ignoring the key would hand back plain text to a caller who asked for more, so the call must
    // throw.
    EXPECT_THROW(JU::encodeToString(Point{}, std::string("key")), std::invalid_argument);
    EXPECT_THROW(JU::encodeToString(std::vector<Point>{}, std::string()), std::invalid_argument);
}

TEST(Json, DatesAsUtcTextWithMilliseconds) {
    // Built in UTC, so the expected text does not depend on the time zone of the machine.
    const QDateTime date(QDate(2026, 12, 16), QTime(14, 1, 2, 345), Qt::UTC);
    EXPECT_EQ(corvella::jsonFromDate(date), QJsonValue("2026-12-16T14:01:02.345Z"));
    EXPECT_EQ(corvella::dateFromJson(corvella::jsonFromDate(date)), date);
    // A local time is stored as UTC and still compares equal, because QDateTime compares the
    // moment and not the zone.
    const QDateTime localDate = QDateTime::currentDateTime();
    EXPECT_EQ(corvella::dateFromJson(corvella::jsonFromDate(localDate)), localDate);
    for (const QJsonValue& bad : {QJsonValue("yesterday"), QJsonValue(12.0), QJsonValue(),
                                  QJsonValue("2026-13-45T99:00:00Z")}) {
        EXPECT_EQ(corvella::dateFromJson(bad), std::nullopt);
    }
}

TEST(Json, UrlsAsFileText) {
    // The # must be escaped in the URL: left bare it would start a fragment, and "1.png" would be
    // lost from the path.
    const auto url = corvella::FileUrl::fromPath("/tmp/a folder/ünï #1.png");
    const QJsonValue json = corvella::jsonFromUrl(url);
    ASSERT_TRUE(json.isString());
    EXPECT_TRUE(json.toString().startsWith("file://"));
    EXPECT_EQ(corvella::urlFromJson(json), url);
    for (const QJsonValue& bad :
         {QJsonValue("http://example.org/x"), QJsonValue(1.0), QJsonValue(true), QJsonValue()}) {
        EXPECT_EQ(corvella::urlFromJson(bad), std::nullopt);
    }
}

// A UTF-8 path is stored as it is, as always; any other as the file URL of its bytes. Either
// reads back byte for byte.
TEST(Json, PathsKeepTheirBytes) {
    const struct {
        std::string path;
        QString stored;
    } cases[] = {
        {"/srv/site", "/srv/site"},
        {"/srv/site/", "/srv/site/"},
        {"/S/Lat\xC3\xA9in", "/S/Lat\u00E9in"},
        {"", ""},
        {"/S/Lat\xE9in", "file:///S/Lat%E9in"},
        {"/S/\x80/./a b%/", "file:///S/%80/./a%20b%25/"},
    };
    // The bytes C3 A9 are é in UTF-8, so that path stays plain text, while a lone E9 or 80 is not
    // valid UTF-8 and needs the URL form. There the space and the percent sign are escaped too, so
    // "a b%" becomes a%20b%25, but "./" and the final slash stay as they are.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.path));
        const QJsonValue json = corvella::jsonFromPath(c.path);
        EXPECT_EQ(json, QJsonValue(c.stored));
        EXPECT_EQ(corvella::pathFromJson(json), c.path);
        EXPECT_EQ(corvella::pathFromJson(*JU::parse(JU::toText(json))), c.path);
    }
    // A file URL holds an absolute path, so a relative path that needs this form comes back with
    // the current folder in front.
    const std::optional<std::string> relative =
        corvella::pathFromJson(corvella::jsonFromPath("S/Lat\xE9in"));
    EXPECT_EQ(relative, (std::filesystem::current_path() / "S/Lat\xE9in").string());
}

// Texts stored before file URLs could stand for a path read as they always did.
TEST(Json, PathTextsReadAsThemselves) {
    for (const char* text :
         {"/srv/site", "file:///srv/site", "file:///S/Lat%C3%A9in", "file:///S/Lat\u00E9in",
          "file://host/%E9", "relative/x", "", "/S/Lat\uFFFDin"}) {
        EXPECT_EQ(corvella::pathFromJson(QJsonValue(QString(text))), text) << text;
    }
    for (const QJsonValue& bad : {QJsonValue(1.0), QJsonValue(true), QJsonValue()}) {
        EXPECT_EQ(corvella::pathFromJson(bad), std::nullopt);
    }
}

}  // namespace
