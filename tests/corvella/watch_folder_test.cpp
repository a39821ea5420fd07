#include "corvella/watch_folder.h"

#include <algorithm>
#include <mutex>
#include <thread>

#include <QJsonObject>

#include <gtest/gtest.h>

#include "corvella/json.h"
#include "support/temp_tree.h"
#include "support/test_wait.h"

namespace {

using corvella::FileUrl;
using corvella::KZWatchFolder;
using testsupport::keepRunning;
using testsupport::waitUntil;
using Names = std::vector<std::string>;
using namespace std::chrono_literals;

constexpr double pollEvery = 0.1;
constexpr double settleFor = 0.3;
// Longer than a settle and a few polls: what has not been reported by then will not be.
constexpr auto quietSpan = 700ms;

// Collects the names of the files a watch folder reports, from whatever thread it reports on.
class Reports {
  public:
    KZWatchFolder::NewFileCallback callback() {
        return [this](const FileUrl& url) {
            std::lock_guard lock(mutex_);
            names_.push_back(url.lastPathComponent());
        };
    }
    Names names() const {
        std::lock_guard lock(mutex_);
        return names_;
    }
    bool has(const std::string& name) const {
        const Names all = names();
        return std::find(all.begin(), all.end(), name) != all.end();
    }

  private:
    mutable std::mutex mutex_;
    Names names_;
};

class WatchFolder : public ::testing::Test {
  protected:
    std::unique_ptr<KZWatchFolder> watch(bool active, bool ignoreFilesAtLaunch,
                                         KZWatchFolder::Conditions conditions = {},
                                         bool searchInSubfolders = false) {
        auto folder = std::make_unique<KZWatchFolder>(
            corvella::url(tree.path()), pollEvery, searchInSubfolders, false, std::move(conditions),
            settleFor, active, ignoreFilesAtLaunch, reports.callback());
        folder->polling();
        // The start is stamped with the file system's clock: let it move on before writing.
        std::this_thread::sleep_for(30ms);
        return folder;
    }

    testsupport::TempTree tree;
    Reports reports;
};

TEST_F(WatchFolder, ASettledNewFileIsReportedOnceAndFilesFromTheStartAreNot) {
    tree.write("old.txt");
    const auto folder = watch(true, true);
    tree.write("new.txt", "content");
    ASSERT_TRUE(waitUntil([&] { return reports.has("new.txt"); }));
    keepRunning(quietSpan);
    EXPECT_EQ(reports.names(), Names{"new.txt"});
}

TEST_F(WatchFolder, FilesFromTheStartAreReportedWhenNotIgnored) {
    tree.write("old.txt");
    const auto folder = watch(true, false);
    ASSERT_TRUE(waitUntil([&] { return reports.has("old.txt"); }));
    keepRunning(quietSpan);
    EXPECT_EQ(reports.names(), Names{"old.txt"});
}

TEST_F(WatchFolder, AnInactiveFolderReportsNothingUntilSwitchedOn) {
    tree.write("old.txt");
    const auto folder = watch(false, true);
    tree.write("while_off.txt");
    keepRunning(quietSpan);
    EXPECT_EQ(reports.names(), Names{});

    folder->setActive(true);
    std::this_thread::sleep_for(30ms);
    tree.write("while_on.txt");
    ASSERT_TRUE(waitUntil([&] { return reports.has("while_on.txt"); }));
    keepRunning(quietSpan);
    EXPECT_EQ(reports.names(), Names{"while_on.txt"});
}

TEST_F(WatchFolder, OnlyFilesPassingTheConditionsAreReported) {
    const auto folder = watch(true, true, {{"png", ".JPG"}, "shot"});
    tree.write("shot1.txt");
    tree.write("other.png");
    tree.write("Screenshot.PNG");
    tree.write("SHOT.jpg");
    ASSERT_TRUE(waitUntil([&] { return reports.names().size() == 2; }));
    keepRunning(quietSpan);
    Names names = reports.names();
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (Names{"SHOT.jpg", "Screenshot.PNG"}));
}

TEST_F(WatchFolder, SubfoldersAreSearchedOnlyWhenAsked) {
    for (const bool subfolders : {false, true}) {
        testsupport::TempTree own;
        Reports seen;
        KZWatchFolder folder(corvella::url(own.path()), pollEvery, subfolders, false, {}, settleFor,
                             true, true, seen.callback());
        folder.polling();
        std::this_thread::sleep_for(30ms);
        own.write("sub/deep.txt");
        own.write("top.txt");
        ASSERT_TRUE(waitUntil([&] { return seen.has("top.txt"); }));
        keepRunning(quietSpan);
        EXPECT_EQ(seen.has("deep.txt"), subfolders);
    }
}

TEST_F(WatchFolder, AReplacedCallbackReceivesTheNextReports) {
    const auto folder = watch(true, true);
    Reports later;
    folder->setNewFileCallback(later.callback());
    tree.write("after.txt");
    ASSERT_TRUE(waitUntil([&] { return later.has("after.txt"); }));
    EXPECT_EQ(reports.names(), Names{});
}

TEST_F(WatchFolder, PollingStopsWithTheObject) {
    auto folder = watch(true, true);
    folder.reset();
    tree.write("late.txt");
    keepRunning(quietSpan);
    EXPECT_EQ(reports.names(), Names{});
}

TEST_F(WatchFolder, NothingPollsWhereThisProcessDoesNotWatch) {
    KZWatchFolder::setPollingAllowed(false);
    const auto folder = watch(true, false);
    KZWatchFolder::setPollingAllowed(true);
    tree.write("new.txt", "content");
    keepRunning(quietSpan);
    EXPECT_TRUE(reports.names().empty());
}

TEST(WatchFolderConditions, Accepts) {
    const struct {
        KZWatchFolder::Conditions conditions;
        std::string name;
        bool accepted;
    } cases[] = {
        {{}, "anything", true},
        {{}, ".hidden", true},
        {{{"png"}, ""}, "a.png", true},
        {{{"png"}, ""}, "a.PnG", true},
        {{{"PNG"}, ""}, "a.png", true},
        {{{".png"}, ""}, "a.png", true},
        {{{"png"}, ""}, "a.png.txt", false},
        {{{"png"}, ""}, "png", false},
        {{{"png"}, ""}, ".png", false},
        {{{"png", "jpg"}, ""}, "a.jpg", true},
        {{{}, "Cat"}, "my_cAT.png", true},
        {{{}, "cat"}, "dog.png", false},
        {{{"png"}, "cat"}, "cat.jpg", false},
        {{{}, "é"}, "CAFÉ.txt", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.conditions.accepts(c.name), c.accepted) << c.name;
    }
}

TEST(WatchFolderJson, RoundTripKeepsEverySetting) {
    const KZWatchFolder original(corvella::url("/tmp/watch me/ü"), 2.5, true, true,
                                 {{"png", "jpg"}, "shot"}, 7.25, true, false, nullptr);
    const auto copy = KZWatchFolder::fromJson(original.toJson());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->url(), original.url());
    EXPECT_EQ(copy->pollingInterval(), 2.5);
    EXPECT_TRUE(copy->searchInSubfolders());
    EXPECT_TRUE(copy->searchInHiddenFolders());
    EXPECT_EQ(copy->conditions(), (KZWatchFolder::Conditions{{"png", "jpg"}, "shot"}));
    EXPECT_EQ(copy->modificationDateInterval(), 7.25);
    EXPECT_TRUE(copy->active());
    EXPECT_FALSE(copy->ignoreFilesAtLaunch());
    EXPECT_EQ(copy->toJson(), original.toJson());

    const KZWatchFolder noUrl(std::nullopt, 60, false, false, {}, 60, false, true, nullptr);
    EXPECT_FALSE(noUrl.toJson().toObject().contains("url"));
    EXPECT_EQ(KZWatchFolder::fromJson(noUrl.toJson())->toJson(), noUrl.toJson());
}

TEST(WatchFolderJson, ReadsKeyByKeyWithDefaults) {
    const KZWatchFolder defaults(std::nullopt, 60, false, false, {}, 60, false, true, nullptr);
    const struct {
        std::string text;
        std::string expected;  // the JSON of what is read
    } cases[] = {
        {"{}", corvella::JU::toText(defaults.toJson())},
        {R"({"url":7,"pollingInterval":"fast","searchInSubfolders":1,"searchInHiddenFolders":null,
             "conditions":[],"modificationDateInterval":{},"active":"yes","ignoreFilesAtLaunch":0})",
         corvella::JU::toText(defaults.toJson())},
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
        const auto folder = KZWatchFolder::fromJson(*json);
        ASSERT_TRUE(folder) << c.text;
        EXPECT_EQ(corvella::JU::toText(folder->toJson()), c.expected) << c.text;
    }
    for (const std::string text : {"[]", "3", "\"folder\"", "null"}) {
        EXPECT_EQ(KZWatchFolder::fromJson(*corvella::JU::parse(text)), nullptr) << text;
    }
}

}  // namespace
