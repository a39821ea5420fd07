#include "cli/json_paths.h"

#include <string>

#include <gtest/gtest.h>

#include "corvella/json.h"
#include "corvella/ordered_json.h"

namespace {

std::string textOf(const QJsonValue& value) {
    return corvella::OrderedJson(value).toText();
}

TEST(JsonPaths, AUtf8PathIsTextAnyOtherItsBytes) {
    const struct {
        std::string path;
        std::string written;
    } cases[] = {
        {"/srv/site", R"("/srv/site")"},
        {"/srv/Lat\xc3\xa9in", "\"/srv/Lat\xc3\xa9in\""},
        {"", R"("")"},
        // A path that reads like a URL is still the path itself.
        {"/file:/x%41", R"("/file:/x%41")"},
        {"/srv/Lat\xe9in", R"({"bytes":"L3Nydi9MYXTpaW4="})"},
        {"/a\xff\xfe", R"({"bytes":"L2H//g=="})"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(textOf(outputPath(c.path)), c.written) << c.path;
    }
}

// Every path of a stored document in the output form, whether stored as text or as the file URL
// of its bytes; other values, a name that looks like a URL among them, and the keys' order stay.
TEST(JsonPaths, StoredPathsAreRewrittenAndNothingElse) {
    const std::string latin = "/s/Lat\xe9in";
    corvella::OrderedJson stored = corvella::OrderedJson::object();
    stored.set("workflowName", "file:///s/Lat%E9in")
        .set("target", corvella::jsonFromPath(latin))
        .set("dropped", corvella::OrderedJson::array()
                            .append(corvella::jsonFromPath("/d/x.png"))
                            .append(corvella::jsonFromPath(latin)))
        .set("size", std::int64_t{9007199254740993})
        .set("after", corvella::OrderedJson::object().set("kept", corvella::jsonFromPath(latin)))
        .set("backup", "");
    EXPECT_EQ(withOutputPaths(stored).toText(),
              R"({"workflowName":"file:///s/Lat%E9in","target":{"bytes":"L3MvTGF06Wlu"},)"
              R"("dropped":["/d/x.png",{"bytes":"L3MvTGF06Wlu"}],"size":9007199254740993,)"
              R"("after":{"kept":{"bytes":"L3MvTGF06Wlu"}},"backup":""})");
}

TEST(JsonPaths, AnArrayOfDocumentsIsRewrittenWhole) {
    corvella::OrderedJson list = corvella::OrderedJson::array();
    list.append(corvella::OrderedJson::object().set("id", "a").set("backup", "/s/B"));
    list.append(corvella::OrderedJson::object().set("id", "b").set(
        "backup", corvella::jsonFromPath("/s/\xe9")));
    EXPECT_EQ(withOutputPaths(list).toText(),
              R"([{"id":"a","backup":"/s/B"},{"id":"b","backup":{"bytes":"L3Mv6Q=="}}])");
}

}  // namespace
