#include "corvella/watch_folder.h"

#include <algorithm>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>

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
    // A polling watch folder on `tree` with the test's intervals and the rest of `setup`.
    std::unique_ptr<KZWatchFolder> watch(KZWatchFolder::Setup setup) {
        setup.url = corvella::url(tree.path());
        setup.pollingInterval = pollEvery;
        setup.modificationDateInterval = settleFor;
        auto folder = std::make_unique<KZWatchFolder>(std::move(setup), reports.callback());
        folder->polling();
        // The start is stamped with the file system's clock: let it move on before writing.
        std::this_thread::sleep_for(30ms);
        return folder;
    }

    // A polling watch folder on `tree` as watch() makes it, once it has taken its first listing:
    // whatever is written from then on is new to it, whatever its times.
    std::unique_ptr<KZWatchFolder> watchFromFirstListing(KZWatchFolder::Setup setup) {
        setup.url = corvella::url(tree.path());
        setup.pollingInterval = pollEvery;
        setup.modificationDateInterval = settleFor;
        auto folder = std::make_unique<KZWatchFolder>(std::move(setup), reports.callback());
        folder->polling();
        EXPECT_TRUE(waitForPolls(*folder, 1));
        return folder;
    }

    // Whether `folder` ends `count` more polls before the deadline.
    static bool waitForPolls(const KZWatchFolder& folder, std::uint64_t count) {
        const std::uint64_t start = folder.pollCount();
        return waitUntil([&] { return folder.pollCount() >= start + count; });
    }

    testsupport::TempTree tree;
    Reports reports;
};

TEST_F(WatchFolder, ASettledNewFileIsReportedOnceAndFilesFromTheStartAreNot) {
    tree.write("old.txt");
    const auto folder = watch({.active = true});
    tree.write("new.txt", "content");
    ASSERT_TRUE(waitUntil([&] { return reports.has("new.txt"); }));
    keepRunning(quietSpan);
    EXPECT_EQ(reports.names(), Names{"new.txt"});
}

TEST_F(WatchFolder, FilesFromTheStartAreReportedWhenNotIgnored) {
    tree.write("old.txt");
    const auto folder = watch({.active = true, .ignoreFilesAtLaunch = false});
    ASSERT_TRUE(waitUntil([&] { return reports.has("old.txt"); }));
    keepRunning(quietSpan);
    EXPECT_EQ(reports.names(), Names{"old.txt"});
}

TEST_F(WatchFolder, AnInactiveFolderReportsNothingUntilSwitchedOn) {
    tree.write("old.txt");
    const auto folder = watch({.active = false});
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
    const auto folder = watch({.conditions = {{"png", ".JPG"}, "shot"}, .active = true});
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
        KZWatchFolder folder({.url = corvella::url(own.path()),
                              .pollingInterval = pollEvery,
                              .searchInSubfolders = subfolders,
                              .modificationDateInterval = settleFor,
                              .active = true},
                             seen.callback());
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
    const auto folder = watch({.active = true});
    Reports later;
    folder->setNewFileCallback(later.callback());
    tree.write("after.txt");
    ASSERT_TRUE(waitUntil([&] { return later.has("after.txt"); }));
    EXPECT_EQ(reports.names(), Names{});
}

TEST_F(WatchFolder, PollingStopsWithTheObject) {
    auto folder = watch({.active = true});
    folder.reset();
    tree.write("late.txt");
    keepRunning(quietSpan);
    EXPECT_EQ(reports.names(), Names{});
}

TEST_F(WatchFolder, NothingPollsWhereThisProcessDoesNotWatch) {
    KZWatchFolder::setPollingAllowed(false);
    const auto folder = watch({.active = true, .ignoreFilesAtLaunch = false});
    KZWatchFolder::setPollingAllowed(true);
    tree.write("new.txt", "content");
    keepRunning(quietSpan);
    EXPECT_TRUE(reports.names().empty());
}

TEST_F(WatchFolder, ANewVersionOfAReportedFileIsReportedAgain) {
    const auto folder = watchFromFirstListing({.active = true});
    tree.write("x.png", "first");
    ASSERT_TRUE(waitUntil([&] { return reports.has("x.png"); }));
    tree.write("x.png", "saved again");
    ASSERT_TRUE(waitUntil([&] { return reports.names().size() == 2; }));
    ASSERT_TRUE(waitForPolls(*folder, 2));
    EXPECT_EQ(reports.names(), (Names{"x.png", "x.png"}));
}

}  // namespace
