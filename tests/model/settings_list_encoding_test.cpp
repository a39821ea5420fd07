// Writing settings lists: key order, optional keys, and a full round trip through the text.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/settings_list.h"
#include "model_test_support.h"
#include "support/temp_tree.h"

namespace {

using Policy = BRVWorkflow::UsedFilePolicy;

// A workflow with no field at its creation value.
BRVWorkflow unusualWorkflow(const std::string& watchedFolder) {
    // The constructor fills in the creation values and the lines below replace them. A field left
    // at its creation value here would compare equal after a round trip even if the encoder
    // dropped it, so a newly stored field needs an unusual value here too.
    BRVWorkflow workflow("Web site");
    workflow.shareAppImageId = "picture-7";
    workflow.favorite = true;
    workflow.hidden = true;
    // Newline, quotes, backslash and tab all need escaping in JSON, and the last words need
    // multi-byte UTF-8, so one string covers both escaping and encoding.
    workflow.description = "Line one\nLine \"two\" \\ tab\t, ünïcødé ✓";
    workflow.searchFolder = "/srv/www/site";
    // The flags are flipped from their creation values: backupOriginalFiles and
    // startReplacingImmediatelyAtDrop start true and are false here, the others start false and
    // are true. Designated initialisers have to follow the order in which the members are
    // declared.
    workflow.preferences = {.backupOriginalFiles = false,
                            .zipBackup = true,
                            .backupFolderName = "Saved",
                            .usedFilePolicy = Policy::moveToThrash,
                            .usedFileSubfolder = "Done",
                            .startReplacingImmediatelyAtDrop = false,
                            .searchInHiddenFolders = true,
                            .replaceReadOnlyFiles = true,
                            .skipIdentical = true,
                            .onlyOlder = true};
    workflow.settingsDisclosured = false;
    // Four different components, so that two channels swapped between writing and reading would
    // show up.
    workflow.color = {.red = 0x12, .green = 0x34, .blue = 0x56, .alpha = 0x78};
    // INT64_MAX - 1 is 9223372036854775806, far above 2^53, where a double no longer holds each
    // integer. A count that passed through a double would come back as 2^63 and fail the
    // comparison.
    workflow.stats = {INT64_MAX - 1, 9'000'000'000'000};
    // Both dates carry odd milliseconds (.123 and .999), so text cut or rounded to whole seconds
    // would not read back equal.
    workflow.lastUseDate = QDateTime::fromMSecsSinceEpoch(1'700'000'000'123, Qt::UTC);
    workflow.creationDate = QDateTime::fromMSecsSinceEpoch(1'600'000'000'999, Qt::UTC);
    // The first destination sets each optional part, and its path has a space, a non-ASCII letter
    // and a percent sign, which a URL has to escape. The second has an id alone, so an absent URL
    // and an empty condition list make the same trip. An empty seekText must also survive as a
    // condition.
    workflow.destFolderList = {
        BRVDestFolder{.id = "dest-a",
                      .destinationFolderUrl = corvella::FileUrl::fromPath("/srv/a b/ç%"),
                      .isConditional = true,
                      .conditionsList = {{.id = "cond-1", .seekText = "logo", .ignoreCase = true},
                                         {.id = "cond-2", .seekText = "", .ignoreCase = false}}},
        BRVDestFolder{.id = "dest-b"},
    };
    workflow.imageOnlyInDisplay = true;
    // 12.5 and 7.25 differ from the creation value of 60 and are exact in binary, so the tests can
    // compare them with plain equality, while a reader that took whole numbers would fail.
    workflow.watchFolder = {.url = corvella::FileUrl::fromPath(watchedFolder),
                            .pollingInterval = 12.5,
                            .searchInSubfolders = true,
                            .searchInHiddenFolders = true,
                            .conditions = {{"png", "JPG"}, "shot"},
                            .modificationDateInterval = 7.25,
                            .active = true,
                            .ignoreFilesAtLaunch = false};
    // enabled, performing and shouldBeDeleted are not stored. They are moved off their creation
    // values so that the round trip can show them coming back reset.
    workflow.enabled = false;
    workflow.performing = {true, "Replacing", "x.png", 0.5};
    workflow.shouldBeDeleted = true;
    return workflow;
}

// Fields are compared one by one instead of record against record, because the unstored ones are
// meant to differ after decoding.
TEST(SettingsListEncoding, RoundTripKeepsEveryStoredField) {
    testsupport::TempTree tree;
    const BRVWorkflow original = unusualWorkflow(tree.mkdir("watched"));
    // A second, plain workflow follows the unusual one, to show that the list keeps its length and
    // order.
    const auto list = decodeSettingsList(encodeSettingsList({original, BRVWorkflow("Second")}));
    // The two ASSERTs end the test early: without them an empty optional would be dereferenced, or
    // front() and [1] would read past a short list.
    ASSERT_TRUE(list);
    ASSERT_EQ(list->size(), 2u);
    const BRVWorkflow& copy = list->front();
    EXPECT_EQ(copy.id, original.id);
    EXPECT_EQ(copy.name, original.name);
    EXPECT_EQ(copy.shareAppImageId, original.shareAppImageId);
    EXPECT_EQ(copy.favorite, original.favorite);
    EXPECT_EQ(copy.hidden, original.hidden);
    EXPECT_EQ(copy.description, original.description);
    EXPECT_EQ(copy.searchFolder, original.searchFolder);
    EXPECT_EQ(copy.preferences, original.preferences);
    EXPECT_EQ(copy.settingsDisclosured, original.settingsDisclosured);
    EXPECT_EQ(copy.color, original.color);
    EXPECT_EQ(copy.stats, original.stats);
    EXPECT_EQ(copy.lastUseDate, original.lastUseDate);
    EXPECT_EQ(copy.creationDate, original.creationDate);
    EXPECT_EQ(copy.destFolderList, original.destFolderList);
    EXPECT_EQ(copy.imageOnlyInDisplay, original.imageOnlyInDisplay);
    EXPECT_EQ((*list)[1].name, "Second");

    const corvella::KZWatchFolder::Setup& folder = copy.watchFolder;
    const corvella::KZWatchFolder::Setup& written = original.watchFolder;
    EXPECT_EQ(folder.url, written.url);
    EXPECT_EQ(folder.pollingInterval, 12.5);
    EXPECT_EQ(folder.modificationDateInterval, 7.25);
    // The four flags are checked against literals that are the opposite of their creation values,
    // so a key that was skipped while reading cannot pass.
    EXPECT_TRUE(folder.searchInSubfolders);
    EXPECT_TRUE(folder.searchInHiddenFolders);
    EXPECT_EQ(folder.conditions, written.conditions);
    EXPECT_TRUE(folder.active);
    EXPECT_FALSE(folder.ignoreFilesAtLaunch);

    // What is not stored is back at its creation value.
    EXPECT_TRUE(copy.enabled);
    EXPECT_EQ(copy.performing, BRVWorkflow::Performing{});
    EXPECT_FALSE(copy.shouldBeDeleted);
    // The original has no icon either, so these two lines show that decoding does not make one up.
    EXPECT_EQ(copy.icon, std::nullopt);
    EXPECT_EQ(copy.iconUrl, std::nullopt);
}

// Linux folder names are bytes and need not be UTF-8: the search folder, a destination folder
// and the watch folder each read back with their bytes, and are still found.
TEST(SettingsListEncoding, FolderNamesThatAreNotUtf8KeepTheirBytes) {
    testsupport::TempTree tree;
    // In the first name \xE9 is followed by a plain letter, in the second \x80 stands alone, and
    // neither is valid UTF-8. The third mixes a stray \xE9 with the valid pair \xC3\xA9. A hex
    // escape takes in each hex digit that follows it, so the next character must not be one of 0-9
    // or a-f.
    const std::string search = tree.mkdir("Lat\xE9in");
    const std::string destination = tree.mkdir("dest \x80");
    const std::string watched = tree.mkdir("w\xE9tch\xC3\xA9");
    BRVWorkflow workflow("Latin-1");
    workflow.searchFolder = search;
    workflow.destFolderList = {BRVDestFolder{.destinationFolderUrl = corvella::url(destination)}};
    workflow.watchFolder.url = corvella::url(watched);

    const std::string text = encodeSettingsList({workflow});
    // JSON text is Unicode and cannot hold these raw bytes, so the folder is written as a file
    // URL. Decoding turns it back into the plain path compared below.
    EXPECT_NE(text.find(R"("searchFolder":"file:///)"), std::string::npos) << text;
    const auto list = decodeSettingsList(text);
    ASSERT_TRUE(list);
    ASSERT_EQ(list->size(), 1u);
    const BRVWorkflow& copy = list->front();
    EXPECT_EQ(copy.searchFolder, search);
    // These two ask the file system, so a single changed byte would name a folder that does not
    // exist.
    EXPECT_TRUE(copy.searchFolderExists());
    EXPECT_TRUE(copy.searchFolderIsFolder());
    ASSERT_EQ(copy.destFolderList.size(), 1u);
    ASSERT_TRUE(copy.destFolderList.front().destinationFolderUrl);
    EXPECT_EQ(copy.destFolderList.front().destinationFolderUrl->path(), destination);
    EXPECT_TRUE(copy.destFoldersValid());
    ASSERT_TRUE(copy.watchFolder.url);
    EXPECT_EQ(copy.watchFolder.url->path(), watched);
    // Encoding what was decoded gives the same text, so repeated saving does not escape the names
    // a second time.
    EXPECT_EQ(encodeSettingsList(*list), text);
}

// Compares whole texts, so it also covers keys that the round trip test does not look at. A field
// missing from both texts would pass here, and it is the field-by-field test that catches that.
TEST(SettingsListEncoding, WritingTwiceGivesTheSameText) {
    testsupport::TempTree tree;
    const std::string text = encodeSettingsList({unusualWorkflow(tree.mkdir("watched"))});
    const auto list = decodeSettingsList(text);
    ASSERT_TRUE(list);
    EXPECT_EQ(encodeSettingsList(*list), text);
}

// Fails unless each key of `keys` is found in `text` after the previous one.
void expectKeysInOrder(const std::string& text, const std::vector<std::string>& keys) {
    // The position only moves forward, so a key listed twice has to occur twice.
    std::size_t from = 0;
    for (const std::string& key : keys) {
        // The quotes and colon are part of the search so that a whole key is matched: a bare id
        // would already be found inside "hidden". Nesting depth is not looked at, and other keys
        // may stand in between.
        const std::size_t at = text.find("\"" + key + "\":", from);
        // ASSERT returns from this function alone, so the calling test still runs its remaining
        // checks.
        ASSERT_NE(at, std::string::npos) << key << " missing or out of order in " << text;
        // This lands on the last letter of the key just found. Its opening quote is now behind the
        // search, so the same occurrence cannot match again.
        from = at + key.size();
    }
}

TEST(SettingsListEncoding, KeysComeInStoredOrder) {
    BRVWorkflow workflow("Ordered");
    // The picture id and the destination's URL are optional keys, so both are set here to give
    // them a place in the order.
    workflow.shareAppImageId = "picture";
    workflow.destFolderList = {
        BRVDestFolder{.id = "d",
                      .destinationFolderUrl = corvella::FileUrl::fromPath("/srv/d"),
                      .conditionsList = {{.id = "c", .seekText = "x", .ignoreCase = true}}}};
    const std::string text = workflow.toJson().toText();
    // rfind with position 0 can match nowhere but at the start, so this is a "starts with" check:
    // id must be the very first key.
    EXPECT_EQ(text.rfind("{\"id\":", 0), 0u) << text;
    // The list runs through nested objects in one pass. "id" stands in it three times, for the
    // workflow, its destination and that destination's condition, and the keys of preferences and
    // stats follow their parent.
    expectKeysInOrder(text, {"id",
                             "name",
                             "favorite",
                             "hidden",
                             "description",
                             "searchFolder",
                             "preferences",
                             "backupOriginalFiles",
                             "zipBackup",
                             "backupFolderName",
                             "usedFilePolicy",
                             "usedFileSubfolder",
                             "startReplacingImmediatelyAtDrop",
                             "searchInHiddenFolders",
                             "replaceReadOnlyFiles",
                             "skipIdentical",
                             "onlyOlder",
                             "excludePatterns",
                             "ignoreNameCase",
                             "keepBackups",
                             "keepBackupsCount",
                             "watchFolder",
                             "settingsDisclosured",
                             "lastUseDate",
                             "creationDate",
                             "color",
                             "stats",
                             "filesCount",
                             "totalSize",
                             "destFolderList",
                             "id",
                             "destinationFolderUrl",
                             "isConditional",
                             "conditionsList",
                             "id",
                             "seekText",
                             "ignoreCase",
                             "shareAppImageId",
                             "imageOnlyInDisplay"});
    // The spellings of single values: the policy as its raw text, the flag as a JSON boolean, the
    // colour as eight hex digits, the folder as a URL with three slashes.
    EXPECT_NE(text.find(R"("usedFilePolicy":"Ignore")"), std::string::npos) << text;
    EXPECT_NE(text.find(R"("replaceReadOnlyFiles":false)"), std::string::npos) << text;
    EXPECT_NE(text.find(R"("color":"#FF9500FF")"), std::string::npos) << text;
    EXPECT_NE(text.find(R"("destinationFolderUrl":"file:///srv/d")"), std::string::npos) << text;
}

TEST(SettingsListEncoding, OptionalKeysOnlyWhenPresent) {
    BRVWorkflow workflow("Plain");
    // One destination without a URL. With an empty list the missing key below would prove nothing.
    workflow.destFolderList = {BRVDestFolder{}};
    const std::string text = encodeSettingsList({workflow});
    // An absent value leaves its key out altogether, rather than writing null, and the missing key
    // reads back as nullopt.
    EXPECT_EQ(text.find("shareAppImageId"), std::string::npos) << text;
    EXPECT_EQ(text.find("destinationFolderUrl"), std::string::npos) << text;
    const auto list = decodeSettingsList(text);
    ASSERT_TRUE(list);
    EXPECT_EQ(list->front().shareAppImageId, std::nullopt);
    EXPECT_EQ(list->front().destFolderList.front().destinationFolderUrl, std::nullopt);
}

TEST(SettingsListEncoding, DatesAreUtcTextWithMilliseconds) {
    BRVWorkflow workflow("Dated");
    // 1'700'000'000 seconds after the epoch is 22:13:20 UTC on 14 November 2023, and the remaining
    // 123 milliseconds become ".123".
    workflow.lastUseDate = QDateTime::fromMSecsSinceEpoch(1'700'000'000'123, Qt::UTC);
    const std::string text = workflow.toJson().toText();
    EXPECT_NE(text.find(R"("lastUseDate":"2023-11-14T22:13:20.123Z")"), std::string::npos) << text;
}

TEST(SettingsListEncoding, EmptyListIsEmptyArray) {
    EXPECT_EQ(encodeSettingsList({}), "[]");
}

}  // namespace
