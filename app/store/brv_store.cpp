/*
 * Keeps the workflow list in step with a preferences file that other processes also write, and
 * runs batches, previews and undos for it. Reading and saving share storedBase_, the encoding of
 * the list as last stored: where settingsList_ differs from it, this process has unsaved changes.
 * A batch goes from a queue, which collects the dropped paths, to the main thread, which judges
 * it, and back to a queue for the work. Queued work holds a Link instead of the store, so its
 * reports reach the list on the main thread and are dropped once the store is gone.
 */
#include "store/brv_store.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <mutex>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QCoreApplication>
#include <QDir>
#include <QLockFile>

#include "corvella/dates.h"
#include "corvella/fu_files.h"
#include "corvella/fu_safety.h"
#include "corvella/unique_fd.h"
#include "engine/batch_texts.h"
#include "engine/batch_undo.h"
#include "engine/dropped_paths.h"
#include "engine/kz_brevand.h"
#include "journal/journal_folder.h"
#include "model/saturating_sum.h"
#include "model/settings_list.h"

namespace {

// How the files that keep what cannot be read of a stored list are named, before their time
// stamp and ".json".
constexpr const char* kUnreadableCopyPrefix = "settingsList-unreadable-";

// Whether the file at `path` is a regular file holding exactly `content`. Anything else is never
// opened for long: no link is followed, and nothing waits for a FIFO's writer.
bool holdsExactly(const std::string& path, const std::string& content) {
    const corvella::UniqueFd fd(
        open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY));
    struct stat info {};
    // Comparing the size first spares reading a file that cannot match, and fixes how many bytes
    // the loop below has to get.
    if (!fd.valid() || fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode) ||
        static_cast<std::size_t>(info.st_size) != content.size()) {
        return false;
    }
    std::string held(content.size(), '\0');
    std::size_t done = 0;
    while (done < held.size()) {
        const ssize_t got = read(fd.get(), held.data() + done, held.size() - done);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        // A read of 0 means the file became shorter after fstat, so it can no longer equal the
        // content.
        if (got <= 0) {
            return false;
        }
        done += static_cast<std::size_t>(got);
    }
    return held == content;
}

// The file in `folder` that an earlier reading of the same stored list kept `content` in.
std::optional<std::string> keptCopyOf(const std::string& folder, const std::string& content) {
    const QDir dir(QString::fromStdString(folder));
    const QStringList names =
        dir.entryList({QString(kUnreadableCopyPrefix) + "*.json"}, QDir::Files, QDir::Name);
    // The names differ by their time stamps and say nothing of the content, so candidates are
    // compared byte by byte, in name order, until one is equal.
    for (const QString& name : names) {
        const std::string path = dir.filePath(name).toStdString();
        if (holdsExactly(path, content)) {
            return path;
        }
    }
    return std::nullopt;
}

// What of the stored list could not be read, for a message: the list (no elements counted), or
// so many of its elements.
//   unreadPart(2) == "2 elements of the stored workflow list could not be read"
std::string unreadPart(std::size_t elements) {
    const std::string part = "the stored workflow list could not be read";
    if (elements == 0) {
        return part;
    }
    return std::to_string(elements) + (elements == 1 ? " element of " : " elements of ") + part;
}

// Why the lock of the list at `path` could not be taken, as QLockFile's `error` tells: only a
// lock that is there and held waits, and is blamed on another process.
std::string lockFailure(QLockFile::LockError error, const std::string& path) {
    // The 10 seconds in the text repeat kLockWaitMs in save; the two have to change together.
    if (error == QLockFile::LockFailedError) {
        return "another Brevand process has held " + path + " for 10 seconds";
    }
    return "cannot make the lock \"" + path +
           "\": " + corvella::writeProblem(path, "the file system refused it");
}

}  // namespace

// What outlives the store: batches and watch folders reach the store only through this, and
// only on the main thread, where the store clears it when it goes away.
struct BRVStore::Link {
    BRVStore* store = nullptr;
    // Guards listener, which reports read on whatever thread they come from while
    // setReportListener may be replacing it. The store pointer needs no lock, since only the main
    // thread uses it.
    std::mutex listenerMutex;
    std::shared_ptr<KZBrevandDelegate> listener;

    // Hands out a shared copy, so the listener is called after the lock is released and lives
    // until that call ends, even when it is replaced meanwhile.
    std::shared_ptr<KZBrevandDelegate> currentListener() {
        const std::lock_guard lock(listenerMutex);
        return listener;
    }

    // Runs `apply` on the main thread with the store, when it still exists then.
    static void onMainThread(const std::shared_ptr<Link>& link,
                             std::function<void(BRVStore&)> apply) {
        corvella::XMain::execute([link, apply = std::move(apply)] {
            // Tested when the function runs, not when it is queued: the store may go away in
            // between.
            if (link->store != nullptr) {
                apply(*link->store);
            }
        });
    }

    // Any thread: the first half of startBatch, off the main thread.
    static void requestBatch(const std::shared_ptr<Link>& link, BRVStore::BatchRequest request) {
        corvella::Queue::execute([link, request = std::move(request)] {
            std::vector<std::string> paths;
            paths.reserve(request.urls.size());
            for (const corvella::FileUrl& url : request.urls) {
                paths.push_back(url.path());
            }
            // Shared, so that copying the queued function does not copy the collected paths with
            // it.
            auto dropped = std::make_shared<const DroppedPaths>(collectDroppedPaths(paths));
            onMainThread(
                link, [request, dropped](BRVStore& owner) { owner.runBatch(request, *dropped); });
        });
    }

    // A new file in a watch folder becomes a batch of that one file. No user is waiting for it, so
    // nobodyToAsk makes judge refuse a wide search where it would otherwise ask. The line is
    // flushed at once, so that a program reading stdout through a pipe sees it before the batch is
    // requested.
    static void reportNewFile(const std::shared_ptr<Link>& link, const std::string& settingsId,
                              const corvella::FileUrl& url) {
        const std::string line =
            "watchFolderNewFile: " + batch_texts::printable(url.lastPathComponent()) + "\n";
        std::fwrite(line.data(), 1, line.size(), stdout);
        std::fflush(stdout);
        requestBatch(link, {.workflowId = settingsId,
                            .urls = {url},
                            .wideSearch = BRVStore::WideSearch::nobodyToAsk});
    }
};

// The delegate the store's engines hold: passes every report to the listener and then to the
// store on the main thread.
class BRVStore::Reports : public KZBrevandDelegate {
  public:
    // Reports change the workflow whose id is the batch id, or always the workflow
    // `fixedWorkflowId` when one is given (whatever id the report carries).
    explicit Reports(std::shared_ptr<Link> link, std::optional<std::string> fixedWorkflowId = {})
        : link_(std::move(link)), fixedWorkflowId_(std::move(fixedWorkflowId)) {}

    void notifyStatus(const std::string& batchId, const std::string& phase,
                      const std::string& subPhase) override {
        // The listener is called first, on the reporting thread and with the id as reported. The
        // store's part is queued with the id from target, so the two can see different ids for one
        // report.
        if (auto listener = link_->currentListener()) {
            listener->notifyStatus(batchId, phase, subPhase);
        }
        Link::onMainThread(link_, [id = target(batchId), phase, subPhase](BRVStore& store) {
            store.updateWorkflow(id, [&](BRVWorkflow& workflow) {
                workflow.performing.phase = phase;
                workflow.performing.subPhase = subPhase;
            });
        });
    }

    void notifyProgress(const std::string& batchId, std::optional<double> percentage) override {
        if (auto listener = link_->currentListener()) {
            listener->notifyProgress(batchId, percentage);
        }
        Link::onMainThread(link_, [id = target(batchId), percentage](BRVStore& store) {
            store.updateWorkflow(id, [&](BRVWorkflow& workflow) {
                BRVWorkflow::Performing& performing = workflow.performing;
                // The percentage follows the reports, while progressShown only rises within a
                // batch. After 0.4 and then a report without a value, percentage is 0 and
                // progressShown is still 0.4, so a bar drawn from it does not jump back. A new
                // Performing value starts it afresh.
                performing.percentage = percentage.value_or(0);
                performing.progressShown =
                    std::max(performing.progressShown, performing.percentage);
            });
        });
    }

    void notifyFinished(const std::string& batchId) override {
        if (auto listener = link_->currentListener()) {
            listener->notifyFinished(batchId);
        }
        Link::onMainThread(link_, [id = target(batchId)](BRVStore& store) {
            store.updateWorkflow(
                id, [](BRVWorkflow& workflow) { workflow.performing.performing = false; });
        });
    }

    void notifyTotals(const std::string& batchId, std::int64_t totalCount,
                      std::int64_t totalSize) override {
        if (auto listener = link_->currentListener()) {
            listener->notifyTotals(batchId, totalCount, totalSize);
        }
        Link::onMainThread(link_, [id = target(batchId), totalCount, totalSize](BRVStore& store) {
            // The totals are added to the counts in memory and then saved. As the merge in save
            // adds up the differences of "stats", batches another process counted meanwhile are
            // kept. batchEnded is emitted even when the workflow is no longer in the list; only
            // the save is left out then.
            const bool found = store.updateWorkflow(id, [&](BRVWorkflow& workflow) {
                workflow.stats.filesCount = saturatingSum(workflow.stats.filesCount, totalCount);
                workflow.stats.totalSize = saturatingSum(workflow.stats.totalSize, totalSize);
            });
            // A failed save is told by the store's alert; the totals stay for the next save.
            if (found) {
                static_cast<void>(store.save());
            }
            emit store.batchEnded(QString::fromStdString(id));
        });
    }

  private:
    std::string target(const std::string& batchId) const {
        return fixedWorkflowId_.value_or(batchId);
    }

    std::shared_ptr<Link> link_;
    std::optional<std::string> fixedWorkflowId_;
};

BRVStore::BRVStore(BatchEnvironment environment, Watching watching, QObject* parent)
    : QObject(parent),
      environment_(std::move(environment)),
      watching_(watching),
      idleTimer_(std::nullopt),
      link_(std::make_shared<Link>()),
      reports_(std::make_shared<Reports>(link_)) {
    // Has to come before reload: the list it takes starts the watch folder pollers, and what they
    // report reaches the store through this pointer.
    link_->store = this;
    reload();
    selectedSettingsId_ = prefs_.getValueString(selectedSettingsIdKey, "");
    showHidden_ = prefs_.getValueBool(showHiddenKey, false);
    keepWatching_ = prefs_.getValueBool(keepWatchingKey, false);
    // A key missing from the file leaves storedSelectedId_ empty, which differs from any text,
    // even "". So save can tell "never stored" from "stored as empty".
    if (prefs_.contains(selectedSettingsIdKey)) {
        storedSelectedId_ = selectedSettingsId_;
    }
    if (prefs_.contains(showHiddenKey)) {
        storedShowHidden_ = showHidden_;
    }
    if (prefs_.contains(keepWatchingKey)) {
        storedKeepWatching_ = keepWatching_;
    }
    watchPreferences();
    // The loop makes its first call only after an interval, hence the direct call to
    // refreshEnabled below, which sets the enabled flags right away.
    idleTimer_.loop("", 5, corvella::KZTimer::FirstCall::afterInterval,
                    [this] { refreshEnabled(); });
    refreshEnabled();
    saveTimer_.setSingleShot(true);
    saveTimer_.setInterval(defaultSaveDelay);
    // A failed save is told by the store's alert; the changes stay for the next save.
    connect(&saveTimer_, &QTimer::timeout, this, [this] { static_cast<void>(save()); });
    // Saves a pending change while the application still exists. save stops the timer, so the
    // flush in the destructor then finds nothing to do, unless saveSoon was called in between.
    if (QCoreApplication* application = QCoreApplication::instance()) {
        connect(application, &QCoreApplication::aboutToQuit, this,
                [this] { static_cast<void>(flushPendingSave()); });
    }
}

BRVStore::~BRVStore() {
    // A failed save is told by the store's alert.
    static_cast<void>(flushPendingSave());
    // Cleared after the flush, as the last step: functions still queued keep the Link alive, find
    // no store in it and do nothing.
    link_->store = nullptr;
}

// A timer already running is not started again, so a steady stream of changes is saved one delay
// after the first of them instead of being put off for as long as changes keep coming.
void BRVStore::saveSoon() {
    if (!saveTimer_.isActive()) {
        saveTimer_.start();
    }
}

// An active timer is the mark of an unsaved change. Without one this succeeds and does not touch
// the file, so changes made without saveSoon or save are not written by it.
corvella::FileResult BRVStore::flushPendingSave() {
    if (!saveTimer_.isActive()) {
        return corvella::FileResult::success();
    }
    return save();
}

void BRVStore::setSaveDelay(std::chrono::milliseconds delay) {
    saveTimer_.setInterval(delay);
}

// Reads the list from the preferences as last loaded, so callers reload prefs_ first. Text that
// cannot be read as a list gives no workflows and is kept aside whole; a list with some unreadable
// elements gives the others, and only the unreadable ones are kept aside. keptAside is false when
// that copy could not be made, and save then refuses to write. An empty text has nothing to lose
// and counts as kept.
BRVStore::StoredList BRVStore::readStoredList() {
    const std::string text = prefs_.getValueString(settingsListKey, "");
    std::optional<SettingsListReading> reading = readSettingsList(text);
    if (!reading) {
        return {.text = {}, .workflows = {}, .keptAside = text.empty() || keepAside(text, 0)};
    }
    StoredList stored{.text = std::move(reading->readText),
                      .workflows = std::move(reading->workflows)};
    if (!reading->unreadable.empty()) {
        stored.keptAside = keepAside(unreadableElementsText(*reading), reading->unreadable.size());
    }
    return stored;
}

// Replaces the stored values of the list while keeping what this process holds besides them.
// Comparing the encodings from before and after means settingsListChanged is emitted only when
// something that gets stored really changed, so a save that brings nothing new from elsewhere
// stays silent.
void BRVStore::takeList(std::vector<BRVWorkflow> workflows) {
    const std::string before = encodeSettingsList(settingsList_);
    const bool sameWorkflows = std::ranges::equal(
        workflows, settingsList_,
        [](const BRVWorkflow& stored, const BRVWorkflow& held) { return stored.id == held.id; });
    if (sameWorkflows) {
        // The same workflows in the same order: each record stays where it is, so what a caller
        // holds of the list stays valid across a save.
        for (std::size_t i = 0; i < workflows.size(); ++i) {
            settingsList_[i].takeStoredValues(workflows[i]);
        }
        followWatchFolders();
        if (encodeSettingsList(settingsList_) != before) {
            emit settingsListChanged();
        }
        return;
    }
    std::vector<BRVWorkflow> list;
    list.reserve(workflows.size());
    // The workflows or their order differ, so the list is built anew, and pointers into the old
    // one end here. A workflow already known is copied from the held record first, so that what
    // takeStoredValues does not set is carried over. For one new to this process, enabled is
    // worked out now instead of at the next refreshEnabled.
    for (BRVWorkflow& workflow : workflows) {
        if (const BRVWorkflow* known = findWorkflow(workflow.id)) {
            list.push_back(*known);
            list.back().takeStoredValues(workflow);
        } else {
            workflow.enabled = workflow.searchFolderExists();
            list.push_back(std::move(workflow));
        }
    }
    settingsList_ = std::move(list);
    followWatchFolders();
    if (encodeSettingsList(settingsList_) != before) {
        emit settingsListChanged();
    }
}

// Records what the next merge and the next check for foreign changes compare with. The base is the
// encoding of the decoded workflows, not the stored text: settingsList_ is encoded the same way,
// so a value that was read as a fallback does not look like a change made here. unreadValues_
// remembers where the two differ.
void BRVStore::noteStored(const StoredList& stored) {
    storedBase_ = encodeSettingsList(stored.workflows);
    unreadValues_ = unreadValuesOf(stored.text, stored.workflows);
    preferencesFacts_ = corvella::fu_fileFacts(prefs_.filePath());
}

bool BRVStore::preferencesChangedElsewhere() const {
    // A file that cannot be looked at has no facts. When either side has none, only a file that
    // appeared or vanished counts as a change; when both have none, nothing changed. Because
    // noteStored takes the facts after a save, the store's own write is not mistaken for a foreign
    // one.
    const std::optional<corvella::FileFacts> now = corvella::fu_fileFacts(prefs_.filePath());
    if (!now || !preferencesFacts_) {
        return now.has_value() != preferencesFacts_.has_value();
    }
    return !corvella::sameState(*now, *preferencesFacts_);
}

void BRVStore::reload() {
    if (!prefs_.reload()) {
        tellUnreadablePreferences();
        return;
    }
    toldReadProblem_.reset();
    StoredList stored = readStoredList();
    const std::string storedNow = encodeSettingsList(stored.workflows);
    // The file changed but the workflows in it did not, as when another setting was written. Only
    // the facts are renewed, so that the next check does not read the file again for the same
    // change.
    if (storedNow == storedBase_) {
        preferencesFacts_ = corvella::fu_fileFacts(prefs_.filePath());
        return;
    }
    std::vector<BRVWorkflow> next;
    // Nothing unsaved here, so the stored list is taken as it is. It is copied, because noteStored
    // below still needs it.
    if (encodeSettingsList(settingsList_) == storedBase_) {
        next = stored.workflows;
    } else {
        // Changes not saved yet stay: the stored list with them applied, as a save would write.
        const MergedList merged = mergeSettingsLists(
            {.stored = stored.text, .base = storedBase_, .ours = settingsList_}, {});
        next = decodeSettingsList(merged.text).value_or(stored.workflows);
    }
    takeList(std::move(next));
    // The base becomes the list in the file, not the merged one. The unsaved changes therefore
    // still differ from it and are applied again by the next save.
    noteStored(stored);
}

// Follows both the file and its folder and treats their signals alike. One write can raise several
// signals, and the store's own saves raise them too; comparing the file's facts makes sure that
// only a change not yet read leads to a reload.
void BRVStore::watchPreferences() {
    const auto changed = [this] {
        // An atomic write replaces the file, which the watcher then no longer follows.
        const QString file = QString::fromStdString(prefs_.filePath());
        if (!preferencesWatcher_.files().contains(file) && QFileInfo::exists(file)) {
            preferencesWatcher_.addPath(file);
        }
        if (preferencesChangedElsewhere()) {
            reload();
        }
    };
    connect(&preferencesWatcher_, &QFileSystemWatcher::fileChanged, this, changed);
    connect(&preferencesWatcher_, &QFileSystemWatcher::directoryChanged, this, changed);
    // The folder is made first, because it can be watched even while no preferences file exists;
    // the file's creation then shows as a change of the folder.
    if (corvella::fu_createFolder(prefs_.folderPath())) {
        preferencesWatcher_.addPath(QString::fromStdString(prefs_.folderPath()));
    }
    // Called once by hand to follow a file that is already there, and to catch a change made since
    // the constructor read it.
    changed();
}

// Makes sure a file beside the preferences holds `content`, and returns whether one does. The text
// kept last is remembered, so repeated readings of the same list neither search the folder nor
// print the message again. After a restart keptCopyOf finds the earlier copy, so the same content
// does not fill the folder with files. Only when there is none is a new one written, named by the
// time.
bool BRVStore::keepAside(const std::string& content, std::size_t elements) {
    if (content == keptAsideText_) {
        return true;
    }
    const std::string folder = prefs_.folderPath();
    corvella::FileResult result = corvella::fu_createFolder(folder);
    if (result) {
        std::optional<std::string> kept = keptCopyOf(folder, content);
        if (!kept) {
            const std::string stamp =
                corvella::du_formatDate(environment_.clock(), "yyyyMMdd-HHmmss");
            corvella::MadePath made = corvella::fu_writeNumberedFile(
                folder + "/" + kUnreadableCopyPrefix + stamp, ".json", content);
            if (made.result) {
                kept = made.path;
            } else {
                result = std::move(made.result);
            }
        }
        if (kept) {
            std::fprintf(stderr, "Brevand: %s; %s kept in %s\n", unreadPart(elements).c_str(),
                         elements > 1 ? "they were" : "it was", kept->c_str());
            keptAsideText_ = content;
            return true;
        }
    }
    std::fprintf(stderr, "Brevand: %s, and could not be kept beside the preferences: %s\n",
                 unreadPart(elements).c_str(), result.error().c_str());
    return false;
}

// Prints a reason once, not at every attempt to read; another reason is printed again.
// toldReadProblem_ is also what storedListRead reports, and a reload that succeeds clears it.
void BRVStore::tellUnreadablePreferences() {
    const std::string why = prefs_.problem().value_or(
        "cannot read \"" + prefs_.filePath() + "\": " + corvella::readProblem(prefs_.filePath()));
    if (why != toldReadProblem_) {
        toldReadProblem_ = why;
        std::fprintf(stderr, "Brevand: the workflows cannot be read: %s\n", why.c_str());
    }
}

corvella::FileResult BRVStore::storedListRead() const {
    return toldReadProblem_ ? corvella::FileResult::failure(*toldReadProblem_)
                            : corvella::FileResult::success();
}

// The alert appears once per reason, so that frequent saves do not raise it over and over, but the
// failure is returned to every caller. A save that succeeds clears the remembered reason, and the
// same problem is then told again if it comes back.
corvella::FileResult BRVStore::refuseSave(const std::string& why, const std::string& advice) {
    if (why != toldSaveProblem_) {
        toldSaveProblem_ = why;
        corvella::KZAlert::ok(workflowsNotSavedNotice, why + "." + advice);
    }
    return corvella::FileResult::failure(why);
}

corvella::FileResult BRVStore::refuseSaveThrough(const std::string& problem) {
    return refuseSave(problem, " Move it away so that the workflows can be saved.");
}

// Rebuilds the map of pollers to match the list, reusing those whose workflow is still there. It
// runs on every change of the list, so a poller that is known is only told the current watch
// folder and not made anew. When two workflows carry the same id, the first one decides.
void BRVStore::followWatchFolders() {
    if (watching_ == Watching::off) {
        return;
    }
    std::map<std::string, std::unique_ptr<corvella::KZWatchFolder>> followed;
    for (const BRVWorkflow& workflow : settingsList_) {
        if (followed.contains(workflow.id)) {
            continue;
        }
        // extract takes the poller out of the old map without destroying it, so that only those of
        // removed workflows are left in there.
        if (auto known = pollers_.extract(workflow.id)) {
            known.mapped()->follow(workflow.watchFolder);
            followed.insert(std::move(known));
            continue;
        }
        // The callback holds the link and the id, not the store or the workflow: either may be
        // gone when a file is reported.
        auto poller = std::make_unique<corvella::KZWatchFolder>(
            workflow.watchFolder, [link = link_, id = workflow.id](const corvella::FileUrl& url) {
                Link::reportNewFile(link, id, url);
            });
        poller->polling();
        followed.emplace(workflow.id, std::move(poller));
    }
    // The pollers left are of workflows gone: they stop here.
    pollers_ = std::move(followed);
}

void BRVStore::listChanged() {
    followWatchFolders();
    emit settingsListChanged();
}

const corvella::KZWatchFolder* BRVStore::watchFolderPoller(const std::string& id) const {
    const auto found = pollers_.find(id);
    return found == pollers_.end() ? nullptr : found->second.get();
}

// Replaces the list in memory only; callers that want it stored call save afterwards. Pointers to
// workflows of the old list are no longer valid.
void BRVStore::setSettingsList(std::vector<BRVWorkflow> list) {
    settingsList_ = std::move(list);
    listChanged();
}

const BRVWorkflow* BRVStore::workflow(const std::string& id) const {
    for (const BRVWorkflow& candidate : settingsList_) {
        if (candidate.id == id) {
            return &candidate;
        }
    }
    return nullptr;
}

// The const_cast is sound because this is called on a store that is not const. The pointer lasts
// only until settingsList_ grows or is replaced, so it has to be fetched again after a reload or a
// save.
BRVWorkflow* BRVStore::findWorkflow(const std::string& id) {
    return const_cast<BRVWorkflow*>(std::as_const(*this).workflow(id));
}

// The way reports and edits change a workflow: find it by id, edit it in place, then bring the
// pollers and the window up to date. It does not save, and it emits settingsListChanged even if
// the edit changed nothing. False means that no workflow has the id and that `edit` was not
// called.
bool BRVStore::updateWorkflow(const std::string& id,
                              const std::function<void(BRVWorkflow&)>& edit) {
    BRVWorkflow* found = findWorkflow(id);
    if (found == nullptr) {
        return false;
    }
    edit(*found);
    listChanged();
    return true;
}

void BRVStore::setSelectedSettingsId(std::optional<std::string> id) {
    if (id == selectedSettingsId_) {
        return;
    }
    selectedSettingsId_ = std::move(id);
    emit selectedSettingsIdChanged();
}

void BRVStore::setKeepWatchingInBackground(bool keep) {
    keepWatching_ = keep;
    // A failed save is told by the store's alert; the switch stays for the next save.
    static_cast<void>(save());
}

bool BRVStore::hasActiveWatchFolder() const {
    return std::any_of(settingsList_.begin(), settingsList_.end(),
                       [](const BRVWorkflow& workflow) { return workflow.watchFolder.watches(); });
}

void BRVStore::setShowHidden(bool show) {
    if (show == showHidden_) {
        return;
    }
    showHidden_ = show;
    emit showHiddenChanged();
}

// Reads, merges and writes under one lock, so that another Brevand process cannot store its list
// between this reading and this writing. The lock is released when the function returns, whichever
// way it does. Each failure before the write leaves the file alone and keeps the changes in
// memory.
corvella::FileResult BRVStore::save() {
    constexpr int kLockWaitMs = 10'000;
    // This save writes whatever a pending one would have.
    saveTimer_.stop();
    const std::string lockPath = prefs_.folderPath() + "/" + saveLockName;
    const corvella::FileResult folder = corvella::fu_createFolder(prefs_.folderPath());
    if (!folder) {
        return refuseSave(folder.error());
    }
    // QLockFile reads a lock it finds without O_NONBLOCK.
    if (const std::optional<std::string> problem = corvella::irregularFileProblem(lockPath)) {
        return refuseSaveThrough(*problem);
    }
    QLockFile lock(QString::fromStdString(lockPath));
    if (!lock.tryLock(kLockWaitMs)) {
        return refuseSave(lockFailure(lock.error(), lockPath));
    }
    // Read again under the lock: what was loaded earlier may be older than the file, and merging
    // into that would undo another process's save.
    if (!prefs_.reload()) {
        if (const std::optional<std::string>& problem = prefs_.problem()) {
            return refuseSaveThrough(*problem);
        }
        return refuseSave("cannot read \"" + prefs_.filePath() +
                          "\": " + corvella::readProblem(prefs_.filePath()));
    }
    const StoredList stored = readStoredList();
    // Writing now would destroy the unreadable part with no copy of it left anywhere.
    if (!stored.keptAside) {
        return refuseSave("what of the stored list cannot be read could not be kept aside");
    }
    // Counts add up here: with 10 files in the base, 13 in this list and 14 stored by another
    // process, "stats" gets 14 + 13 - 10 = 17.
    const MergedList merged = mergeSettingsLists(
        {.stored = stored.text, .base = storedBase_, .ours = settingsList_}, unreadValues_);
    // Comes before the write, while the old list is still in the file. A copy that fails is told
    // to the user but does not stop the save.
    if (!merged.overwritten.empty()) {
        keepOverwrittenValues(stored.text, merged.overwritten);
    }
    prefs_.setValueString(settingsListKey, merged.text);
    if (selectedSettingsId_.value_or("") != storedSelectedId_) {
        storedSelectedId_ = selectedSettingsId_.value_or("");
        prefs_.setValueString(selectedSettingsIdKey, *storedSelectedId_);
    }
    if (keepWatching_ != storedKeepWatching_) {
        storedKeepWatching_ = keepWatching_;
        prefs_.setValueBool(keepWatchingKey, keepWatching_);
    }
    if (showHidden_ != storedShowHidden_) {
        storedShowHidden_ = showHidden_;
        prefs_.setValueBool(showHiddenKey, showHidden_);
    }
    switch (prefs_.sync()) {
        case corvella::KZPrefsStorage::Synced::written:
            break;
        case corvella::KZPrefsStorage::Synced::writtenWithoutUnreadableLines:
            std::fprintf(stderr,
                         "Brevand: %s held lines that are no setting; the preferences were "
                         "written without them\n",
                         prefs_.filePath().c_str());
            break;
        // storedBase_ is left as it was, so the changes to the workflows still differ from it and
        // the next save applies them again.
        case corvella::KZPrefsStorage::Synced::notWritten:
            if (const std::optional<std::string>& problem = prefs_.problem()) {
                return refuseSaveThrough(*problem);
            }
            return refuseSave(
                "cannot write \"" + prefs_.filePath() +
                "\": " + corvella::writeProblem(prefs_.filePath(), "the file system refused it"));
    }
    toldSaveProblem_.reset();
    // What was written is decoded again and taken as the list, which brings in workflows added
    // elsewhere and drops those removed elsewhere. It also becomes the new base, so changes
    // already written are not applied a second time; counts, for one, would otherwise be added
    // twice.
    StoredList written{.text = merged.text,
                       .workflows = decodeSettingsList(merged.text).value_or(stored.workflows)};
    takeList(written.workflows);
    noteStored(written);
    return corvella::FileResult::success();
}

// Keeps the whole list as it was stored, and tells which values are being replaced. It does so
// once in the life of the store; the flag is set before writing, so a failed copy is not tried
// again either.
void BRVStore::keepOverwrittenValues(const std::string& stored, const UnreadValues& overwritten) {
    if (overwrittenValuesKept_) {
        return;
    }
    overwrittenValuesKept_ = true;
    std::string which;
    for (const auto& [id, keys] : overwritten) {
        const BRVWorkflow* workflow = this->workflow(id);
        for (const std::string& key : keys) {
            // For the keys destFolderList and stats of a workflow named Photos this gives:
            // destFolderList of "Photos", stats of "Photos". A workflow no longer in the list is
            // shown by its id.
            which += (which.empty() ? "" : ", ") + key + " of \"" +
                     (workflow != nullptr ? workflow->name : id) + "\"";
        }
    }
    const std::string stamp = corvella::du_formatDate(environment_.clock(), "yyyyMMdd-HHmmss");
    const corvella::MadePath kept = corvella::fu_writeNumberedFile(
        prefs_.folderPath() + "/settingsList-replaced-" + stamp, ".json", stored);
    const std::string message =
        "The stored workflows held values Brevand could not read (" + which +
        "); they are now replaced by your changes. " +
        (kept.result ? "The list as it was stored is kept in " + kept.path + "."
                     : "The list as it was stored could not be kept: " + kept.result.error());
    std::fprintf(stderr, "Brevand: %s\n", message.c_str());
    corvella::KZAlert::ok(unreadValuesKeptNotice, message);
}

BRVStore::SavedChange BRVStore::addWorkflow(const std::string& name) {
    return add(BRVWorkflow(name));
}

// Puts a copy into the list and keeps its own, because save may rebuild settingsList_; the id for
// the selection and the answer is read from the parameter, which that does not touch. The workflow
// is selected even when the save failed, since it is in the list all the same.
BRVStore::SavedChange BRVStore::add(BRVWorkflow workflow) {
    settingsList_.push_back(workflow);
    listChanged();
    corvella::FileResult saved = save();
    setSelectedSettingsId(workflow.id);
    return {.workflowId = workflow.id, .saved = std::move(saved)};
}

BRVStore::SavedChange BRVStore::duplicateWorkflow(const std::string& id) {
    const BRVWorkflow* original = workflow(id);
    if (original == nullptr) {
        return {};
    }
    // The copy is finished before add extends the list, which can move the workflows and leave
    // `original` pointing nowhere.
    BRVWorkflow copy = original->duplicate(copyName(original->name));
    copy.enabled = copy.searchFolderExists();
    return add(std::move(copy));
}

// Adds all copies in one step, with one signal and one save, however many there are. The ids
// returned are those of the copies, in the order given, not those of the workflows passed in.
BRVStore::SavedImport BRVStore::importWorkflows(const std::vector<BRVWorkflow>& workflows) {
    std::vector<BRVWorkflow> list = settingsList_;
    SavedImport imported;
    for (const BRVWorkflow& workflow : workflows) {
        list.push_back(workflow.duplicate(workflow.name));
        imported.workflowIds.push_back(list.back().id);
    }
    setSettingsList(std::move(list));
    imported.saved = save();
    return imported;
}

std::string BRVStore::copyName(const std::string& name) {
    return name + " (copy)";
}

BRVStore::SavedChange BRVStore::removeWorkflow(const std::string& id) {
    std::vector<BRVWorkflow> kept;
    for (const BRVWorkflow& workflow : settingsList_) {
        if (workflow.id != id) {
            kept.push_back(workflow);
        }
    }
    // The same size means nothing was left out, so no workflow has the id: the answer is an empty
    // SavedChange, and neither a signal nor a save happens.
    if (kept.size() == settingsList_.size()) {
        return {};
    }
    setSettingsList(std::move(kept));
    return {.workflowId = id, .saved = save()};
}

BRVStore::SavedChange BRVStore::renameWorkflow(const std::string& id, const std::string& name) {
    return editWorkflow(id, [&name](BRVWorkflow& workflow) { workflow.name = name; });
}

// Edits and then saves at once. An unknown id gives an empty SavedChange without a save, while a
// failed save gives the id together with the error, and the edit stays in memory.
BRVStore::SavedChange BRVStore::editWorkflow(const std::string& id,
                                             const std::function<void(BRVWorkflow&)>& edit) {
    if (!updateWorkflow(id, edit)) {
        return {};
    }
    return {.workflowId = id, .saved = save()};
}

// Returns copies, so changing them has no effect on the store; edits go through the id.
std::vector<BRVWorkflow> BRVStore::visibleSettingsList() const {
    if (showHidden_) {
        return settingsList_;
    }
    std::vector<BRVWorkflow> visible;
    for (const BRVWorkflow& workflow : settingsList_) {
        if (!workflow.hidden) {
            visible.push_back(workflow);
        }
    }
    return visible;
}

// Looks at the disk again, since search folders can come and go without any change to the
// workflows. settingsListChanged is emitted each time, changed or not, and nothing is saved.
void BRVStore::refreshEnabled() {
    for (BRVWorkflow& workflow : settingsList_) {
        workflow.enabled = workflow.searchFolderExists();
    }
    listChanged();
}

// Returns at once. The paths are collected on a queue, and runBatch follows on the main thread if
// the store still exists by then.
void BRVStore::startBatch(BatchRequest request) {
    Link::requestBatch(link_, std::move(request));
}

void BRVStore::watchFolderNewFile(const std::string& settingsId, const corvella::FileUrl& url) {
    Link::reportNewFile(link_, settingsId, url);
}

// The second half of startBatch, on the main thread; it runs again with the same paths once a wide
// search is confirmed. It ends in one of three ways: refused, asked about, or started.
void BRVStore::runBatch(const BatchRequest& request, const DroppedPaths& dropped) {
    // Has to come before the workflow is looked up: the batch should use the settings stored now,
    // and a reload may rebuild the list and invalidate pointers into it.
    if (preferencesChangedElsewhere()) {
        reload();
    }
    std::optional<BRVWorkflow> unstored = request.unstored;
    // A workflow sent with the request goes before the id, and is a local copy, so nothing done to
    // it here reaches the list.
    BRVWorkflow* workflow = unstored ? &*unstored : findWorkflow(request.workflowId);
    const Judgement judgement = judge(workflow, request, dropped);
    if (judgement.refusal) {
        refuse(workflow, request, *judgement.refusal);
        return;
    }
    if (judgement.wideSearchQuestion) {
        askAboutWideSearch(*judgement.wideSearchQuestion, request, dropped);
        return;
    }
    startEngine(*workflow, request, dropped);
}

// Decides without acting, and an empty Judgement means the batch may start. The order matters: a
// reason that rules the batch out comes before the question about a wide search, so the user is
// not asked about a batch that would be refused anyway.
BRVStore::Judgement BRVStore::judge(const BRVWorkflow* workflow, const BatchRequest& request,
                                    const DroppedPaths& dropped) {
    using Rule = Refusal::Rule;
    if (workflow == nullptr) {
        return {.refusal =
                    Refusal{Rule::noSuchWorkflow, "no workflow has the id " + request.workflowId}};
    }
    if (const auto refusal = workflow->dropRefusal(dropped.folders)) {
        const Rule rule = [&refusal] {
            switch (refusal->rule) {
                case BRVWorkflow::DropRefusal::Rule::noSearchFolder:
                    return Rule::noSearchFolder;
                case BRVWorkflow::DropRefusal::Rule::searchFolderMissing:
                    return Rule::searchFolderMissing;
                // Leaves the switch for the return below it, so that the lambda returns a rule on
                // every path.
                case BRVWorkflow::DropRefusal::Rule::droppedFolderHoldsSearchFolder:
                    break;
            }
            return Rule::droppedFolderHoldsSearchFolder;
        }();
        return {.refusal = Refusal{rule, refusal->text}};
    }
    // A confirmation skips only the question. The checks above are made again, because folders may
    // have changed while it was on the screen.
    if (request.wideSearch == WideSearch::confirmed) {
        return {};
    }
    std::optional<std::string> warning =
        workflow->wideSearchWarning(QDir::homePath().toStdString());
    if (!warning) {
        return {};
    }
    if (request.wideSearch == WideSearch::nobodyToAsk) {
        return {.refusal = Refusal{Rule::wideSearch, *warning}};
    }
    return {.wideSearchQuestion = std::move(warning)};
}

void BRVStore::refuse(const BRVWorkflow* workflow, const BatchRequest& request,
                      const Refusal& refusal) {
    // An alert needs a workflow, a caller that leaves the telling to the store, and a refusal that
    // is not the user's own cancelling. `ended` is called with the refusal in any case, told or
    // not.
    const bool told = request.refusalTold == RefusalTold::byStore && workflow != nullptr &&
                      refusal.rule != Refusal::Rule::cancelled;
    if (told && request.wideSearch == WideSearch::nobodyToAsk) {
        tellWatchFolderNotRun(
            *workflow, refusal.rule == Refusal::Rule::wideSearch
                           ? refusal.text + ". Drop the files on the workflow to be asked instead"
                           : refusal.text);
    } else if (told) {
        corvella::KZAlert::ok("Warning", refusal.text);
    }
    if (request.ended) {
        request.ended({.refusal = refusal});
    }
}

// Asks, and on "go" sends the same request through runBatch again, now marked as confirmed. The
// answer may come after the store is gone, so it holds the link and copies of the request and the
// paths. Any other choice ends the batch as cancelled.
void BRVStore::askAboutWideSearch(const std::string& warning, const BatchRequest& request,
                                  const DroppedPaths& dropped) {
    BatchRequest confirmed = request;
    confirmed.wideSearch = WideSearch::confirmed;
    auto answer = [link = link_, confirmed = std::move(confirmed),
                   dropped](corvella::KZAlert::Choice choice) {
        if (choice != corvella::KZAlert::Choice::go) {
            if (confirmed.ended) {
                confirmed.ended(
                    {.refusal = Refusal{Refusal::Rule::cancelled,
                                        "the search of the wide folder was cancelled"}});
            }
            return;
        }
        Link::onMainThread(
            link, [confirmed, dropped](BRVStore& store) { store.runBatch(confirmed, dropped); });
    };
    corvella::KZAlert::confirm({.message = wideSearchQuestion,
                                .informativeText = warning + ".",
                                .goButton = wideSearchGoButton},
                               std::move(answer));
}

void BRVStore::tellWatchFolderNotRun(const BRVWorkflow& workflow, const std::string& why) {
    // emplace reports true only for a pair not yet in the set, so each workflow and reason is told
    // once. Without this every new file in the folder would raise the same alert.
    if (watchFolderNoticesTold_.emplace(workflow.id, why).second) {
        corvella::KZAlert::ok(watchFolderNotRunNotice, "New files in the watch folder of \"" +
                                                           workflow.name + "\" start no batch. " +
                                                           why + ".");
    }
}

// Makes the engine and sends it one of three ways: to a plan only, to a preview, or straight to
// the run. The plan leaves first, before a delegate, a stop signal or the performing mark is set,
// so it shows no progress and cannot be stopped through stopWork.
void BRVStore::startEngine(BRVWorkflow& workflow, const BatchRequest& request,
                           const DroppedPaths& dropped) {
    auto engine =
        std::make_shared<KZBrevand>(request.batchId.empty() ? workflow.id : request.batchId,
                                    workflow, dropped.files, environment_);
    if (request.carry == Carry::planOnly) {
        // A plan changes nothing, and reports nothing on its way.
        if (request.started) {
            request.started(engine, dropped);
        }
        planEngine(link_, engine, dropped.folders, request.ended);
        return;
    }
    // Bound to the workflow's id, because the request may give the batch an id of its own, under
    // which the reports would find no workflow.
    engine->delegate = delegateForWorkflow(workflow.id);
    engine->chosenMatches = request.chosenMatches;
    // The engine and the map share one signal, which is how stopWork reaches a running engine by
    // the workflow's id. A signal brought by the request is used as it is, so its owner can stop
    // the batch too.
    engine->stopSignal = stopSignals_[workflow.id] =
        request.stopSignal ? request.stopSignal : std::make_shared<StopSignal>();
    // An unstored workflow is not in the list, so there is nothing to mark or to announce.
    if (!request.unstored) {
        workflow.performing = BRVWorkflow::Performing{.performing = true};
        listChanged();
    }
    // Called before the work is queued, so that the caller has the engine in hand before it
    // begins.
    if (request.started) {
        request.started(engine, dropped);
    }
    // A preview needs both: a workflow that does not start replacing at the drop, and a request
    // that can show the plan. Otherwise the engine runs at once.
    if (!workflow.preferences.startReplacingImmediatelyAtDrop && request.preview) {
        previewEngine(workflow.id, engine, request, dropped);
        return;
    }
    runEngine(link_, engine, dropped.folders, request.ended);
}

void BRVStore::planEngine(const std::shared_ptr<Link>& link,
                          const std::shared_ptr<KZBrevand>& engine,
                          const std::vector<std::string>& folders, const BatchEnded& ended) {
    corvella::Queue::execute([link, engine, folders, ended] {
        BatchRecord plan = engine->plan(folders);
        Link::onMainThread(link, [plan = std::move(plan), ended](BRVStore&) {
            if (ended) {
                ended({.plan = plan});
            }
        });
    });
}

void BRVStore::runEngine(const std::shared_ptr<Link>& link,
                         const std::shared_ptr<KZBrevand>& engine,
                         const std::vector<std::string>& folders, const BatchEnded& ended) {
    corvella::Queue::execute([link, engine, folders, ended] {
        engine->run(folders);
        Link::onMainThread(link, [result = engine->result(), ended](BRVStore& store) {
            // Kept before `ended` is called, so that result() already gives this batch's result
            // inside the callback.
            store.keepResult(result);
            if (ended) {
                ended({.result = result});
            }
        });
    });
}

// Only asks for the stop and returns; the work ends by itself and its result arrives as usual.
// Does nothing when no work is known for the workflow.
void BRVStore::stopWork(const std::string& workflowId) {
    if (const auto found = stopSignals_.find(workflowId); found != stopSignals_.end()) {
        found->second->request();
    }
}

void BRVStore::keepResult(BatchResult result) {
    stopSignals_.erase(result.workflowId);
    // Taken out before the result is moved away, as the signal still needs it.
    const QString workflowId = QString::fromStdString(result.workflowId);
    results_[result.workflowId] = std::move(result);
    emit resultReady(workflowId);
}

const BatchResult* BRVStore::result(const std::string& workflowId) const {
    const auto found = results_.find(workflowId);
    return found == results_.end() ? nullptr : &found->second;
}

// Emits the same signal as a new result, so whoever handles resultReady has to call result() and
// expect null.
void BRVStore::dismissResult(const std::string& workflowId) {
    if (results_.erase(workflowId) > 0) {
        emit resultReady(QString::fromStdString(workflowId));
    }
}

// Undoes one recorded batch on a queue, showing it as work of the workflow. A workflow that is
// missing or already performing is left alone without a message. The former result is dismissed
// first, as it tells of a state the undo is about to change.
void BRVStore::undoBatch(const std::string& workflowId, const std::string& recordId) {
    const BRVWorkflow* workflow = this->workflow(workflowId);
    if (workflow == nullptr || workflow->performing.performing) {
        return;
    }
    dismissResult(workflowId);
    updateWorkflow(workflowId, [&](BRVWorkflow& performing) {
        performing.performing = {.performing = true, .phase = undoPhase, .subPhase = recordId};
    });
    std::shared_ptr<StopSignal> stop = stopSignals_[workflowId] = std::make_shared<StopSignal>();
    corvella::Queue::execute([link = link_, environment = environment_, workflowId, recordId,
                              stop = std::move(stop)] {
        closeInterruptedRecords(environment.journalFolder, environment.clock());
        const BatchUndo::Undoable undoable = BatchUndo::undoable(
            environment.journalFolder,
            readBatchRecords(environment.journalFolder, RecordParts::headerOnly), recordId);
        std::optional<BatchResult> result;
        if (undoable.record) {
            BatchUndo undo(*undoable.record, environment);
            undo.stopSignal = stop;
            // The bar moves in whole percents: no more main-thread work than it shows.
            undo.run([link, workflowId, shown = -1](double done) mutable {
                // A `done` of 0.456 and one of 0.459 both give 45, so the second is skipped.
                // Starting from -1 lets the very first report through, even at 0.
                const int percent = static_cast<int>(done * 100);
                if (percent == shown) {
                    return;
                }
                shown = percent;
                Link::onMainThread(link, [workflowId, done](BRVStore& store) {
                    store.updateWorkflow(workflowId, [done](BRVWorkflow& performing) {
                        performing.performing.percentage = done;
                        performing.performing.progressShown = done;
                    });
                });
            });
            result = undo.result();
            // The undo of a batch of a workflow since renamed or re-made is still this one's.
            result->workflowId = workflowId;
        }
        Link::onMainThread(link, [workflowId, result, whyNot = undoable.whyNot](BRVStore& store) {
            store.updateWorkflow(workflowId, [&result](BRVWorkflow& undone) {
                undone.performing = BRVWorkflow::Performing{};
                if (result) {
                    // What the undo put back is no longer replaced.
                    BRVWorkflow::Stats& stats = undone.stats;
                    // The counts stop at 0: with 3 files counted and 5 put back the result is 0,
                    // not -2. That can happen when the counts do not include the batch being
                    // undone.
                    stats.filesCount = std::max<std::int64_t>(0, stats.filesCount - result->files);
                    stats.totalSize = std::max<std::int64_t>(0, stats.totalSize - result->size);
                }
            });
            if (result) {
                // A failed save is told by the store's alert; the statistics stay for the next.
                static_cast<void>(store.save());
                store.keepResult(*result);
            } else {
                // Without a result keepResult is not called, which would otherwise remove the
                // signal.
                store.stopSignals_.erase(workflowId);
                corvella::KZAlert::ok(undoRefusedNotice, whyNot);
            }
        });
    });
}

// Reads the journal on a queue and hands over both the whole of it and the records of this
// workflow. `done` is called on the main thread, and only while the store exists; it is not tested
// first, so it must not be empty.
void BRVStore::readHistory(const std::string& workflowId, std::function<void(HistoryRead)> done) {
    corvella::Queue::execute(
        [link = link_, environment = environment_, workflowId, done = std::move(done)] {
            closeInterruptedRecords(environment.journalFolder, environment.clock());
            auto read = std::make_shared<HistoryRead>();
            read->journal = readBatchRecords(environment.journalFolder);
            for (const BatchRecord& record : read->journal) {
                if (record.header.workflowId == workflowId) {
                    read->records.push_back(record);
                }
            }
            // The shared pointer lets the queued function be copied without copying the records;
            // they are moved out once, at the end.
            Link::onMainThread(link, [read, done](BRVStore&) { done(std::move(*read)); });
        });
}

// Plans on a queue, shows the plan on the main thread, and runs the same engine once the user
// agrees. The answer reads link->store directly, so it has to be given on the main thread.
void BRVStore::previewEngine(const std::string& workflowId,
                             const std::shared_ptr<KZBrevand>& engine, const BatchRequest& request,
                             const DroppedPaths& dropped) {
    corvella::Queue::execute([link = link_, workflowId, engine, preview = request.preview,
                              ended = request.ended, folders = dropped.folders] {
        const BatchRecord plan = engine->plan(folders);
        Link::onMainThread(
            link, [link, workflowId, engine, preview, ended, folders, plan](BRVStore& store) {
                // Nothing runs while the plan is shown.
                store.updateWorkflow(workflowId, [](BRVWorkflow& workflow) {
                    workflow.performing = BRVWorkflow::Performing{};
                });
                preview(plan, [link, workflowId, engine, folders, ended](PreviewAnswer answer) {
                    // The plan can stay open for longer than the store lives.
                    if (link->store == nullptr) {
                        return;
                    }
                    if (answer.choice != PreviewAnswer::Choice::replace) {
                        if (ended) {
                            ended({.refusal = Refusal{Refusal::Rule::cancelled,
                                                      "the plan was cancelled"}});
                        }
                        return;
                    }
                    link->store->updateWorkflow(workflowId, [](BRVWorkflow& workflow) {
                        workflow.performing.performing = true;
                    });
                    // Without a choice in the answer, the matches given with the request stay in
                    // force.
                    if (answer.chosenMatches) {
                        engine->chosenMatches = std::move(answer.chosenMatches);
                    }
                    runEngine(link, engine, folders, ended);
                });
            });
    });
}

// The store can serve as a delegate itself. These four functions pass to reports_, which has no
// fixed workflow, so the batch id has to be the id of the workflow to change.
void BRVStore::notifyStatus(const std::string& batchId, const std::string& phase,
                            const std::string& subPhase) {
    reports_->notifyStatus(batchId, phase, subPhase);
}

void BRVStore::notifyProgress(const std::string& batchId, std::optional<double> percentage) {
    reports_->notifyProgress(batchId, percentage);
}

void BRVStore::notifyFinished(const std::string& batchId) {
    reports_->notifyFinished(batchId);
}

void BRVStore::notifyTotals(const std::string& batchId, std::int64_t totalCount,
                            std::int64_t totalSize) {
    reports_->notifyTotals(batchId, totalCount, totalSize);
}

std::shared_ptr<KZBrevandDelegate> BRVStore::delegateForWorkflow(const std::string& workflowId) {
    return std::make_shared<Reports>(link_, workflowId);
}

// Reports that already fetched the former listener still finish with it; later ones get the new
// one, or none if it is null.
void BRVStore::setReportListener(std::shared_ptr<KZBrevandDelegate> listener) {
    const std::lock_guard lock(link_->listenerMutex);
    link_->listener = std::move(listener);
}
