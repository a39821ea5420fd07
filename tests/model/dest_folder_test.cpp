// Destination folders and their conditions: constructors, equality and hashing.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "corvella/json.h"
#include "model/brv_dest_folder.h"

namespace {

using Condition = BRVDestFolder::Condition;

// A folder or condition made without an id gets a generated one, so two default values are never
// interchangeable; the other fields start out absent, empty or at a fixed flag.
TEST(DestFolder, NewValues) {
    const BRVDestFolder empty{};
    EXPECT_FALSE(empty.id.empty());
    EXPECT_EQ(empty.destinationFolderUrl, std::nullopt);
    EXPECT_FALSE(empty.isConditional);
    EXPECT_TRUE(empty.conditionsList.empty());

    const auto url = corvella::FileUrl::fromPath("/srv/d");
    // Naming just the URL leaves the id to its default initialiser, which still has to produce a
    // fresh one.
    const BRVDestFolder forFolder{.destinationFolderUrl = url};
    EXPECT_EQ(forFolder.destinationFolderUrl, url);
    EXPECT_NE(forFolder.id, empty.id);
    EXPECT_FALSE(forFolder.isConditional);

    const Condition condition;
    EXPECT_FALSE(condition.id.empty());
    EXPECT_EQ(condition.seekText, "");
    EXPECT_TRUE(condition.ignoreCase);
    EXPECT_NE(Condition().id, condition.id);
}

// Reference value for the equality, hash and JSON tests. Its two conditions differ in id, text and
// case flag, so swapping them or changing one field gives a truly different folder.
BRVDestFolder base() {
    return BRVDestFolder{.id = "d",
                         .destinationFolderUrl = corvella::FileUrl::fromPath("/srv/d"),
                         .isConditional = true,
                         .conditionsList = {{.id = "c1", .seekText = "logo", .ignoreCase = true},
                                            {.id = "c2", .seekText = "icon", .ignoreCase = false}}};
}

// Which unmatched dropped files a folder receives, by its conditions.
TEST(DestFolder, ReceivesByItsConditions) {
    // Conditions are joined by "or": one text contained in the name is enough. A conditional
    // folder with no conditions, or with just an empty text, receives nothing, even though every
    // name contains the empty string.
    const struct {
        const char* what;
        bool isConditional;
        std::vector<Condition> conditions;
        // Kept as raw bytes so that a row can hold a lone 0xE9, which is not valid UTF-8; the
        // plain "Lat" before it must still be found.
        const char* name;
        bool receives;
    } cases[] = {
        {"unconditional", false, {}, "logo.png", true},
        {"conditional without conditions", true, {}, "logo.png", false},
        {"only an empty condition", true, {{.seekText = ""}}, "logo.png", false},
        {"contained, case ignored", true, {{.seekText = "thumb"}}, "Logo_THUMB.png", true},
        {"not contained", true, {{.seekText = "thumb"}}, "logo.png", false},
        {"case kept", true, {{.seekText = "thumb", .ignoreCase = false}}, "Logo_THUMB.png", false},
        {"case kept, contained",
         true,
         {{.seekText = "THUMB", .ignoreCase = false}},
         "a_THUMB.png",
         true},
        {"any condition", true, {{.seekText = "x"}, {.seekText = "logo"}}, "logo.png", true},
        {"case ignored beyond ASCII", true, {{.seekText = "ÉTÉ"}}, "photo-été.jpg", true},
        {"a name that is no UTF-8, case kept",
         true,
         {{.seekText = "Lat", .ignoreCase = false}},
         "Lat\xe9in.png",
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const BRVDestFolder folder{.isConditional = c.isConditional,
                                   .conditionsList = c.conditions};
        EXPECT_EQ(folder.receives(c.name), c.receives);
    }
}

// Each row alters one thing in a fresh copy of the base folder, and both comparison and hash must
// notice. A field added to the folder or its conditions needs a row here, or leaving it out of
// either would go unseen.
TEST(DestFolder, EqualityAndHashCoverEveryField) {
    struct Row {
        const char* change;
        std::function<void(BRVDestFolder&)> apply;
    };
    const std::vector<Row> rows = {
        {"id", [](auto& f) { f.id = "other"; }},
        {"URL absent", [](auto& f) { f.destinationFolderUrl.reset(); }},
        {"other URL", [](auto& f) { f.destinationFolderUrl = corvella::FileUrl::fromPath("/e"); }},
        {"isConditional", [](auto& f) { f.isConditional = false; }},
        {"one condition fewer", [](auto& f) { f.conditionsList.pop_back(); }},
        {"conditions swapped",
         [](auto& f) { std::swap(f.conditionsList[0], f.conditionsList[1]); }},
        {"condition id", [](auto& f) { f.conditionsList[0].id = "c9"; }},
        {"condition seekText", [](auto& f) { f.conditionsList[0].seekText = "Logo"; }},
        {"condition ignoreCase", [](auto& f) { f.conditionsList[0].ignoreCase = false; }},
    };
    const BRVDestFolder reference = base();
    const std::hash<BRVDestFolder> hash;
    EXPECT_EQ(base(), reference);
    // The two folders are built separately, so equal hashes must come from equal contents.
    EXPECT_EQ(hash(base()), hash(reference));
    for (const Row& row : rows) {
        BRVDestFolder changed = base();
        row.apply(changed);
        EXPECT_NE(changed, reference) << row.change;
        // Hashes may collide in general; for these fixed inputs a match would point to a field
        // that the hash leaves out.
        EXPECT_NE(hash(changed), hash(reference)) << row.change;
    }
}

// The id is part of a folder's identity: two folders for one URL get different generated ids and
// so differ, while a copy keeps the id and stays equal with the same hash.
TEST(DestFolder, FoldersDifferingOnlyInIdAreNotEqual) {
    const auto url = corvella::FileUrl::fromPath("/srv/d");
    const BRVDestFolder first{.destinationFolderUrl = url};
    const BRVDestFolder second{.destinationFolderUrl = url};
    EXPECT_NE(first, second);
    BRVDestFolder same = first;
    EXPECT_EQ(same, first);
    EXPECT_EQ(std::hash<BRVDestFolder>{}(same), std::hash<BRVDestFolder>{}(first));
}

TEST(DestFolder, ConditionHash) {
    const std::hash<Condition> hash;
    EXPECT_EQ(hash({"c", "a", true}), hash({"c", "a", true}));
    EXPECT_NE(hash({"c", "a", true}), hash({"c", "a", false}));
    // Id and text trade places here, so a hash that combined fields without regard to position
    // would give the same result for both.
    EXPECT_NE(hash({"c", "a", true}), hash({"a", "c", true}));
}

// The folder goes through JSON text and back, so parsing is covered along with writing.
TEST(DestFolder, JsonRoundTrip) {
    const BRVDestFolder folder = base();
    const auto json = corvella::JU::parse(folder.toJson().toText());
    ASSERT_TRUE(json);
    EXPECT_EQ(BRVDestFolder::fromJson(*json), folder);
    // The exact text also fixes the key order: id comes first, where alphabetical order would put
    // conditionsList first.
    EXPECT_EQ(folder.toJson().toText(),
              R"({"id":"d","destinationFolderUrl":"file:///srv/d","isConditional":true,)"
              R"("conditionsList":[{"id":"c1","seekText":"logo","ignoreCase":true},)"
              R"({"id":"c2","seekText":"icon","ignoreCase":false}]})");
    // A value that is not an object yields no folder at all, rather than one filled with defaults.
    EXPECT_EQ(BRVDestFolder::fromJson(QJsonValue("d")), std::nullopt);
}

}  // namespace
