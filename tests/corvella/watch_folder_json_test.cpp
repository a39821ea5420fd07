/*
 * Checks how a watch folder's settings go to JSON and back. One test writes a folder, reads it
 * again and compares the settings and both JSON forms. The other reads hand-written JSON and
 * compares the text of what was read, so a value that was dropped, limited or replaced by a
 * default shows up in the output.
 */
#include "corvella/watch_folder_json.h"

#include <string>

#include <QJsonObject>

#include <gtest/gtest.h>

#include "corvella/json.h"

namespace {

using corvella::jsonFromWatchFolder;
using corvella::KZWatchFolder;
using corvella::watchFolderFromJson;

TEST(WatchFolderJson, RoundTripKeepsEverySetting) {
    // The values differ from the defaults the other test shows (60 seconds, false, files at launch
    // ignored), so a setting lost on the way could not pass as a default.
    const KZWatchFolder original({.url = corvella::url("/tmp/watch me/ü"),
                                  .pollingInterval = 2.5,
                                  .searchInSubfolders = true,
                                  .searchInHiddenFolders = true,
                                  .conditions = {{"png", "jpg"}, "shot"},
                                  .modificationDateInterval = 7.25,
                                  .active = true,
                                  .ignoreFilesAtLaunch = false});
    const auto copy = watchFolderFromJson(jsonFromWatchFolder(original));
    // ASSERT rather than EXPECT, because the lines below dereference the result.
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->url(), original.url());
    EXPECT_EQ(copy->pollingInterval(), 2.5);
    EXPECT_TRUE(copy->searchInSubfolders());
    EXPECT_TRUE(copy->searchInHiddenFolders());
    EXPECT_EQ(copy->conditions(), (KZWatchFolder::Conditions{{"png", "jpg"}, "shot"}));
    EXPECT_EQ(copy->modificationDateInterval(), 7.25);
    EXPECT_TRUE(copy->active());
    EXPECT_FALSE(copy->ignoreFilesAtLaunch());
    // Comparing the whole JSON also covers keys that have no check of their own above.
    EXPECT_EQ(jsonFromWatchFolder(*copy), jsonFromWatchFolder(original));

    // A folder without a URL leaves the key out instead of writing an empty one, and reading such
    // JSON still gives a folder.
    const KZWatchFolder noUrl(KZWatchFolder::Setup{});
    EXPECT_FALSE(jsonFromWatchFolder(noUrl).toObject().contains("url"));
    EXPECT_EQ(jsonFromWatchFolder(*watchFolderFromJson(jsonFromWatchFolder(noUrl))),
              jsonFromWatchFolder(noUrl));
}

// A key that is absent or of the wrong type takes its default without spoiling the others:
// "active":"yes" reads as false, 3 drops out of the extensions while "png" and "jpg" stay. Numbers
// of the right type are limited instead: a polling interval of 1e300 becomes 1000000 and 0 becomes
// 0.05, a modification interval of -4 becomes 0.
TEST(WatchFolderJson, ReadsKeyByKeyWithDefaults) {
    const KZWatchFolder defaults(KZWatchFolder::Setup{});
    const struct {
        std::string text;
        std::string expected;  // the JSON of what is read
    } cases[] = {
        {"{}", corvella::JU::toText(jsonFromWatchFolder(defaults))},
        {R"({"url":7,"pollingInterval":"fast","searchInSubfolders":1,"searchInHiddenFolders":null,
             "conditions":[],"modificationDateInterval":{},"active":"yes","ignoreFilesAtLaunch":0})",
         corvella::JU::toText(jsonFromWatchFolder(defaults))},
        {R"({"url":"http://x/y","active":true})",
         R"({"active":true,"conditions":{"extensions":[],"nameContains":""},"ignoreFilesAtLaunch":true,)"
         R"("modificationDateInterval":60,"pollingInterval":60,"searchInHiddenFolders":false,)"
         R"("searchInSubfolders":false})"},
        {R"({"conditions":{"extensions":["png",3,"jpg"],"nameContains":5}})",
         R"({"active":false,"conditions":{"extensions":["png","jpg"],"nameContains":""},)"
         R"("ignoreFilesAtLaunch":true,"modificationDateInterval":60,"pollingInterval":60,)"
         R"("searchInHiddenFolders":false,"searchInSubfolders":false})"},
        {R"({"pollingInterval":1e300,"modificationDateInterval":-4})",
         R"({"active":false,"conditions":{"extensions":[],"nameContains":""},)"
         R"("ignoreFilesAtLaunch":true,"modificationDateInterval":0,"pollingInterval":1000000,)"
         R"("searchInHiddenFolders":false,"searchInSubfolders":false})"},
        {R"({"pollingInterval":0})",
         R"({"active":false,"conditions":{"extensions":[],"nameContains":""},)"
         R"("ignoreFilesAtLaunch":true,"modificationDateInterval":60,"pollingInterval":0.05,)"
         R"("searchInHiddenFolders":false,"searchInSubfolders":false})"},
    };
    for (const auto& c : cases) {
        const auto json = corvella::JU::parse(c.text);
        ASSERT_TRUE(json) << c.text;
        const auto folder = watchFolderFromJson(*json);
        ASSERT_TRUE(folder) << c.text;
        // The expected texts list their keys in alphabetical order, as QJsonObject keeps them,
        // whatever the order in the input.
        EXPECT_EQ(corvella::JU::toText(jsonFromWatchFolder(*folder)), c.expected) << c.text;
    }
    // These texts are valid JSON but no objects, and for them the reader returns null rather than
    // a folder with defaults.
    for (const std::string text : {"[]", "3", "\"folder\"", "null"}) {
        EXPECT_EQ(watchFolderFromJson(*corvella::JU::parse(text)), nullptr) << text;
    }
}

}  // namespace
