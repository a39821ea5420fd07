/*
 * Takes watch folder setups to JSON and back, and checks both directions and the bounds put on the
 * intervals. Expected results are mostly compared as JSON, so one comparison covers each key that
 * is written. A KZWatchFolder built from a setup, with no callback and never set polling, serves
 * as the measure of bounding: its setup() must agree with what the two conversions give.
 */
#include "corvella/watch_folder_json.h"

#include <string>

#include <QJsonObject>

#include <gtest/gtest.h>

#include "corvella/json.h"

namespace {

using corvella::jsonFromWatchFolderSetup;
using corvella::KZWatchFolder;
using corvella::watchFolderSetupFromJson;

TEST(WatchFolderJson, RoundTripKeepsEverySetting) {
    // Each setting differs from its default (60 for both intervals, false for the searches and
    // active, true for ignoreFilesAtLaunch), so a key lost on the way would show. The intervals
    // lie within the bounds and so pass unchanged, and the url holds a space and a non-ASCII
    // letter that must survive the encoding.
    const KZWatchFolder::Setup original{.url = corvella::url("/tmp/watch me/ü"),
                                        .pollingInterval = 2.5,
                                        .searchInSubfolders = true,
                                        .searchInHiddenFolders = true,
                                        .conditions = {{"png", "jpg"}, "shot"},
                                        .modificationDateInterval = 7.25,
                                        .active = true,
                                        .ignoreFilesAtLaunch = false};
    const auto copy = watchFolderSetupFromJson(jsonFromWatchFolderSetup(original));
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->url, original.url);
    EXPECT_EQ(copy->pollingInterval, 2.5);
    EXPECT_TRUE(copy->searchInSubfolders);
    EXPECT_TRUE(copy->searchInHiddenFolders);
    EXPECT_EQ(copy->conditions, (KZWatchFolder::Conditions{{"png", "jpg"}, "shot"}));
    EXPECT_EQ(copy->modificationDateInterval, 7.25);
    EXPECT_TRUE(copy->active);
    EXPECT_FALSE(copy->ignoreFilesAtLaunch);
    EXPECT_EQ(jsonFromWatchFolderSetup(*copy), jsonFromWatchFolderSetup(original));

    // A setup without a url leaves the key out instead of writing an empty one, and reading that
    // object back gives no url again.
    const KZWatchFolder::Setup noUrl{};
    EXPECT_FALSE(jsonFromWatchFolderSetup(noUrl).toObject().contains("url"));
    EXPECT_EQ(jsonFromWatchFolderSetup(*watchFolderSetupFromJson(jsonFromWatchFolderSetup(noUrl))),
              jsonFromWatchFolderSetup(noUrl));
}

// The settings are written as a watch folder keeps them: intervals out of bounds are written
// as bounded, as a live watch folder of those settings would hold them.
TEST(WatchFolderJson, WritesTheIntervalsAsBounded) {
    // The bounds differ at the low end: polling stops at 0.05, while settling may be 0, so -4
    // becomes 0. Both end at 1,000,000, which is what 1e300 and 2e6 become.
    const struct {
        KZWatchFolder::Setup setup;
        double polling;
        double settling;
    } cases[] = {
        {{.pollingInterval = 0, .modificationDateInterval = -4}, 0.05, 0},
        {{.pollingInterval = 1e300, .modificationDateInterval = 2e6}, 1'000'000, 1'000'000},
        {{.pollingInterval = 2.5, .modificationDateInterval = 0}, 2.5, 0},
    };
    for (const auto& c : cases) {
        const QJsonObject written = jsonFromWatchFolderSetup(c.setup).toObject();
        EXPECT_EQ(written.value("pollingInterval").toDouble(), c.polling);
        EXPECT_EQ(written.value("modificationDateInterval").toDouble(), c.settling);
        // The writer and a live folder must bound alike, or saved settings would differ from those
        // in use.
        EXPECT_EQ(written, jsonFromWatchFolderSetup(KZWatchFolder(c.setup).setup()).toObject());
    }
}

TEST(WatchFolderJson, ReadsKeyByKeyWithDefaults) {
    const KZWatchFolder::Setup defaults{};
    const struct {
        std::string text;
        // Compared as exact text, so the keys stand in alphabetical order, as QJsonObject keeps
        // them.
        std::string expected;  // the JSON of what is read
    } cases[] = {
        {"{}", corvella::JU::toText(jsonFromWatchFolderSetup(defaults))},
        {R"({"url":7,"pollingInterval":"fast","searchInSubfolders":1,"searchInHiddenFolders":null,
             "conditions":[],"modificationDateInterval":{},"active":"yes","ignoreFilesAtLaunch":0})",
         corvella::JU::toText(jsonFromWatchFolderSetup(defaults))},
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
    // A value of the wrong type costs only its own key: "fast" gives the default 60, the web
    // address is dropped while "active" beside it is kept, and the 3 among the extensions is
    // skipped, leaving png and jpg.
    for (const auto& c : cases) {
        const auto json = corvella::JU::parse(c.text);
        ASSERT_TRUE(json) << c.text;
        const auto setup = watchFolderSetupFromJson(*json);
        ASSERT_TRUE(setup) << c.text;
        EXPECT_EQ(corvella::JU::toText(jsonFromWatchFolderSetup(*setup)), c.expected) << c.text;
        // What is read is already bounded: a watch folder holds it as it is.
        EXPECT_EQ(KZWatchFolder(*setup).setup(), *setup) << c.text;
    }
    // Valid JSON that is no object gives no setup at all, unlike "{}", which gives the defaults.
    for (const std::string text : {"[]", "3", "\"folder\"", "null"}) {
        EXPECT_EQ(watchFolderSetupFromJson(*corvella::JU::parse(text)), std::nullopt) << text;
    }
}

}  // namespace
