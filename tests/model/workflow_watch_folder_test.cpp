// A workflow's watch folder reports to the handler installed on the workflow at report time,
// through every copy of the record.
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include <QTest>

#include <gtest/gtest.h>

#include "model/brv_workflow.h"
#include "model/settings_list.h"
#include "support/temp_tree.h"

namespace {

// Collects the reports a handler receives (on the watch folder's thread).
class Reports {
  public:
    BRVWorkflow::WatchFolderCallback handler() {
        return [this](const std::string& workflowId, const corvella::FileUrl& url) {
            std::lock_guard lock(mutex_);
            received_.emplace_back(workflowId, url.path());
        };
    }
    std::vector<std::pair<std::string, std::string>> received() const {
        std::lock_guard lock(mutex_);
        return received_;
    }
    // Waits on the event loop until a report came or the deadline passed.
    bool waitForOne() const {
        return QTest::qWaitFor([this] { return !received().empty(); }, 10'000);
    }

  private:
    mutable std::mutex mutex_;
    std::vector<std::pair<std::string, std::string>> received_;
};

// Points the watch folder at `folder` with short intervals, reporting the files already there.
void watchQuickly(corvella::KZWatchFolder& watchFolder, const std::string& folder) {
    watchFolder.setIgnoreFilesAtLaunch(false);
    watchFolder.setPollingInterval(0.05);
    watchFolder.setModificationDateInterval(0.1);
    watchFolder.setUrl(corvella::FileUrl::fromPath(folder));
    watchFolder.setActive(true);
}

struct HandlerCase {
    const char* description;
    // Makes the list holding the workflow, installing `handler` the way the case describes;
    // the workflow to watch is the first element.
    std::function<std::vector<BRVWorkflow>(BRVWorkflow::WatchFolderCallback handler)> make;
};

std::vector<HandlerCase> handlerCases() {
    return {
        {"handler given to the constructor",
         [](auto handler) { return std::vector{BRVWorkflow("Made", handler)}; }},
        {"handler installed after creation",
         [](auto handler) {
             std::vector list{BRVWorkflow("Made")};
             list.front().setWatchFolderCallback(handler);
             return list;
         }},
        {"handler installed after decoding",
         [](auto handler) {
             auto list = decodeSettingsList(R"([{"id":"stored-id","name":"Stored"}])").value();
             list.front().setWatchFolderCallback(handler);
             return list;
         }},
        {"handler installed on a copy after decoding",
         [](auto handler) {
             auto list = decodeSettingsList(R"([{"id":"stored-id"}])").value();
             BRVWorkflow copy = list.front();
             copy.setWatchFolderCallback(handler);
             return list;
         }},
        {"handler replaced after decoding",
         [](auto handler) {
             auto list = decodeSettingsList(R"([{"id":"stored-id"}])").value();
             list.front().setWatchFolderCallback([](const std::string&, const corvella::FileUrl&) {
                 ADD_FAILURE() << "the replaced handler was called";
             });
             list.front().setWatchFolderCallback(handler);
             return list;
         }},
    };
}

TEST(WorkflowWatchFolder, ReportReachesTheHandlerInstalledAtReportTime) {
    for (const HandlerCase& row : handlerCases()) {
        SCOPED_TRACE(row.description);
        testsupport::TempTree tree;
        const std::string arrived = tree.write("watched/arrived.png", "picture");
        Reports reports;
        const std::vector<BRVWorkflow> list = row.make(reports.handler());
        const BRVWorkflow& workflow = list.front();
        EXPECT_TRUE(workflow.watchFolderCallback());
        watchQuickly(*workflow.watchFolder(), tree.path("watched"));
        ASSERT_TRUE(reports.waitForOne());
        workflow.watchFolder()->setActive(false);
        const auto received = reports.received();
        ASSERT_EQ(received.size(), 1u);
        EXPECT_EQ(received[0].first, workflow.id);
        EXPECT_EQ(received[0].second, arrived);
    }
}

TEST(WorkflowWatchFolder, CopiesShareTheHandler) {
    BRVWorkflow original("Shared");
    const BRVWorkflow copy = original;
    Reports reports;
    original.setWatchFolderCallback(reports.handler());
    ASSERT_TRUE(copy.watchFolderCallback());
    copy.watchFolderCallback()("id", corvella::FileUrl::fromPath("/srv/x"));
    EXPECT_EQ(reports.received().size(), 1u);
    original.setWatchFolderCallback({});
    EXPECT_FALSE(copy.watchFolderCallback());
}

}  // namespace

// A workflow taking in what another process stored keeps its watch folder object and handler,
// and that watch folder takes the stored settings.
TEST(WorkflowWatchFolder, TakingStoredValuesKeepsTheWatchFolderAndFollowsItsSettings) {
    testsupport::TempTree tree;
    BRVWorkflow mine("Mine");
    mine.setWatchFolderCallback([](const std::string&, const corvella::FileUrl&) {});
    mine.performing.performing = true;
    const std::shared_ptr<corvella::KZWatchFolder> folder = mine.watchFolder();
    BRVWorkflow stored = *decodeSettingsList(encodeSettingsList({mine}))->begin();
    stored.name = "Renamed elsewhere";
    stored.watchFolder()->setUrl(corvella::url(tree.mkdir("watch")));
    stored.watchFolder()->setPollingInterval(7);
    stored.watchFolder()->setActive(true);

    mine.takeStoredValues(stored);

    EXPECT_EQ(mine.name, "Renamed elsewhere");
    EXPECT_EQ(mine.watchFolder(), folder);
    EXPECT_TRUE(mine.watchFolderCallback());
    EXPECT_TRUE(mine.performing.performing);
    EXPECT_EQ(encodeSettingsList({mine}), encodeSettingsList({stored}));
}
