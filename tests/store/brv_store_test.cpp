#include "store/brv_store.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QThreadPool>
#include <QTimer>

#include "corvella/execution.h"
#include "corvella/file_facts.h"
#include "corvella/prefs_storage.h"
#include "corvella/unique_fd.h"
#include "corvella/watch_folder.h"
#include "engine/kz_brevand.h"
#include "model/settings_list.h"
#include "support/fifo_release.h"
#include "support/fixed_clock.h"
#include "support/small_file_system.h"
#include "support/temp_tree.h"
#include "support/test_wait.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testsupport::TempTree;
using testsupport::waitUntil;

namespace {

// Switches on `workflow`'s watch folder on `folder`, polled often and quick to settle.
void watchQuickly(BRVWorkflow& workflow, const std::string& folder) {
    corvella::KZWatchFolder::Setup& watch = workflow.watchFolder;
    watch.url = corvella::url(folder);
    watch.pollingInterval = 0.05;
    watch.modificationDateInterval = 0.1;
    watch.active = true;
}

// Each test starts from empty preferences.
class StoreTest : public ::testing::Test {
  protected:
    // Clearing at construction rather than at the end means leftovers of a test that crashed do
    // not count. It also runs before the constructor body of a derived fixture, so WideSearchTest
    // can store its list there. A folder that does not exist is no error for remove_all.
    StoreTest() { fs::remove_all(corvella::KZPrefsStorage().folderPath()); }

    static std::string stored(const char* key) {
        return corvella::KZPrefsStorage().getValueString(key, "<none>", false);
    }
    // The ASSERT inside leaves this helper and not the calling test: a failed sync is recorded as
    // a fatal failure, but the caller goes on with its next line. ASSERT macros need a function
    // returning void, so the helper returns nothing.
    static void storeList(const std::vector<BRVWorkflow>& list) {
        corvella::KZPrefsStorage prefs;
        prefs.setValueString(BRVStore::settingsListKey, encodeSettingsList(list), false);
        ASSERT_EQ(prefs.sync(), corvella::KZPrefsStorage::Synced::written);
    }
    // Text that does not decode gives an empty list instead of an error, so a test has to know
    // that a list was saved, or check the size, before it indexes the result.
    static std::vector<BRVWorkflow> storedList() {
        return decodeSettingsList(stored(BRVStore::settingsListKey))
            .value_or(std::vector<BRVWorkflow>{});
    }

    // Owned by the fixture, so it is destroyed after the stores, which are locals of the test
    // bodies. GoogleTest builds a new fixture for each test, which gives each test its own tree.
    TempTree tree;
};

// Records the alerts raised while it lives and answers each question with `choice`.
class AlertRecorder {
  public:
    // The presenters are static, one of each for the process, so recorders must not overlap: a
    // second one would take over the alerts of the first, and whichever died first would clear the
    // presenters for both.
    explicit AlertRecorder(corvella::KZAlert::Choice choice) {
        corvella::KZAlert::setPresenter(
            [this](const std::string& message, const std::string& info) {
                alerts.push_back(message + ": " + info);
            });
        corvella::KZAlert::setConfirmationPresenter(
            [this, choice](const corvella::KZAlert::Confirmation& question,
                           const corvella::KZAlert::Answer& answer) {
                questions.push_back(question.message + ": " + question.informativeText + " [" +
                                    question.goButton + "|" + question.cancelButton + "]");
                // The answer is given before the presenter returns, with the question already
                // recorded. Whatever the answer sets off therefore finds the question in the list.
                answer(choice);
            });
    }
    // Both lambdas hold a pointer to this object, so they must be gone before it is. Tests declare
    // the recorder ahead of the store for the same reason: locals die in reverse order, and an
    // alert raised while the store closes still finds a living recorder.
    ~AlertRecorder() {
        corvella::KZAlert::setPresenter({});
        corvella::KZAlert::setConfirmationPresenter({});
    }
    // A copy would receive no alerts, because the presenters point at the first object, and its
    // destructor would clear them while the first is still in use.
    AlertRecorder(const AlertRecorder&) = delete;
    AlertRecorder& operator=(const AlertRecorder&) = delete;

    std::vector<std::string> alerts;
    std::vector<std::string> questions;
};

// Lets every batch request made so far come to its decision on the main thread: the dropped
// folders expanded, then the posted main-thread half run (and any answer it queued).
void settleRequests() {
    // The pool is drained first because its tasks post the events that are sent next. The second
    // round covers what those events started or posted in turn, such as the answer to a question.
    // A chain with one more hop would need one more round. It has to run on the main thread, since
    // sendPostedEvents delivers to objects of the calling thread.
    for (int round = 0; round < 2; ++round) {
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::sendPostedEvents();
    }
}

TEST_F(StoreTest, FirstStartAndFirstSave) {
    BRVStore store;
    EXPECT_TRUE(store.settingsList().empty());
    EXPECT_EQ(store.selectedSettingsId(), std::optional<std::string>(""));
    EXPECT_FALSE(store.showHidden());

    EXPECT_TRUE(store.save());
    EXPECT_EQ(stored(BRVStore::settingsListKey), "[]");
    EXPECT_EQ(stored(BRVStore::selectedSettingsIdKey), "");
    EXPECT_FALSE(corvella::KZPrefsStorage().getValueBool(BRVStore::showHiddenKey, true));
}

TEST_F(StoreTest, StoredListLoadsInOrderEachWithItsPoller) {
    storeList({BRVWorkflow("First"), BRVWorkflow("Second")});
    BRVStore store({}, BRVStore::Watching::on);
    ASSERT_EQ(store.settingsList().size(), 2u);
    EXPECT_EQ(store.settingsList()[0].name, "First");
    EXPECT_EQ(store.settingsList()[1].name, "Second");
    for (const BRVWorkflow& workflow : store.settingsList()) {
        const corvella::KZWatchFolder* poller = store.watchFolderPoller(workflow.id);
        ASSERT_NE(poller, nullptr);
        EXPECT_EQ(poller->setup(), workflow.watchFolder);
        EXPECT_FALSE(workflow.performing.performing);
    }
}

TEST_F(StoreTest, AddWorkflowAppendsSavesAndSelects) {
    BRVStore store({}, BRVStore::Watching::on);
    EXPECT_TRUE(store.addWorkflow("One").saved);
    const BRVStore::SavedChange added = store.addWorkflow("Two");
    EXPECT_TRUE(added.saved);
    ASSERT_EQ(store.settingsList().size(), 2u);
    EXPECT_EQ(store.settingsList().back().name, "Two");
    EXPECT_EQ(store.selectedSettingsId(), added.workflowId);
    EXPECT_NE(store.watchFolderPoller(added.workflowId), nullptr);
    const auto saved = storedList();
    ASSERT_EQ(saved.size(), 2u);
    EXPECT_EQ(saved[1].id, added.workflowId);
}

TEST_F(StoreTest, VisibleListFollowsShowHidden) {
    BRVWorkflow a("A"), b("B"), c("C");
    // The hidden workflow sits in the middle so that the last check also covers order: once shown,
    // B has to return between A and C, not at the end.
    b.hidden = true;
    storeList({a, b, c});
    BRVStore store;
    auto names = [](const std::vector<BRVWorkflow>& list) {
        std::vector<std::string> result;
        for (const auto& w : list) {
            result.push_back(w.name);
        }
        return result;
    };
    EXPECT_EQ(names(store.visibleSettingsList()), (std::vector<std::string>{"A", "C"}));
    store.setShowHidden(true);
    EXPECT_EQ(names(store.visibleSettingsList()), (std::vector<std::string>{"A", "B", "C"}));
}

TEST_F(StoreTest, EnabledFollowsTheSearchFolder) {
    BRVWorkflow withFolder("Folder");
    withFolder.searchFolder = tree.mkdir("search");
    BRVWorkflow withoutFolder("Empty");
    storeList({withFolder, withoutFolder});
    BRVStore store;
    // Read before any refreshEnabled() call, so the state is worked out when the store loads its
    // list.
    EXPECT_TRUE(store.settingsList()[0].enabled);
    EXPECT_FALSE(store.settingsList()[1].enabled);  // an empty path is no folder

    fs::remove_all(tree.path("search"));
    store.refreshEnabled();
    EXPECT_FALSE(store.settingsList()[0].enabled);
    tree.mkdir("search");
    // Attached after the first refresh, so the count covers just the second one, where a single
    // workflow goes from disabled to enabled and one signal is expected.
    QSignalSpy changed(&store, &BRVStore::settingsListChanged);
    store.refreshEnabled();
    EXPECT_TRUE(store.settingsList()[0].enabled);
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(StoreTest, TotalsAddUpAndSaveOnlyForAKnownWorkflow) {
    BRVWorkflow workflow("Counted");
    workflow.stats = {10, 5000};
    storeList({workflow});
    BRVStore store;

    // Totals are added, not set: 10 + 3 = 13 files and 5000 + 1000 = 6000 bytes. The test waits
    // for the sum because it does not count on the change being made when the call returns. The
    // stored count then shows that the report also saved.
    store.notifyTotals(workflow.id, 3, 1000);
    ASSERT_TRUE(waitUntil([&] { return store.settingsList()[0].stats.filesCount == 13; }));
    EXPECT_EQ(store.settingsList()[0].stats.totalSize, 6000);
    EXPECT_EQ(storedList()[0].stats.filesCount, 13);

    // The rename serves as a marker. updateWorkflow changes the list in memory without saving, so
    // if the report for the unknown id below caused a save, the stored name would no longer be
    // "Counted".
    store.updateWorkflow(workflow.id, [](BRVWorkflow& w) { w.name = "Renamed, not saved"; });
    QSignalSpy ended(&store, &BRVStore::batchEnded);
    // An unknown id changes no totals, yet batchEnded is still emitted, which gives the test a
    // definite moment after which to check that nothing was saved.
    store.notifyTotals("no such workflow", 3, 1000);
    ASSERT_TRUE(waitUntil([&] { return ended.count() == 1; }));
    EXPECT_EQ(store.settingsList()[0].stats.filesCount, 13);
    EXPECT_EQ(storedList()[0].name, "Counted");
}

TEST_F(StoreTest, ReportsChangeThePerformingState) {
    BRVWorkflow workflow("Live");
    storeList({workflow});
    BRVStore store;
    store.updateWorkflow(workflow.id, [](BRVWorkflow& w) { w.performing.performing = true; });
    // The percentage is as told (0 without a value); what the bars show only moves forward
    // within a batch (the status after them tells that they were taken in).
    const auto shown = [&] {
        const auto& performing = store.settingsList()[0].performing;
        return std::pair{performing.percentage, performing.progressShown};
    };
    store.notifyProgress(workflow.id, 0.7);
    store.notifyProgress(workflow.id, std::nullopt);
    store.notifyStatus(workflow.id, "Zipping", "");
    ASSERT_TRUE(waitUntil([&] { return store.settingsList()[0].performing.phase == "Zipping"; }));
    EXPECT_EQ(shown(), std::pair(0.0, 0.7));
    store.notifyProgress(workflow.id, 0.03);
    store.notifyStatus(workflow.id, "Phase", "Sub");
    ASSERT_TRUE(waitUntil([&] { return store.settingsList()[0].performing.phase == "Phase"; }));
    EXPECT_EQ(shown(), std::pair(0.03, 0.7));
    store.notifyProgress(workflow.id, 0.9);
    ASSERT_TRUE(waitUntil([&] { return shown() == std::pair(0.9, 0.9); }));
    store.notifyFinished(workflow.id);
    ASSERT_TRUE(waitUntil([&] { return !store.settingsList()[0].performing.performing; }));
    const auto& performing = store.settingsList()[0].performing;
    EXPECT_EQ(performing.phase, "Phase");
    EXPECT_EQ(performing.subPhase, "Sub");
}

TEST_F(StoreTest, DelegateForAWorkflowAppliesEveryReportToIt) {
    BRVWorkflow workflow("Detail");
    storeList({workflow});
    BRVStore store;
    // The delegate is bound to one workflow and disregards the id passed with each report: neither
    // the empty id nor "some batch id" names a stored workflow, yet both reports have to land on
    // this one.
    const auto delegate = store.delegateForWorkflow(workflow.id);
    delegate->notifyStatus("", "Replacing:\nx.png", "[1 of 1, 1 copies]");
    delegate->notifyTotals("some batch id", 2, 20);
    ASSERT_TRUE(waitUntil([&] { return store.settingsList()[0].stats.filesCount == 2; }));
    EXPECT_EQ(store.settingsList()[0].performing.phase, "Replacing:\nx.png");
    EXPECT_EQ(storedList()[0].stats.totalSize, 20);
}

TEST_F(StoreTest, StartBatchRunsABatchAndAddsItsTotals) {
    BRVWorkflow workflow("Runner");
    workflow.searchFolder = tree.mkdir("search");
    workflow.preferences.backupOriginalFiles = false;
    tree.write("search/a/x.png", "old");
    storeList({workflow});
    BRVStore store;
    QSignalSpy ended(&store, &BRVStore::batchEnded);

    bool sawPerforming = false;
    // The performing state lasts only as long as the batch, so polling could miss it. The flag
    // latches: once a change signal finds the workflow performing, it stays true until the check.
    QObject::connect(&store, &BRVStore::settingsListChanged, [&] {
        sawPerforming = sawPerforming || store.settingsList()[0].performing.performing;
    });

    store.startBatch(
        {.workflowId = workflow.id, .urls = {corvella::url(tree.write("drop/x.png", "new!"))}});
    ASSERT_TRUE(waitUntil([&] { return ended.count() == 1; }));
    EXPECT_TRUE(sawPerforming);
    EXPECT_FALSE(store.settingsList()[0].performing.performing);
    EXPECT_EQ(tree.read("search/a/x.png"), "new!");
    EXPECT_EQ(store.settingsList()[0].stats.filesCount, 1);
    // The size counted is that of the file replaced, not of its replacement: "old" has 3 bytes,
    // "new!" has 4.
    EXPECT_EQ(store.settingsList()[0].stats.totalSize, 3);
    EXPECT_EQ(storedList()[0].stats.filesCount, 1);
}

// A batch of the store runs on the store's clock, tells its failures to the store's sink, and
// hands its engine and expanded paths to its starter before it runs.
TEST_F(StoreTest, StartBatchUsesTheStoresEnvironmentAndTellsItsStarter) {
    BRVWorkflow workflow("Stamped");
    workflow.searchFolder = tree.mkdir("search");
    tree.write("search/a/x.png", "old");
    // The destination already holds a file with the name of a dropped file that matches nothing in
    // the search tree. Copying that one there is the single failure the test expects.
    tree.write("dest/unmatched.txt", "taken");
    workflow.destFolderList = {{.destinationFolderUrl = corvella::url(tree.path("dest"))}};
    storeList({workflow});
    std::vector<std::string> failures;
    BRVStore store({.clock = testsupport::fixedNow,
                    .failureSink = [&](const std::string& line) { failures.push_back(line); }});
    QSignalSpy ended(&store, &BRVStore::batchEnded);

    struct Started {
        // Shared ownership keeps the engine readable after the batch has ended, when its id and
        // count are checked.
        std::shared_ptr<KZBrevand> engine;
        DroppedPaths dropped;
        bool performing = false;
    };
    std::vector<Started> started;
    tree.write("drop/pack/x.png", "new");
    const std::string unmatched = tree.write("drop/pack/unmatched.txt", "mine");
    store.startBatch(
        {.workflowId = workflow.id,
         .urls = {corvella::url(tree.path("drop/pack"))},
         .started = [&](const std::shared_ptr<KZBrevand>& engine, const DroppedPaths& dropped) {
             // The performing flag is read inside the callback because its value at that moment
             // matters: the workflow must already be marked as running when the starter is told.
             started.push_back({engine, dropped, store.settingsList()[0].performing.performing});
         }});
    ASSERT_TRUE(waitUntil([&] { return ended.count() == 1; }));

    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].engine->batchId(), workflow.id);
    EXPECT_TRUE(started[0].performing);
    EXPECT_EQ(started[0].dropped.folders, std::vector<std::string>{tree.path("drop/pack")});
    // Expected in name order, unmatched.txt before x.png, although x.png was written first. The
    // dropped folder was expanded into its files before the starter was called.
    EXPECT_EQ(started[0].dropped.files,
              (std::vector<std::string>{unmatched, tree.path("drop/pack/x.png")}));
    // Two files were dropped, but just x.png has a namesake under the search folder, so the count
    // is 1.
    EXPECT_EQ(started[0].engine->totalCount(), 1);
    // Backups were not switched off here, so this also covers the default. The folder name carries
    // the fixed clock's time, 2026-12-16 14:01:02, and the old file keeps its path relative to the
    // search folder, a/x.png.
    EXPECT_EQ(tree.read("search/Backup Files 20261216-140102/a/x.png"), "old");
    ASSERT_EQ(failures.size(), 1u);
    // Just the start of the line is compared, which leaves the rest of its wording free.
    EXPECT_TRUE(failures[0].starts_with("Could not copy " + unmatched)) << failures[0];
}

TEST_F(StoreTest, StartBatchCarriesTheBatchIdGiven) {
    BRVWorkflow workflow("Named");
    workflow.searchFolder = tree.mkdir("search");
    storeList({workflow});
    BRVStore store;
    QSignalSpy ended(&store, &BRVStore::batchEnded);
    std::string batchId;
    store.startBatch({.workflowId = workflow.id,
                      .urls = {corvella::url(tree.write("drop/x.png"))},
                      .batchId = "batch-7",
                      .started = [&](const std::shared_ptr<KZBrevand>& engine,
                                     const DroppedPaths&) { batchId = engine->batchId(); }});
    ASSERT_TRUE(waitUntil([&] { return ended.count() == 1; }));
    EXPECT_EQ(batchId, "batch-7");
    // The signal carries the workflow's id even when the batch has an id of its own. Without one,
    // the engine's batch id is the workflow id, as the test before this one shows.
    EXPECT_EQ(ended.front().front().toString().toStdString(), workflow.id);
}

// Two processes on one stored list (here two stores in one process): each save applies its own
// changes to what the other stored, and each takes in what the other stored.
TEST_F(StoreTest, TwoStoresOnOneStoredListKeepEachOthersChanges) {
    BRVWorkflow site("Site");
    BRVWorkflow gone("Gone");
    storeList({site, gone});
    BRVStore window;
    BRVStore watcher;
    const auto addStats = [](BRVStore& store, const std::string& id, std::int64_t files) {
        store.updateWorkflow(id, [&](BRVWorkflow& workflow) {
            workflow.stats.filesCount += files;
            workflow.stats.totalSize += 10 * files;
        });
        EXPECT_TRUE(store.save());
    };

    const BRVStore::SavedChange other = window.addWorkflow("Other");
    EXPECT_TRUE(other.saved);
    window.updateWorkflow(site.id, [](BRVWorkflow& workflow) { workflow.name = "Site here"; });
    std::vector<BRVWorkflow> kept = window.settingsList();
    kept.erase(kept.begin() + 1);  // "Gone"
    window.setSettingsList(kept);
    EXPECT_TRUE(window.save());
    // The watcher has not taken in the window's save yet: its own saves must not undo it.
    watcher.updateWorkflow(site.id, [](BRVWorkflow& workflow) { workflow.description = "d"; });
    addStats(watcher, site.id, 2);
    addStats(window, site.id, 3);

    const std::vector<BRVWorkflow> list = storedList();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].name, "Site here");
    EXPECT_EQ(list[0].description, "d");
    EXPECT_EQ(list[0].stats, (BRVWorkflow::Stats{.filesCount = 5, .totalSize = 50}));
    EXPECT_EQ(list[1].id, other.workflowId);
    for (BRVStore* store : {&window, &watcher}) {
        EXPECT_TRUE(waitUntil(
            [&] { return encodeSettingsList(store->settingsList()) == encodeSettingsList(list); }));
    }
}

// A save that keeps the same workflows keeps each record where it was, another process's
// changes taken in: a view holding one across a save (the detail view saves as it shows) reads
// the record, not freed memory.
TEST_F(StoreTest, ASaveKeepsTheRecordsItDoesNotAddOrRemove) {
    BRVWorkflow site("Site");
    storeList({site});
    BRVStore window;
    BRVStore other;
    other.updateWorkflow(site.id, [](BRVWorkflow& workflow) { workflow.description = "theirs"; });
    EXPECT_TRUE(other.save());
    const BRVWorkflow* held = window.workflow(site.id);
    window.updateWorkflow(site.id, [](BRVWorkflow& workflow) { workflow.favorite = true; });
    EXPECT_TRUE(window.save());
    EXPECT_EQ(window.workflow(site.id), held);
    EXPECT_EQ(held->description, "theirs");
    EXPECT_TRUE(held->favorite);
}

// A stored value the store cannot read stays as stored while nobody changes it; the first save
// that replaces one keeps the stored list beside the preferences and says so, once.
TEST_F(StoreTest, UnreadValuesStayUntilReplacedAndAreKeptThen) {
    BRVWorkflow workflow("Site");
    {
        corvella::KZPrefsStorage prefs;
        QJsonArray list =
            QJsonDocument::fromJson(QByteArray::fromStdString(encodeSettingsList({workflow})))
                .array();
        QJsonObject object = list[0].toObject();
        object.insert("destFolderList", QJsonArray{5});
        object.insert("stats", QJsonObject{{"filesCount", 1e300}, {"totalSize", 1}});
        list[0] = object;
        prefs.setValueString(BRVStore::settingsListKey,
                             QJsonDocument(list).toJson(QJsonDocument::Compact).toStdString());
        ASSERT_EQ(prefs.sync(), corvella::KZPrefsStorage::Synced::written);
    }
    const auto storedValue = [](const char* key) {
        return QJsonDocument::fromJson(QByteArray::fromStdString(stored(BRVStore::settingsListKey)))
            .array()[0]
            .toObject()
            .value(key);
    };
    AlertRecorder recorder(corvella::KZAlert::Choice::go);
    BRVStore store({.clock = testsupport::fixedNow});
    testing::internal::CaptureStderr();
    store.updateWorkflow(workflow.id, [](BRVWorkflow& w) { w.name = "Site 2"; });
    EXPECT_TRUE(store.save());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(storedValue("destFolderList"), QJsonArray{5});
    EXPECT_TRUE(recorder.alerts.empty());

    testing::internal::CaptureStderr();
    for (int save = 0; save < 2; ++save) {
        store.updateWorkflow(workflow.id, [](BRVWorkflow& w) {
            w.destFolderList.push_back(*BRVDestFolder::fromJson(QJsonObject{}));
            w.stats.filesCount += 1;
        });
        EXPECT_TRUE(store.save());
    }
    const std::string kept =
        corvella::KZPrefsStorage().folderPath() + "/settingsList-replaced-20261216-140102.json";
    const std::string message =
        "The stored workflows held values Brevand could not read (destFolderList of \"Site 2\", "
        "stats of \"Site 2\"); they are now replaced by your changes. The list as it was stored "
        "is kept in " +
        kept + ".";
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Brevand: " + message + "\n");
    EXPECT_EQ(recorder.alerts, std::vector<std::string>{"Stored Values Kept: " + message});
    EXPECT_EQ(storedValue("destFolderList").toArray().size(), 2);
    QFile file(QString::fromStdString(kept));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QJsonDocument::fromJson(file.readAll()).array()[0].toObject().value("destFolderList"),
              QJsonArray{5});
}

// A line of the preferences file that is no setting: the save says it was left out, not that
// nothing was written.
TEST_F(StoreTest, AStrayLineInThePreferencesIsToldForWhatItIs) {
    const std::string file = corvella::KZPrefsStorage().filePath();
    fs::create_directories(fs::path(file).parent_path());
    std::ofstream(file) << "a stray line\n[General]\n";
    BRVStore store;
    EXPECT_TRUE(store.addWorkflow("Kept").saved);
    testing::internal::CaptureStderr();
    EXPECT_TRUE(store.save());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(storedList().size(), 1u);
}

TEST_F(StoreTest, UnknownWorkflowStartsNothing) {
    BRVStore store;
    EXPECT_TRUE(store.addWorkflow("Only").saved);
    QSignalSpy ended(&store, &BRVStore::batchEnded);
    bool started = false;
    store.startBatch({.workflowId = "no such id",
                      .urls = {corvella::url(tree.write("drop/x.png"))},
                      .started = [&](const auto&, const auto&) { started = true; }});
    testsupport::keepRunning(300ms);
    EXPECT_EQ(ended.count(), 0);
    EXPECT_FALSE(started);
    EXPECT_FALSE(store.settingsList()[0].performing.performing);
}

TEST_F(StoreTest, WorkflowRemovedDuringItsBatch) {
    BRVWorkflow workflow("Removed");
    workflow.searchFolder = tree.mkdir("search");
    tree.write("search/x.png", "old");
    storeList({workflow, BRVWorkflow("Other")});
    BRVStore store;
    // Holds the batch at its first report until the workflow has been removed.
    struct Gate : KZBrevandDelegate {
        std::promise<void> reached;
        std::promise<void> open;
        // Built from the promise above it. Members are initialised in declaration order, so this
        // one has to stay after open.
        std::shared_future<void> opened = open.get_future().share();
        std::once_flag first;
        void notifyStatus(const std::string&, const std::string&, const std::string&) override {
            // Later status reports pass straight through. Without call_once, a second report would
            // set the promise again, which throws.
            std::call_once(first, [&] {
                reached.set_value();
                // Blocks the thread that makes the report while the main thread goes on. This
                // works only because the batch reports from a different thread than the one that
                // opens the gate.
                opened.wait();
            });
        }
        void notifyProgress(const std::string&, std::optional<double>) override {}
        void notifyFinished(const std::string&) override {}
        void notifyTotals(const std::string&, std::int64_t, std::int64_t) override {}
    };
    auto gate = std::make_shared<Gate>();
    // Taken before the batch starts, and once, since a promise hands out its future a single time.
    auto reached = gate->reached.get_future();
    store.setReportListener(gate);
    QSignalSpy ended(&store, &BRVStore::batchEnded);
    store.startBatch(
        {.workflowId = workflow.id, .urls = {corvella::url(tree.write("drop/x.png", "new"))}});
    // Asks with a zero timeout instead of blocking on the future, so waitUntil can keep the main
    // thread going while the batch gets under way.
    ASSERT_TRUE(waitUntil([&] { return reached.wait_for(0s) == std::future_status::ready; }));
    // Drops the workflow while its batch is held at the gate. Opening the gate before this call
    // would let the batch finish with its workflow still listed.
    store.setSettingsList({store.settingsList()[1]});
    gate->open.set_value();
    ASSERT_TRUE(waitUntil([&] { return ended.count() == 1; }));
    ASSERT_EQ(store.settingsList().size(), 1u);
    EXPECT_EQ(store.settingsList()[0].name, "Other");
    // Other has moved to index 0, where the removed workflow was. Its count must stay 0, which
    // shows that totals are matched by id and not by position.
    EXPECT_EQ(store.settingsList()[0].stats.filesCount, 0);
}

TEST_F(StoreTest, WatchFolderArrivalsRunOneBatchEach) {
    BRVWorkflow workflow("Watched");
    workflow.searchFolder = tree.mkdir("search");
    workflow.preferences.backupOriginalFiles = false;
    tree.write("search/a/x.png", "old");
    tree.write("search/b/y.png", "old");
    tree.write("watch/present.png", "ignored at launch");
    watchQuickly(workflow, tree.mkdir("watch"));
    storeList({workflow});

    testing::internal::CaptureStdout();
    BRVStore store({}, BRVStore::Watching::on);
    const std::string watchedNow = store.settingsList()[0].id;
    QSignalSpy ended(&store, &BRVStore::batchEnded);
    testsupport::keepRunning(200ms);
    tree.write("watch/x.png", "new x");
    tree.write("watch/y.png", "new y");
    const bool done = waitUntil([&] { return ended.count() == 2; }, 10s);
    const std::string output = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(done) << output;

    EXPECT_NE(output.find("watchFolderNewFile: x.png\n"), std::string::npos);
    EXPECT_NE(output.find("watchFolderNewFile: y.png\n"), std::string::npos);
    EXPECT_EQ(output.find("present.png"), std::string::npos);
    EXPECT_EQ(tree.read("search/a/x.png"), "new x");
    EXPECT_EQ(tree.read("search/b/y.png"), "new y");
    EXPECT_EQ(store.settingsList()[0].stats.filesCount, 2);
    EXPECT_EQ(watchedNow, workflow.id);
}

// A watch folder's batch leaves the matches that already hold the arrival's bytes as they are,
// as "Leave Identical Files" asks: only the other match is written and counted.
TEST_F(StoreTest, WatchFolderBatchesLeaveIdenticalFilesAlone) {
    BRVWorkflow workflow("Watched");
    workflow.searchFolder = tree.mkdir("search");
    workflow.preferences.skipIdentical = true;
    tree.write("search/a/x.png", "new x");
    tree.write("search/b/x.png", "old x");
    watchQuickly(workflow, tree.mkdir("watch"));
    storeList({workflow});
    const auto before = corvella::fu_fileFacts(tree.path("search/a/x.png"));
    ASSERT_TRUE(before);

    testing::internal::CaptureStdout();
    BRVStore store({}, BRVStore::Watching::on);
    QSignalSpy ended(&store, &BRVStore::batchEnded);
    testsupport::keepRunning(200ms);
    tree.write("watch/x.png", "new x");
    const bool done = waitUntil([&] { return ended.count() == 1; }, 10s);
    const std::string output = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(done) << output;

    EXPECT_EQ(corvella::fu_fileFacts(tree.path("search/a/x.png")), before);
    EXPECT_EQ(tree.read("search/b/x.png"), "new x");
    EXPECT_EQ(store.settingsList()[0].stats.filesCount, 1);
    EXPECT_EQ(store.settingsList()[0].stats.totalSize, 5);
}

// A file whose writer stalls for longer than the watch folder's settle time is taken for whole and
// runs the workflow; its writer going on while that batch runs (here while the backup is zipped)
// keeps it from being used up. Once it has settled again, whole, the next batch uses it.
TEST_F(StoreTest, AWatchedFileStillBeingWrittenIsNeverUsedUp) {
    BRVWorkflow workflow("Watched");
    workflow.searchFolder = tree.mkdir("search");
    workflow.preferences.backupOriginalFiles = true;
    workflow.preferences.zipBackup = true;
    workflow.preferences.usedFilePolicy = BRVWorkflow::UsedFilePolicy::deleteFile;
    tree.write("search/a/g.bin", "original");
    watchQuickly(workflow, tree.mkdir("watch"));
    storeList({workflow});

    const std::string growing = tree.path("watch/g.bin");
    BatchEnvironment environment;
    std::vector<std::string> failures;
    environment.failureSink = [&failures](const std::string& line) { failures.push_back(line); };
    environment.journalFolder = tree.path("journal");
    auto writtenOn = std::make_shared<std::atomic<bool>>(false);
    environment.zipper = [growing, writtenOn, zipper = environment.zipper](
                             const std::vector<corvella::ZipEntry>& entries,
                             const std::string& zipPath,
                             const corvella::Pakkon::Progress& progress) {
        if (!writtenOn->exchange(true)) {
            std::ofstream(growing, std::ios::app) << " and the rest";
        }
        return zipper(entries, zipPath, progress);
    };
    testing::internal::CaptureStdout();
    BRVStore store(environment, BRVStore::Watching::on);
    QSignalSpy ended(&store, &BRVStore::batchEnded);
    testsupport::keepRunning(200ms);
    tree.write("watch/g.bin", "the first part");  // then the writer stalls
    const bool done = waitUntil([&] { return ended.count() == 2; }, 10s);
    const std::string output = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(done) << output;

    EXPECT_EQ(failures, std::vector<std::string>{
                            "Left the dropped file " + growing +
                            " where it is: it changed while the batch used it (is it still "
                            "being written?)"});
    EXPECT_EQ(tree.read("search/a/g.bin"), "the first part and the rest");
    EXPECT_FALSE(fs::exists(growing));
}

// A workflow with no folder to search never runs: a drop is refused with the alert "Warning",
// and a watch folder's files start nothing and say so once.
TEST_F(StoreTest, AWorkflowWithNoFolderToSearchNeverRuns) {
    // Covers the two ways of having no folder to search: none chosen, and a path that does not
    // exist. Each has its own reason text.
    const struct {
        std::string searchFolder;
        std::string why;
    } rows[] = {
        {"", "The workflow \"W\" has no search folder yet: choose one first"},
        {tree.path("gone"),
         "The search folder " + tree.path("gone") + " of \"W\" is not a folder here"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.searchFolder);
        BRVWorkflow workflow("W");
        workflow.searchFolder = row.searchFolder;
        storeList({workflow});
        AlertRecorder recorder(corvella::KZAlert::Choice::go);
        BRVStore store;
        bool started = false;
        store.startBatch({.workflowId = workflow.id,
                          .urls = {corvella::url(tree.write("drop/x.png"))},
                          .started = [&](const auto&, const auto&) { started = true; }});
        testing::internal::CaptureStdout();
        store.watchFolderNewFile(workflow.id, corvella::url(tree.write("watch/x.png")));
        // The second file is there for the "once": two arrivals in one store must lead to one
        // watch folder alert. Each row builds a new store, so the next row expects the alert
        // again.
        store.watchFolderNewFile(workflow.id, corvella::url(tree.write("watch/y.png")));
        settleRequests();
        testing::internal::GetCapturedStdout();
        EXPECT_FALSE(started);
        // Drops and watch-folder files come to their decision in no fixed order.
        std::sort(recorder.alerts.begin(), recorder.alerts.end());
        // The drop's alert is the bare reason. The watch folder's alert wraps the same reason in a
        // sentence and adds the full stop, which the row text therefore leaves out.
        EXPECT_EQ(recorder.alerts,
                  (std::vector<std::string>{"Warning: " + row.why,
                                            "Watch Folder Not Run: New files in the watch folder "
                                            "of \"W\" start no batch. " +
                                                row.why + "."}));
        EXPECT_FALSE(store.settingsList()[0].performing.performing);
    }
}

// Makes `workflow`'s watch folder watch `folder` and every subfolder, listing it every 0.05 s and
// taking a file as settled as soon as a second listing shows it unchanged.
void watchAtOnce(BRVWorkflow& workflow, const std::string& folder) {
    workflow.watchFolder = {.url = corvella::url(folder),
                            .pollingInterval = 0.05,
                            .searchInSubfolders = true,
                            .modificationDateInterval = 0,
                            .active = true};
}

// Whether the watch folder of the store's workflow `id` (its only one by default) ends `count`
// more polls before the deadline: what it has not reported by then, it has not taken for a new
// file.
bool waitForPolls(const BRVStore& store, std::uint64_t count, std::string id = {}) {
    if (id.empty()) {
        id = store.settingsList()[0].id;
    }
    const corvella::KZWatchFolder* watch = store.watchFolderPoller(id);
    if (watch == nullptr) {
        ADD_FAILURE() << "no poller for " << id;
        return false;
    }
    const std::uint64_t start = watch->pollCount();
    return waitUntil([&] { return watch->pollCount() >= start + count; });
}

// A store that watches the stored workflows' folders, keeping every failure it tells.
struct WatchingStore {
    std::vector<std::string> failures;
    BRVStore store{{.clock = testsupport::fixedNow,
                    .failureSink = [this](const std::string& line) { failures.push_back(line); }},
                   BRVStore::Watching::on};
};

// One file arrives in a watch folder with a store running; its batch ends and the folder is
// listed three more times, so that anything the batch put there would have settled and been
// reported by then. Returns what the store printed meanwhile.
std::string oneArrival(BRVStore& store, const std::function<void()>& arrive) {
    QSignalSpy ended(&store, &BRVStore::batchEnded);
    testing::internal::CaptureStdout();
    // One finished listing before the arrival makes sure the file is new to a running watch folder
    // and not one it found at launch.
    const bool started = waitForPolls(store, 1);
    arrive();
    // Each wait is skipped once an earlier one has failed, so a failure does not add further
    // timeouts, and the capture below is ended on each path.
    const bool ran = started && waitUntil([&] { return ended.count() == 1; }, 10s);
    const bool watchedOn = ran && waitForPolls(store, 3);
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(watchedOn) << output;
    // Checked again after the extra polls: a second batch that has ended by now would make it 2.
    EXPECT_EQ(ended.count(), 1);
    return output;
}

// The used file goes into a stamped subfolder of the watch folder it arrived in: that is no new
// file there, so one arrival runs one batch and the subfolder holds it once.
TEST_F(StoreTest, AWatchFolderNeverRunsOnWhatItsBatchFiledAway) {
    BRVWorkflow workflow("Filed");
    workflow.searchFolder = tree.mkdir("search");
    workflow.preferences.backupOriginalFiles = false;
    workflow.preferences.usedFilePolicy = BRVWorkflow::UsedFilePolicy::putInSubfolder;
    tree.write("search/a/x.png", "old");
    watchAtOnce(workflow, tree.mkdir("watch"));
    storeList({workflow});
    WatchingStore watching;

    const std::string output =
        oneArrival(watching.store, [&] { tree.write("watch/x.png", "new"); });

    EXPECT_EQ(output, "watchFolderNewFile: x.png\n");
    EXPECT_EQ(tree.read("search/a/x.png"), "new");
    EXPECT_EQ(tree.read("watch/Replaced Files/16Dec26_140102/x.png"), "new");
    EXPECT_FALSE(tree.exists("watch/x.png"));
    EXPECT_FALSE(tree.exists("watch/Replaced Files/16Dec26_140102/Replaced Files"));
    EXPECT_TRUE(watching.failures.empty()) << watching.failures.front();
}

// A watch folder over the whole search tree, two same-named files in it: the arrival replaces
// both, backed up and zipped beside them, and nothing the batch wrote there (the replaced files,
// the zip, the backup folder on its way) is a new file to the watch folder.
TEST_F(StoreTest, AWatchFolderOverTheSearchTreeRunsOncePerArrival) {
    BRVWorkflow workflow("Inside");
    workflow.searchFolder = tree.mkdir("search");
    workflow.preferences.zipBackup = true;
    tree.write("search/a/x.png", "old a");
    tree.write("search/b/x.png", "old b");
    watchAtOnce(workflow, tree.path("search"));
    storeList({workflow});
    WatchingStore watching;

    const std::string output =
        oneArrival(watching.store, [&] { tree.write("search/x.png", "new"); });

    EXPECT_EQ(output, "watchFolderNewFile: x.png\n");
    EXPECT_EQ(tree.read("search/a/x.png"), "new");
    EXPECT_EQ(tree.read("search/b/x.png"), "new");
    EXPECT_EQ(tree.read("search/x.png"), "new");
    EXPECT_TRUE(tree.exists("search/Backup Files_20261216-140102.zip"));
    EXPECT_EQ(watching.store.settingsList()[0].stats.filesCount, 2);
    EXPECT_TRUE(watching.failures.empty()) << watching.failures.front();
}

// A watched workflow that ignores case, as stored: an arriving Logo.PNG replaces its tree's
// logo.png and LOGO.png, and nothing of another name.
TEST_F(StoreTest, AWatchFolderBatchIgnoresCaseWhenItsWorkflowDoes) {
    BRVWorkflow workflow("Cases");
    workflow.searchFolder = tree.mkdir("search");
    workflow.preferences.backupOriginalFiles = false;
    workflow.preferences.ignoreNameCase = true;
    tree.write("search/a/logo.png", "old");
    tree.write("search/b/LOGO.png", "old");
    tree.write("search/c/logo.jpg", "old");
    watchAtOnce(workflow, tree.mkdir("watch"));
    storeList({workflow});
    WatchingStore watching;

    const std::string output =
        oneArrival(watching.store, [&] { tree.write("watch/Logo.PNG", "new"); });

    EXPECT_EQ(output, "watchFolderNewFile: Logo.PNG\n");
    EXPECT_EQ(tree.read("search/a/logo.png"), "new");
    EXPECT_EQ(tree.read("search/b/LOGO.png"), "new");
    EXPECT_EQ(tree.read("search/c/logo.jpg"), "old");
    EXPECT_EQ(watching.store.settingsList()[0].stats.filesCount, 2);
    EXPECT_TRUE(watching.failures.empty()) << watching.failures.front();
}

// A watched workflow's exclusions and "Only Replace Older Files", as stored: an arriving x.png
// replaces only the older match outside the excluded folder, and the batch says what it left.
TEST_F(StoreTest, AWatchFolderBatchKeepsToExclusionsAndOlderFiles) {
    BRVWorkflow workflow("Kept");
    workflow.searchFolder = tree.mkdir("search");
    workflow.preferences.backupOriginalFiles = false;
    workflow.preferences.excludePatterns = {"node_modules"};
    workflow.preferences.onlyOlder = true;
    tree.write("search/a/x.png", "old");
    tree.write("search/node_modules/x.png", "old");
    std::filesystem::last_write_time(tree.write("search/b/x.png", "newer"),
                                     std::filesystem::file_time_type::clock::now() + 24h);
    watchAtOnce(workflow, tree.mkdir("watch"));
    storeList({workflow});
    WatchingStore watching;

    const std::string output =
        oneArrival(watching.store, [&] { tree.write("watch/x.png", "new"); });

    EXPECT_EQ(output, "watchFolderNewFile: x.png\n");
    EXPECT_EQ(tree.read("search/a/x.png"), "new");
    EXPECT_EQ(tree.read("search/node_modules/x.png"), "old");
    EXPECT_EQ(tree.read("search/b/x.png"), "newer");
    EXPECT_EQ(watching.store.settingsList()[0].stats.filesCount, 1);
    EXPECT_TRUE(watching.failures.empty()) << watching.failures.front();
}

// Only a store made to watch polls. Beside one that does not, holding the same workflow, an
// arrival is reported once and runs one batch, of the watching store; the other has no poller.
TEST_F(StoreTest, AStoreMadeNotToWatchPollsNothing) {
    BRVWorkflow workflow("Watched");
    workflow.searchFolder = tree.mkdir("search");
    workflow.preferences.backupOriginalFiles = false;
    tree.write("search/a/x.png", "old");
    watchAtOnce(workflow, tree.mkdir("watch"));
    storeList({workflow});
    const BRVStore quiet({.clock = testsupport::fixedNow});
    BRVStore watching({.clock = testsupport::fixedNow}, BRVStore::Watching::on);
    QSignalSpy quietEnded(&quiet, &BRVStore::batchEnded);

    const std::string output = oneArrival(watching, [&] { tree.write("watch/x.png", "new"); });

    EXPECT_EQ(output, "watchFolderNewFile: x.png\n");
    EXPECT_EQ(tree.read("search/a/x.png"), "new");
    EXPECT_EQ(quiet.watchFolderPoller(workflow.id), nullptr);
    EXPECT_EQ(quietEnded.count(), 0);
}

// The poller of a workflow follows its watch-folder settings however they change (an edit through
// the store, a save of another process taken in) and stays the same poller, so a folder whose
// settings did not change goes on watching as it was. A duplicate gets a poller of its own,
// switched off.
TEST_F(StoreTest, ThePollerOfAWorkflowFollowsItsWatchSettings) {
    BRVStore store({.clock = testsupport::fixedNow}, BRVStore::Watching::on);
    const std::string id = store.addWorkflow("Watched").workflowId;
    const corvella::KZWatchFolder* poller = store.watchFolderPoller(id);
    ASSERT_NE(poller, nullptr);
    EXPECT_EQ(poller->setup(), corvella::KZWatchFolder::Setup{});

    const corvella::KZWatchFolder::Setup wanted{.url = corvella::url(tree.mkdir("watch")),
                                                .pollingInterval = 0.05,
                                                .modificationDateInterval = 0,
                                                .active = true};
    ASSERT_TRUE(
        store.editWorkflow(id, [&](BRVWorkflow& workflow) { workflow.watchFolder = wanted; })
            .saved);
    EXPECT_EQ(store.watchFolderPoller(id), poller);
    EXPECT_EQ(poller->setup(), wanted);
    EXPECT_TRUE(waitForPolls(store, 2, id));

    ASSERT_TRUE(store.renameWorkflow(id, "Renamed").saved);
    EXPECT_EQ(store.watchFolderPoller(id), poller);
    EXPECT_EQ(poller->setup(), wanted);

    BRVStore other({.clock = testsupport::fixedNow});
    ASSERT_TRUE(other
                    .editWorkflow(id,
                                  [](BRVWorkflow& workflow) {
                                      workflow.watchFolder.searchInSubfolders = true;
                                      workflow.watchFolder.active = false;
                                  })
                    .saved);
    store.reload();
    EXPECT_EQ(store.watchFolderPoller(id), poller);
    EXPECT_TRUE(poller->setup().searchInSubfolders);
    EXPECT_FALSE(poller->setup().active);

    const BRVStore::SavedChange copy = store.duplicateWorkflow(id);
    ASSERT_TRUE(copy.saved);
    const corvella::KZWatchFolder* copyPoller = store.watchFolderPoller(copy.workflowId);
    ASSERT_NE(copyPoller, nullptr);
    EXPECT_NE(copyPoller, poller);
    EXPECT_EQ(copyPoller->setup(), store.workflow(copy.workflowId)->watchFolder);
    EXPECT_EQ(store.watchFolderPoller(id), poller);
}

// A workflow removed takes its poller with it: a file arriving in its folder is no longer
// reported, while the folder of the workflow left still is.
TEST_F(StoreTest, RemovingAWorkflowStopsWatchingItsFolder) {
    BRVWorkflow gone("Gone");
    BRVWorkflow kept("Kept");
    for (BRVWorkflow* workflow : {&gone, &kept}) {
        workflow->searchFolder = tree.mkdir("search");
        workflow->preferences.backupOriginalFiles = false;
    }
    tree.write("search/a/y.png", "old");
    watchAtOnce(gone, tree.mkdir("watch-gone"));
    watchAtOnce(kept, tree.mkdir("watch-kept"));
    storeList({gone, kept});
    BRVStore store({.clock = testsupport::fixedNow}, BRVStore::Watching::on);
    ASSERT_NE(store.watchFolderPoller(gone.id), nullptr);

    ASSERT_TRUE(store.removeWorkflow(gone.id).saved);
    EXPECT_EQ(store.watchFolderPoller(gone.id), nullptr);
    QSignalSpy ended(&store, &BRVStore::batchEnded);
    testing::internal::CaptureStdout();
    const bool started = waitForPolls(store, 1, kept.id);
    tree.write("watch-gone/x.png", "new");
    tree.write("watch-kept/y.png", "new");
    const bool ran = started && waitUntil([&] { return ended.count() == 1; }, 10s);
    const bool watchedOn = ran && waitForPolls(store, 3, kept.id);
    const std::string output = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(watchedOn) << output;

    EXPECT_EQ(output, "watchFolderNewFile: y.png\n");
    EXPECT_EQ(tree.read("search/a/y.png"), "new");
    EXPECT_EQ(ended.count(), 1);
}

// A workflow searching the whole home folder of the test program, with one match in it, removed
// again at the end.
class WideSearchTest : public StoreTest {
  protected:
    // The base constructor has already emptied the preferences, so the list stored here is what a
    // test's store will load. The search folder is the home folder itself, while the match lies
    // two levels down.
    WideSearchTest() {
        match = home + "/brevand-wide-search/a/x.png";
        fs::create_directories(fs::path(match).parent_path());
        writeMatch();
        workflow.searchFolder = home;
        workflow.preferences.backupOriginalFiles = false;
        storeList({workflow});
    }
    // Removes just the folder made by the constructor and leaves the rest of the home folder
    // alone.
    ~WideSearchTest() override { fs::remove_all(home + "/brevand-wide-search"); }

    void writeMatch() const { std::ofstream(match) << "old"; }
    // A file that cannot be opened gives an empty string, which is neither "old" nor "new", so the
    // comparison in the test fails instead of passing by accident.
    std::string matchText() const {
        QFile file(QString::fromStdString(match));
        return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
    }

    // Has to stay above why, whose initialiser uses it.
    const std::string home = QDir::homePath().toStdString();
    const std::string why = "The search folder " + home +
                            " is your home folder: files named like the dropped ones are "
                            "overwritten anywhere in it.";
    std::string match;
    BRVWorkflow workflow{"Home"};
};

TEST_F(WideSearchTest, BatchStartsOnlyOnceTheUserSaysSo) {
    using Choice = corvella::KZAlert::Choice;
    using WideSearch = BRVStore::WideSearch;
    // In the last row the recorder would answer cancel. If the question were asked after all, the
    // batch would not run, so a run shows that the starter's confirmation decided it.
    const struct {
        const char* description;
        WideSearch wideSearch;
        Choice answer;
        bool asked;
        bool runs;
    } rows[] = {
        {"asked, goes on", WideSearch::askUser, Choice::go, true, true},
        {"asked, cancelled", WideSearch::askUser, Choice::cancel, true, false},
        {"confirmed by its starter", WideSearch::confirmed, Choice::cancel, false, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.description);
        // The row before may have replaced the text with "new", so each row puts "old" back first.
        writeMatch();
        AlertRecorder recorder(row.answer);
        BRVStore store;
        QSignalSpy ended(&store, &BRVStore::batchEnded);
        bool started = false;
        store.startBatch({.workflowId = workflow.id,
                          .urls = {corvella::url(tree.write("drop/x.png", "new"))},
                          .started = [&](const auto&, const auto&) { started = true; },
                          .wideSearch = row.wideSearch});
        settleRequests();
        EXPECT_EQ(started, row.runs);
        EXPECT_EQ(recorder.questions,
                  row.asked ? std::vector<std::string>{"Search the Whole Folder?: " + why +
                                                       " [Replace|Cancel]"}
                            : std::vector<std::string>{});
        EXPECT_TRUE(recorder.alerts.empty());
        // A refused batch emits no end to wait for. settleRequests has already brought the request
        // to its decision, so the checks can follow at once.
        if (row.runs) {
            ASSERT_TRUE(waitUntil([&] { return ended.count() == 1; }));
        }
        EXPECT_EQ(matchText(), row.runs ? "new" : "old");
        EXPECT_FALSE(store.settingsList()[0].performing.performing);
    }
}

// Nobody is there to answer for a watch folder: its files start no batch, and it says so once.
TEST_F(WideSearchTest, WatchFolderFilesStartNoBatchAndSaySoOnce) {
    // Set to answer go, so that a question put by mistake would let the batch run and change the
    // match. The unchanged "old" below then counts as evidence.
    AlertRecorder recorder(corvella::KZAlert::Choice::go);
    BRVStore store;
    testing::internal::CaptureStdout();
    store.watchFolderNewFile(workflow.id, corvella::url(tree.write("watch/x.png", "new")));
    store.watchFolderNewFile(workflow.id, corvella::url(tree.write("watch/y.png", "new")));
    settleRequests();
    const std::string output = testing::internal::GetCapturedStdout();
    // Both arrivals are printed even though neither starts a batch. Just the alert is limited to
    // one.
    EXPECT_EQ(output, "watchFolderNewFile: x.png\nwatchFolderNewFile: y.png\n");
    EXPECT_TRUE(recorder.questions.empty());
    EXPECT_EQ(recorder.alerts,
              std::vector<std::string>{"Watch Folder Not Run: New files in the watch folder of "
                                       "\"Home\" start no batch. " +
                                       why.substr(0, why.size() - 1) +
                                       ". Drop the files on the workflow to be asked instead."});
    EXPECT_EQ(matchText(), "old");
    EXPECT_EQ(store.settingsList()[0].stats.filesCount, 0);
    EXPECT_FALSE(store.settingsList()[0].performing.performing);
}

// A stored text that is no list is kept beside the preferences once, however many starts read
// it (each names the file); another such text, in the same second, gets a file of its own.
TEST_F(StoreTest, UnreadableStoredListIsKeptBesideThePreferencesOnce) {
    const QDir folder(QString::fromStdString(corvella::KZPrefsStorage().folderPath()));
    const auto keptNames = [&] {
        return folder.entryList({"settingsList-unreadable-*.json"}, QDir::Files, QDir::Name);
    };
    const struct {
        std::string stored;
        std::string keptIn;
    } starts[] = {
        {R"({"id": "abc", "name": "Mine")", "settingsList-unreadable-20261216-140102.json"},
        {R"({"id": "abc", "name": "Mine")", "settingsList-unreadable-20261216-140102.json"},
        {"not a list", "settingsList-unreadable-20261216-140102-2.json"},
    };
    for (const auto& start : starts) {
        SCOPED_TRACE(start.stored);
        {
            corvella::KZPrefsStorage prefs;
            prefs.setValueString(BRVStore::settingsListKey, start.stored, false);
            ASSERT_EQ(prefs.sync(), corvella::KZPrefsStorage::Synced::written);
        }
        testing::internal::CaptureStderr();
        const BRVStore store({.clock = testsupport::fixedNow});
        const std::string errors = testing::internal::GetCapturedStderr();
        EXPECT_TRUE(store.settingsList().empty());

        const QString kept = folder.filePath(QString::fromStdString(start.keptIn));
        QFile file(kept);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << start.keptIn;
        EXPECT_EQ(file.readAll().toStdString(), start.stored);
        EXPECT_EQ(errors, "Brevand: the stored workflow list could not be read; it was kept in " +
                              kept.toStdString() + "\n");
    }
    EXPECT_EQ(keptNames().size(), 2);
}

// The elements of a stored list that are no workflow (here one that is no object and one that
// is no JSON, for its NaN) are kept aside, once for every reader of the list; every other
// workflow loads, and the next save keeps them all, and those elements no more.
TEST_F(StoreTest, AStoredListLosesOnlyItsElementsThatAreNoWorkflow) {
    const BRVWorkflow first("First");
    const BRVWorkflow last("Last");
    const auto element = [](const BRVWorkflow& workflow) { return workflow.toJson().toText(); };
    const std::string broken =
        R"({"id":"broken","name":"Broken","stats":{"filesCount":NaN,"totalSize":0}})";
    {
        corvella::KZPrefsStorage prefs;
        prefs.setValueString(BRVStore::settingsListKey,
                             "[" + element(first) + ",5," + broken + "," + element(last) + "]");
        ASSERT_EQ(prefs.sync(), corvella::KZPrefsStorage::Synced::written);
    }
    const std::string folder = corvella::KZPrefsStorage().folderPath();
    const std::string kept = folder + "/settingsList-unreadable-20261216-140102.json";
    const std::string told =
        "Brevand: 2 elements of the stored workflow list could not be read; they were kept in " +
        kept + "\n";
    const auto names = [](const std::vector<BRVWorkflow>& list) {
        std::vector<std::string> result;
        for (const BRVWorkflow& workflow : list) {
            result.push_back(workflow.name);
        }
        return result;
    };

    testing::internal::CaptureStderr();
    BRVStore store({.clock = testsupport::fixedNow});
    EXPECT_EQ(testing::internal::GetCapturedStderr(), told);
    EXPECT_EQ(names(store.settingsList()), (std::vector<std::string>{"First", "Last"}));
    QFile file(QString::fromStdString(kept));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll().toStdString(), "[5," + broken + "]");

    // Another reader of the same list (brevand-cli list, on every Tab of a completion).
    testing::internal::CaptureStderr();
    {
        const BRVStore again({.clock = testsupport::fixedNow});
        EXPECT_EQ(names(again.settingsList()), (std::vector<std::string>{"First", "Last"}));
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), told);
    EXPECT_EQ(QDir(QString::fromStdString(folder))
                  .entryList({"settingsList-*"}, QDir::Files | QDir::System)
                  .size(),
              1);

    testing::internal::CaptureStderr();
    EXPECT_TRUE(store.addWorkflow("Added").saved);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(names(storedList()), (std::vector<std::string>{"First", "Last", "Added"}));
    EXPECT_EQ(storedList()[0].id, first.id);
}

// Statistics near the largest count stay there: a batch's totals never wrap them around,
// whether the batch is the store's or the detail view's.
TEST_F(StoreTest, StatisticsStopAtTheirLimit) {
    constexpr std::int64_t max = std::numeric_limits<std::int64_t>::max();
    BRVWorkflow workflow("Busy");
    workflow.stats = {.filesCount = max - 1, .totalSize = max - 2};
    storeList({workflow});
    BRVStore store;
    QSignalSpy ended(&store, &BRVStore::batchEnded);
    store.notifyTotals(workflow.id, 5, 1000);
    store.delegateForWorkflow(workflow.id)->notifyTotals("detail view", 1, 1);
    ASSERT_TRUE(waitUntil([&] { return ended.count() == 2; }));
    for (const BRVWorkflow::Stats& stats : {store.settingsList()[0].stats, storedList()[0].stats}) {
        EXPECT_EQ(stats.filesCount, max);
        EXPECT_EQ(stats.totalSize, max);
    }
}

// A preferences file, or a lock of the list, that is something other than a regular file (a
// FIFO here, which a plain open waits on for ever) is never waited on nor written through: the
// store starts empty, and a save writes nothing, says why once, and writes the list once the
// FIFO is gone.
TEST_F(StoreTest, APreferencesFileThatIsAFifoIsNeitherWaitedOnNorWrittenThrough) {
    const std::string folder = corvella::KZPrefsStorage().folderPath();
    const std::string ini = corvella::KZPrefsStorage().filePath();
    const std::string lock = folder + "/" + BRVStore::saveLockName;
    const struct {
        std::string fifo;
        std::string readError;
    } rows[] = {
        {ini, "Brevand: the workflows cannot be read: " + ini + " is a FIFO, not a regular file\n"},
        {lock, ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.fifo);
        fs::remove_all(folder);
        fs::create_directories(folder);
        ASSERT_EQ(mkfifo(row.fifo.c_str(), 0600), 0);
        AlertRecorder recorder(corvella::KZAlert::Choice::go);
        bool saved = true;
        std::string errors;
        {
            const testsupport::FifoRelease release(row.fifo, 10s);
            testing::internal::CaptureStderr();
            BRVStore store;
            EXPECT_FALSE(store.addWorkflow("Waiting").saved);
            saved = store.save().ok();
            errors = testing::internal::GetCapturedStderr();
            EXPECT_FALSE(release.released());
            EXPECT_EQ(fs::symlink_status(row.fifo).type(), fs::file_type::fifo);

            fs::remove(row.fifo);
            EXPECT_TRUE(store.save());
        }
        EXPECT_FALSE(saved);
        EXPECT_EQ(errors, row.readError);
        EXPECT_EQ(recorder.alerts,
                  std::vector<std::string>{"Workflows Not Saved: " + row.fifo +
                                           " is a FIFO, not a regular file. Move it away so that "
                                           "the workflows can be saved."});
        ASSERT_EQ(storedList().size(), 1u);
        EXPECT_EQ(storedList()[0].name, "Waiting");
    }
}

// A save that cannot write says why, naming what it could not make or write, in its result and
// once in the alert the window shows; the change stays and is written once the way is clear.
TEST_F(StoreTest, ASaveThatCannotWriteSaysWhyAndWritesLater) {
    const std::string folder = corvella::KZPrefsStorage().folderPath();
    fs::create_directories(fs::path(folder).parent_path());
    std::ofstream(folder) << "not a folder\n";
    AlertRecorder recorder(corvella::KZAlert::Choice::go);
    BRVStore store;
    const BRVStore::SavedChange added = store.addWorkflow("Site");
    const std::string why = "Cannot create the folder \"" + folder + "\": Not a directory";
    EXPECT_EQ(added.saved.error(), why);
    EXPECT_EQ(store.renameWorkflow(added.workflowId, "Site 2").saved.error(), why);
    EXPECT_EQ(store.removeWorkflow("no such id").saved.ok(), true);
    EXPECT_EQ(recorder.alerts, std::vector<std::string>{"Workflows Not Saved: " + why + "."});

    fs::remove(folder);
    EXPECT_TRUE(store.save());
    ASSERT_EQ(storedList().size(), 1u);
    EXPECT_EQ(storedList()[0].name, "Site 2");
}

// The file the preferences are written to, as it stands: each write puts a new file in place.
struct WrittenFile {
    ino_t inode = 0;
    std::int64_t modified = 0;
    friend bool operator==(const WrittenFile&, const WrittenFile&) = default;
};
WrittenFile writtenPreferences() {
    struct stat facts {};
    if (stat(corvella::KZPrefsStorage().filePath().c_str(), &facts) != 0) {
        return {};
    }
    return {.inode = facts.st_ino,
            .modified = facts.st_mtim.tv_sec * 1'000'000'000 + facts.st_mtim.tv_nsec};
}

void rename(BRVStore& store, const std::string& id, const std::string& name) {
    ASSERT_TRUE(store.updateWorkflow(id, [&name](BRVWorkflow& workflow) { workflow.name = name; }));
    store.saveSoon();
}

TEST_F(StoreTest, ABurstOfEditsIsWrittenOnceWhenItsSaveIsDue) {
    BRVStore store;
    const std::string id = store.addWorkflow("Site").workflowId;
    store.setSaveDelay(std::chrono::hours(1));
    for (const char* name : {"S", "Si", "Sit"}) {
        rename(store, id, name);
    }
    EXPECT_TRUE(store.savePending());
    EXPECT_EQ(storedList().at(0).name, "Site");
    EXPECT_TRUE(store.flushPendingSave());
    EXPECT_FALSE(store.savePending());
    EXPECT_EQ(storedList().at(0).name, "Sit");
    const WrittenFile written = writtenPreferences();
    EXPECT_TRUE(store.flushPendingSave());
    EXPECT_EQ(writtenPreferences(), written);

    // Due, the burst is written by itself; a save meanwhile writes it first.
    store.setSaveDelay(10ms);
    rename(store, id, "Site 2");
    EXPECT_TRUE(waitUntil([] { return storedList().at(0).name == "Site 2"; }));
    EXPECT_FALSE(store.savePending());
    store.setSaveDelay(std::chrono::hours(1));
    rename(store, id, "Site 3");
    EXPECT_TRUE(store.save());
    EXPECT_FALSE(store.savePending());
    EXPECT_EQ(storedList().at(0).name, "Site 3");
}

TEST_F(StoreTest, APendingSaveIsWrittenWhenTheStoreGoes) {
    std::string id;
    {
        BRVStore store;
        id = store.addWorkflow("Site").workflowId;
        store.setSaveDelay(std::chrono::hours(1));
        rename(store, id, "Renamed");
        EXPECT_EQ(storedList().at(0).name, "Site");
    }
    EXPECT_EQ(storedList().at(0).name, "Renamed");
}

TEST_F(StoreTest, APendingSaveIsWrittenBeforeTheApplicationQuits) {
    BRVStore store;
    const std::string id = store.addWorkflow("Site").workflowId;
    store.setSaveDelay(std::chrono::hours(1));
    rename(store, id, "Renamed");
    std::string storedWhileRunning;
    QTimer::singleShot(0, [&storedWhileRunning] {
        storedWhileRunning = storedList().at(0).name;
        QCoreApplication::quit();
    });
    QCoreApplication::exec();
    EXPECT_EQ(storedWhileRunning, "Site");
    EXPECT_FALSE(store.savePending());
    EXPECT_EQ(storedList().at(0).name, "Renamed");
}

TEST_F(StoreTest, APendingSaveThatCannotWriteIsAlerted) {
    BRVStore store;
    const std::string id = store.addWorkflow("Site").workflowId;
    const std::string lock = corvella::KZPrefsStorage().folderPath() + "/" + BRVStore::saveLockName;
    fs::create_directory(lock);
    const std::string why = lock + " is a folder, not a regular file";
    AlertRecorder recorder(corvella::KZAlert::Choice::go);
    store.setSaveDelay(10ms);
    rename(store, id, "Renamed");
    EXPECT_TRUE(waitUntil([&recorder] { return !recorder.alerts.empty(); }));
    ASSERT_EQ(recorder.alerts.size(), 1u);
    EXPECT_EQ(recorder.alerts[0].rfind("Workflows Not Saved: ", 0), 0u) << recorder.alerts[0];
    EXPECT_NE(recorder.alerts[0].find(why), std::string::npos) << recorder.alerts[0];
    EXPECT_FALSE(store.savePending());
    EXPECT_EQ(storedList().at(0).name, "Site");

    // Whoever writes the pending save now is told why it failed.
    store.setSaveDelay(std::chrono::hours(1));
    rename(store, id, "Renamed again");
    EXPECT_NE(store.flushPendingSave().error().find(why), std::string::npos);
    fs::remove(lock);
    EXPECT_TRUE(store.save());
    EXPECT_EQ(storedList().at(0).name, "Renamed again");
}

// The store's preferences shared with brevand-cli run as a real second process: this test's
// preferences folder is the one brevand-cli finds under XDG_CONFIG_HOME.
class SecondProcessTest : public StoreTest {
  protected:
    SecondProcessTest() : savedName_(QCoreApplication::applicationName()) {
        QCoreApplication::setApplicationName("brevand");
        fs::remove_all(corvella::KZPrefsStorage().folderPath());
    }
    void SetUp() override {
        ASSERT_EQ(corvella::KZPrefsStorage().folderPath(), (configHome + "/brevand").toStdString());
    }
    ~SecondProcessTest() override { QCoreApplication::setApplicationName(savedName_); }

    struct Result {
        bool finished = false;
        int status = -1;
        std::string out;
        std::string err;
    };

    // Starts brevand-cli with `arguments`, behind `wrapper` (a tracer and its arguments) when
    // one is given.
    void start(QProcess& process, const QStringList& arguments, QStringList wrapper = {}) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        if (!wrapper.isEmpty()) {
            // LeakSanitizer cannot run under a tracer.
            environment.insert("ASAN_OPTIONS", "detect_leaks=0");
        }
        environment.insert("XDG_CONFIG_HOME", configHome);
        environment.insert("XDG_DATA_HOME", QString::fromStdString(tree.mkdir("data")));
        process.setProcessEnvironment(environment);
        wrapper.append(BREVAND_CLI_PATH);
        wrapper.append(arguments);
        const QString program = wrapper.takeFirst();
        process.start(program, wrapper);
    }
    // brevand-cli with `arguments`, waited for 30 seconds at most (then killed).
    Result cli(const QStringList& arguments) {
        QProcess process;
        start(process, arguments);
        Result result;
        result.finished = process.waitForFinished(30000);
        if (!result.finished) {
            process.kill();
            process.waitForFinished();
        }
        result.status = process.exitCode();
        result.out = process.readAllStandardOutput().toStdString();
        result.err = process.readAllStandardError().toStdString();
        return result;
    }

    // What brevand-cli takes for XDG_CONFIG_HOME.
    const QString configHome =
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);

  private:
    QString savedName_;
};

// brevand-cli list and add with a FIFO as the preferences file: neither waits on it, add saves
// nothing through it and fails, and both say why.
TEST_F(SecondProcessTest, BrevandCliNeitherWaitsOnAFifoNorWritesThroughIt) {
    const std::string ini = corvella::KZPrefsStorage().filePath();
    fs::create_directories(fs::path(ini).parent_path());
    ASSERT_EQ(mkfifo(ini.c_str(), 0600), 0);
    const std::string cannotRead =
        "Brevand: the workflows cannot be read: " + ini + " is a FIFO, not a regular file\n";

    const Result listed = cli({"list", "--names"});
    ASSERT_TRUE(listed.finished) << "list waits on the FIFO";
    EXPECT_EQ(listed.status, 1);
    EXPECT_EQ(listed.out, "");
    EXPECT_EQ(listed.err, cannotRead);

    const Result added = cli({"add", "Site", "--search", QString::fromStdString(tree.mkdir("s"))});
    ASSERT_TRUE(added.finished) << "add waits on the FIFO";
    EXPECT_EQ(added.status, 1);
    EXPECT_EQ(added.out, "");
    EXPECT_EQ(added.err, cannotRead + "Workflows Not Saved: " + ini +
                             " is a FIFO, not a regular file. Move it away so that the workflows "
                             "can be saved.\n");
    EXPECT_EQ(fs::symlink_status(ini).type(), fs::file_type::fifo);
}

// A save holds the lock of the list from its reading of the stored list to its writing: while
// brevand-cli edit saves (its write slowed down), this process's save waits for it, and the
// stored list keeps both changes. A change another process saved before is kept too.
TEST_F(SecondProcessTest, ASaveWaitsForAnotherProcessSavingAndKeepsItsChange) {
    const QString strace = QStandardPaths::findExecutable("strace");
    if (strace.isEmpty()) {
        GTEST_SKIP() << "strace is not installed: the other process cannot be held in its save";
    }
    QProcess probe;
    probe.start(strace, {"-o", "/dev/null", "true"});
    if (!probe.waitForFinished(60000) || probe.exitCode() != 0) {
        GTEST_SKIP() << "strace cannot trace here (ptrace is not permitted)";
    }
    BRVWorkflow site("Site");
    site.searchFolder = tree.mkdir("search");
    storeList({site});
    BRVStore store;

    const Result added =
        cli({"add", "Other", "--search", QString::fromStdString(site.searchFolder)});
    ASSERT_TRUE(added.finished && added.status == 0) << added.err;
    store.updateWorkflow(site.id, [](BRVWorkflow& workflow) { workflow.hidden = true; });
    ASSERT_TRUE(store.save());

    store.updateWorkflow(site.id, [](BRVWorkflow& workflow) { workflow.favorite = true; });
    QProcess editing;
    // Each rename (the atomic write of the preferences) waits 2 s before it is made.
    start(editing, {"edit", "Site", "--description", "theirs"},
          {strace, "-f", "-o", "/dev/null", "-e", "trace=rename,renameat,renameat2", "-e",
           "inject=rename,renameat,renameat2:delay_enter=2000000"});
    // It is saving once it holds the lock of the list, or at the latest the lock QSettings holds
    // beside the file while it writes it.
    const std::string folder = corvella::KZPrefsStorage().folderPath();
    const std::string locks[] = {folder + "/" + BRVStore::saveLockName,
                                 corvella::KZPrefsStorage().filePath() + ".lock"};
    const auto saving = [&] {
        return std::any_of(std::begin(locks), std::end(locks),
                           [](const std::string& lock) { return fs::exists(lock); });
    };
    ASSERT_TRUE(waitUntil(saving, 30s)) << editing.readAllStandardError().toStdString();
    EXPECT_TRUE(store.save());
    ASSERT_TRUE(editing.waitForFinished(30000));
    EXPECT_EQ(editing.exitCode(), 0) << editing.readAllStandardError().toStdString();

    const std::vector<BRVWorkflow> list = storedList();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].description, "theirs");
    EXPECT_TRUE(list[0].favorite);
    EXPECT_TRUE(list[0].hidden);
    EXPECT_EQ(list[1].name, "Other");
}

// Fills the file system holding `folder` to its last byte.
void fillToTheLastByte(const std::string& folder) {
    const corvella::UniqueFd fd(
        open((folder + "/.last").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600));
    const char byte = 'f';
    while (fd.valid() && write(fd.get(), &byte, 1) == 1) {
    }
}

// Every command that saves, where nothing can be written: each ends with status 1, says why on
// standard error, claims nothing on standard output, and the stored list stays as it was.
TEST_F(SecondProcessTest, CommandsThatCannotSaveFailAndClaimNothing) {
    const std::string folder = corvella::KZPrefsStorage().folderPath();
    const std::string ini = corvella::KZPrefsStorage().filePath();
    const QString search = QString::fromStdString(tree.mkdir("search"));
    const QString exported = QString::fromStdString(
        tree.write("exported.json", encodeSettingsList({BRVWorkflow("Imported")})));
    std::optional<testsupport::SmallFileSystem> small;
    const struct {
        const char* name;
        // Makes the preferences folder unwritable; false when it cannot here (then `whyNot`).
        std::function<bool()> spoil;
        std::string why;
        const char* whyNot;
    } rows[] = {
        {"the preferences folder a file",
         [&] {
             fs::remove_all(folder);
             fs::create_directories(fs::path(folder).parent_path());
             std::ofstream(folder) << "not a folder\n";
             return fs::is_regular_file(folder);
         },
         "Cannot create the folder \"" + folder + "\": Not a directory", ""},
        {"a full disk",
         [&] {
             fs::remove_all(folder);
             fs::create_directories(folder);
             small.emplace(folder, 64 * 1024);
             if (!small->mounted()) {
                 return false;
             }
             if (cli({"add", "Site", "--search", search}).status != 0) {
                 return false;
             }
             small->fillUntil(0);
             fillToTheLastByte(folder);
             return true;
         },
         "cannot make the lock \"" + folder + "/" + BRVStore::saveLockName +
             "\": No space left on device",
         testsupport::SmallFileSystem::kWhyNot},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        if (!row.spoil()) {
            GTEST_SKIP() << row.whyNot;
        }
        const std::string before = stored(BRVStore::settingsListKey);
        const std::vector<QStringList> commands = {
            {"add", "Other", "--search", search},
            {"edit", "Site", "--description", "changed"},
            {"remove", "Site", "--yes"},
            {"import", exported},
        };
        for (const QStringList& command : commands) {
            SCOPED_TRACE(command.join(' ').toStdString());
            const Result result = cli(command);
            ASSERT_TRUE(result.finished);
            EXPECT_NE(result.status, 0) << result.err;
            EXPECT_EQ(result.out, "");
            EXPECT_EQ(result.err.find("another Brevand process"), std::string::npos) << result.err;
            if (std::string(row.name) == "a full disk") {
                EXPECT_EQ(result.status, 1);
                EXPECT_NE(result.err.find("Workflows Not Saved: " + row.why + "."),
                          std::string::npos)
                    << result.err;
            }
        }
        EXPECT_EQ(stored(BRVStore::settingsListKey), before);
    }
}

// A lock that is a folder is no lock held by another process: edit fails at once, saves nothing
// and says what is there.
TEST_F(SecondProcessTest, ALockThatIsAFolderFailsTheSaveAtOnce) {
    const std::string folder = corvella::KZPrefsStorage().folderPath();
    const QString search = QString::fromStdString(tree.mkdir("search"));
    ASSERT_EQ(cli({"add", "Site", "--search", search}).status, 0);
    for (const std::string& lock :
         {folder + "/" + BRVStore::saveLockName, corvella::KZPrefsStorage().filePath() + ".lock"}) {
        SCOPED_TRACE(lock);
        fs::create_directory(lock);
        const Result edited = cli({"edit", "Site", "--description", "changed"});
        ASSERT_TRUE(edited.finished);
        EXPECT_NE(edited.status, 0);
        EXPECT_EQ(edited.out, "");
        EXPECT_NE(edited.err.find(lock + " is a folder, not a regular file"), std::string::npos)
            << edited.err;
        fs::remove(lock);
        ASSERT_EQ(storedList().size(), 1u);
        EXPECT_EQ(storedList()[0].description, "");
    }
}

// A stored list that cannot be read is not an empty one: list, show and export fail and say why.
TEST_F(SecondProcessTest, AListThatCannotBeReadFailsListAndShow) {
    const QString search = QString::fromStdString(tree.mkdir("search"));
    ASSERT_EQ(cli({"add", "Site", "--search", search}).status, 0);
    const std::string ini = corvella::KZPrefsStorage().filePath();
    ASSERT_EQ(chmod(ini.c_str(), 0), 0);
    // Root reads any file: brevand-cli then runs without the powers that let it.
    QStringList asAnyUser;
    if (geteuid() == 0) {
        const QString setpriv = QStandardPaths::findExecutable("setpriv");
        if (setpriv.isEmpty()) {
            GTEST_SKIP() << "setpriv is not installed: root would read the unreadable list";
        }
        asAnyUser = {setpriv, "--inh-caps=-dac_override,-dac_read_search",
                     "--bounding-set=-dac_override,-dac_read_search"};
    }
    for (const QStringList& command :
         {QStringList{"list"}, QStringList{"show", "Site"}, QStringList{"export"}}) {
        SCOPED_TRACE(command.join(' ').toStdString());
        QProcess process;
        start(process, command, asAnyUser);
        ASSERT_TRUE(process.waitForFinished(30000));
        EXPECT_EQ(process.exitCode(), 1);
        EXPECT_EQ(process.readAllStandardOutput().toStdString(), "");
        EXPECT_TRUE(process.readAllStandardError().toStdString().starts_with(
            "Brevand: the workflows cannot be read: cannot read \"" + ini +
            "\": Permission denied\n"));
    }
}

}  // namespace
