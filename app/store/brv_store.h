#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <QFileSystemWatcher>
#include <QObject>
#include <QString>
#include <QTimer>

#include "corvella/execution.h"
#include "corvella/file_facts.h"
#include "corvella/file_result.h"
#include "corvella/file_url.h"
#include "corvella/prefs_storage.h"
#include "corvella/watch_folder.h"
#include "engine/batch_environment.h"
#include "engine/batch_result.h"
#include "engine/dropped_paths.h"
#include "engine/kz_brevand_delegate.h"
#include "engine/match_plan.h"
#include "engine/stop_signal.h"
#include "model/brv_workflow.h"
#include "model/settings_list_merge.h"

class KZBrevand;

// The one owner of the workflow list, the selection and the show-hidden switch for the life of
// the application. Loads them from the preferences at construction, writes them on save(),
// keeps each workflow's `enabled` flag in step with its search folder every 5 seconds, starts
// every batch of a workflow (startBatch), and turns those batches' reports into each workflow's
// performing state and statistics. Lives on the main thread: its state is read and changed there
// only; the members marked "any thread" hand their work to the main thread.
//
// Several processes may hold the same stored list (two windows, `brevand-cli watch` beside the
// window, `brevand-cli add` or `run`). A save applies this process's changes to the list stored
// at that moment, under a lock (mergeSettingsLists): no process drops, brings back or overwrites
// another's workflows, edits or statistics. When the stored list changes, the store takes it in
// (reload): the list announces the change, and watch folders follow their new settings.
//
// A store made to watch polls the watch folder of each workflow it holds (one poller per
// workflow id): whenever the list changes, a workflow new to it gets a poller, a poller whose
// workflow's watch-folder settings changed takes the settings that differ (one whose settings did
// not change goes on watching as it was), and the poller of a workflow gone goes with it. Each
// poller reports its files with its workflow's id (watchFolderNewFile). Only the window and
// `brevand-cli watch` watch: the other commands would handle the files a second time beside them.
class BRVStore : public QObject, public KZBrevandDelegate {
    Q_OBJECT

  public:
    // Called on the main thread once a batch is made, just before it runs: its engine (whose
    // counts are final when the store's batchEnded comes for the workflow) and the dropped paths,
    // folders expanded.
    using BatchStarted =
        std::function<void(const std::shared_ptr<KZBrevand>& engine, const DroppedPaths& dropped)>;

    // Who can let a batch search a wide folder: the root folder, the home folder or a folder
    // holding it (BRVWorkflow::wideSearchWarning).
    enum class WideSearch {
        askUser,      // a person started it: the alert "Search the Whole Folder?" asks first
        confirmed,    // its starter has had it confirmed already (brevand-cli run --yes)
        nobodyToAsk,  // nobody can confirm it (a watch folder, brevand-cli without --yes): refused
    };
    // Who tells the person that a request was refused: the store, by an alert ("Warning", or
    // watchFolderNotRunNotice for a request with nobody to ask), or its starter, which shows the
    // answer itself (the detail view, brevand-cli).
    enum class RefusalTold { byStore, byStarter };

    // What the person shown a batch's plan chose: to replace, the matches they chose (every one
    // when none are named), or to cancel.
    //   {.choice = PreviewAnswer::Choice::replace, .chosenMatches = ChosenMatches{"/s/a/x.png"}}
    struct PreviewAnswer {
        enum class Choice { replace, cancel };
        Choice choice = Choice::cancel;
        std::optional<ChosenMatches> chosenMatches{};
    };
    // Shows the plan of a batch (KZBrevand::plan) on the main thread and takes the answer, now or
    // later, on the main thread: the batch then carries out that plan, or nothing happens.
    using Preview =
        std::function<void(const BatchRecord& plan, std::function<void(PreviewAnswer)> answer)>;

    // Why a request was refused: the rule that refused it (or the person who cancelled it), and
    // the rule's one text.
    //   {.rule = Rule::droppedFolderHoldsSearchFolder,
    //    .text = "The dropped folder /srv is the search folder or holds it"}
    struct Refusal {
        enum class Rule {
            noSuchWorkflow,                  // no workflow has the request's id
            noSearchFolder,                  // the workflow has no search folder set
            searchFolderMissing,             // no folder is at the search folder's path
            droppedFolderHoldsSearchFolder,  // a dropped folder is the search folder or holds it
            wideSearch,                      // a wide folder, and nobody to confirm it
            cancelled,                       // the person said no to the wide folder or the plan
        };
        Rule rule;
        std::string text;

        friend bool operator==(const Refusal&, const Refusal&) = default;
    };
    // How a batch request ended: refused, with the rule that refused it, or carried out, with
    // what the batch did.
    struct BatchAnswer {
        std::optional<Refusal> refusal{};
        std::optional<BatchResult> result{};
        // Of a request for the plan only: the plan (KZBrevand::plan); nothing was changed.
        std::optional<BatchRecord> plan{};
    };
    // What a request asks for: the batch carried out, or only its plan (a dry run).
    enum class Carry { out, planOnly };
    // Called exactly once per request, on the main thread, with its answer (unless the store
    // goes away first).
    using BatchEnded = std::function<void(const BatchAnswer& answer)>;

    // One batch to start: on which workflow, on what, and what its starter wants to know.
    struct BatchRequest {
        // The stored workflow the batch is of; ignored with `unstored`.
        std::string workflowId{};
        // A workflow that is none of the store's (brevand-cli replace): the batch is of it as it
        // is, under the same rules, and changes nothing of the store's.
        std::optional<BRVWorkflow> unstored{};
        Carry carry = Carry::out;
        std::vector<corvella::FileUrl> urls{};
        // The matches to replace, when the person chose among them (KZBrevand::chosenMatches);
        // every match when none are given.
        std::optional<ChosenMatches> chosenMatches{};
        // The id the batch's reports carry; the workflow's id when empty.
        std::string batchId{};
        BatchStarted started{};
        WideSearch wideSearch = WideSearch::askUser;
        // Who shows the plan first when the workflow's "Replace at Once" is off; without one (a
        // watch folder, brevand-cli run) the batch runs at once.
        Preview preview{};
        // Who shows a refusal to the person.
        RefusalTold refusalTold = RefusalTold::byStore;
        // The stop its starter may ask for (brevand-cli's Ctrl-C); stopWork asks it too. The
        // store makes one when none is given.
        std::shared_ptr<StopSignal> stopSignal{};
        // Told how the request ended.
        BatchEnded ended{};
    };

    // What an operation on the list that saves did: the workflow it made or changed, and whether
    // the list was then written. Not written, the change stays in this process (a later save
    // may write it), and `saved` says why:
    //   "cannot write \"/h/.config/brevand/brevand.ini\": No space left on device"
    struct [[nodiscard]] SavedChange {
        // The workflow made or changed; empty when no workflow had the id given (then nothing
        // changed, and `saved` is a success).
        std::string workflowId;
        corvella::FileResult saved = corvella::FileResult::success();

        bool found() const { return !workflowId.empty(); }
    };
    // The workflows an import appended, and whether the list was then written.
    struct [[nodiscard]] SavedImport {
        std::vector<std::string> workflowIds;
        corvella::FileResult saved = corvella::FileResult::success();
    };

    // Where the batches of the store keep their records (BatchEnvironment::journalFolder).
    const std::string& journalFolder() const { return environment_.journalFolder; }

    // The alerts of a batch on a wide folder, and of a watch folder whose batch cannot run.
    static constexpr const char* wideSearchQuestion = "Search the Whole Folder?";
    static constexpr const char* wideSearchGoButton = "Replace";
    static constexpr const char* watchFolderNotRunNotice = "Watch Folder Not Run";
    // The alert of an undo that cannot be done, and the phase shown while one runs.
    static constexpr const char* undoRefusedNotice = "Cannot Undo";
    static constexpr const char* undoPhase = "Taking back the batch";
    // The alert of a save that replaced stored values this process could not read.
    static constexpr const char* unreadValuesKeptNotice = "Stored Values Kept";
    // The alert of a save that wrote nothing, naming the file and why.
    static constexpr const char* workflowsNotSavedNotice = "Workflows Not Saved";
    // The file beside the preferences that saves of the workflow list hold while they merge.
    static constexpr const char* saveLockName = "brevand-list.lock";

    // Whether the store polls the watch folders of its workflows.
    enum class Watching { off, on };

    // Preference keys.
    static constexpr const char* settingsListKey = "brvStore.settingsList";
    static constexpr const char* selectedSettingsIdKey = "brvStore.selectedSettingsId";
    static constexpr const char* showHiddenKey = "brvStore.showHidden";
    static constexpr const char* keepWatchingKey = "brvStore.keepWatchingInBackground";

    // Loads the stored state, starts polling the workflows' watch folders with Watching::on,
    // starts the 5-second refresh and refreshes once, and watches the preferences for changes
    // made by other processes. The stored list is read element by element: what of it cannot be
    // read (the whole text when it is no list, else each element that is no workflow) is kept in a
    // file beside the preferences, named on standard error, and the workflows read make the list.
    // One text is kept once, however many processes read it (each names the file). A
    // preferences file that is no regular file (a FIFO, say) is not read, and standard error
    // says so: the list starts empty.
    // Every batch the store starts, and the name of that copy, take `environment`'s clock;
    // batches tell their failed file operations to its failure sink.
    explicit BRVStore(BatchEnvironment environment = {}, Watching watching = Watching::off,
                      QObject* parent = nullptr);
    ~BRVStore() override;

    const std::vector<BRVWorkflow>& settingsList() const { return settingsList_; }
    // Replaces the whole list (reordering or removing workflows) and announces it.
    void setSettingsList(std::vector<BRVWorkflow> list);
    // The workflow with this id; null when there is none. Valid until a workflow is added,
    // removed or moved (by this process or, taken in on a save or reload, by another).
    const BRVWorkflow* workflow(const std::string& id) const;
    // Changes the workflow with this id and announces it; false when there is none.
    bool updateWorkflow(const std::string& id, const std::function<void(BRVWorkflow&)>& edit);
    // updateWorkflow, then saves; found() is false when no workflow has this id.
    SavedChange editWorkflow(const std::string& id, const std::function<void(BRVWorkflow&)>& edit);
    // Whether the stored list could be read at the last reading (construction or reload); why
    // not otherwise, as standard error was told:
    //   "/h/.config/brevand/brevand.ini is a folder, not a regular file"
    [[nodiscard]] corvella::FileResult storedListRead() const;

    const std::optional<std::string>& selectedSettingsId() const { return selectedSettingsId_; }
    void setSelectedSettingsId(std::optional<std::string> id);
    bool showHidden() const { return showHidden_; }
    void setShowHidden(bool show);
    // "Keep watch folders running in the background": closing the window leaves the watch
    // folders running (with a tray icon) while one is active. Saved at once.
    bool keepWatchingInBackground() const { return keepWatching_; }
    void setKeepWatchingInBackground(bool keep);
    // Whether a workflow's watch folder is switched on and has a folder.
    bool hasActiveWatchFolder() const;
    // The poller of the watch folder of the workflow `id`, as it is set now; null when the store
    // does not watch or holds no workflow with this id. For looking on (setup, pollCount).
    const corvella::KZWatchFolder* watchFolderPoller(const std::string& id) const;

    // Writes the list to the preferences, atomically: this process's changes since it last read
    // or wrote the stored list, applied to the list stored now (see the class comment); then
    // takes in the result. The selection and the switch are written when this process changed
    // them. Before the first save that replaces a stored value this process could not read (a
    // fallback stood in for it), the stored list is copied into a file beside the preferences
    // and the alert unreadValuesKeptNotice names it (on standard error too), once. Elements of
    // the stored list that are no workflow are not written again: they are kept aside (see the
    // constructor). A save that writes nothing says why, naming the file, in the alert
    // workflowsNotSavedNotice (once for each reason until a save succeeds) and in its result:
    // the preferences folder cannot be made, the lock of the list cannot be made (its folder
    // unwritable or full) or another process has held it for 10 seconds (the only case that
    // waits), the preferences file or a lock is no regular file, the stored list cannot be read
    // or what of it cannot be read could not be kept aside, or the file cannot be written.
    //   store.save().error() == "cannot write \"/h/.config/brevand/brevand.ini\": Permission
    //   denied"
    corvella::FileResult save();
    // How long saveSoon waits after the first edit of a burst before it writes the burst.
    static constexpr std::chrono::milliseconds defaultSaveDelay{250};
    // Asks for a save within the save delay, for edits that come in bursts (each key typed in a
    // field): the first request of a burst starts the wait, later ones join it, and the burst is
    // written by one save. The pending save is written before the application quits and when
    // the store goes away; any save() meanwhile writes it too. A failed pending save is told by
    // the alert workflowsNotSavedNotice, as save() tells it.
    void saveSoon();
    // Whether a save asked for by saveSoon is yet to be written.
    bool savePending() const { return saveTimer_.isActive(); }
    // Writes the pending save now; success, writing nothing, when none is pending.
    [[nodiscard]] corvella::FileResult flushPendingSave();
    // The wait of saveSoon from its next request on (defaultSaveDelay until set).
    void setSaveDelay(std::chrono::milliseconds delay);
    // Takes in the list stored now when other processes changed it since this one last read or
    // wrote it; this process's changes not yet saved stay. Announces the list when it changed.
    // Called by itself when the preferences file changes, and before every batch starts.
    void reload();
    // Appends a new workflow named `name`, saves and selects it; its id.
    SavedChange addWorkflow(const std::string& name);
    // Appends a copy of the workflow `id` (BRVWorkflow::duplicate, named by copyName), saves
    // and selects it; the copy's id (found() false when no workflow has that id).
    SavedChange duplicateWorkflow(const std::string& id);
    // Appends copies of `workflows` under new ids (BRVWorkflow::duplicate, names kept) and
    // saves; their ids, in order.
    SavedImport importWorkflows(const std::vector<BRVWorkflow>& workflows);
    //   copyName("Site") == "Site (copy)"
    static std::string copyName(const std::string& name);
    // Renames the workflow `id` and saves; found() is false when no workflow has that id.
    SavedChange renameWorkflow(const std::string& id, const std::string& name);
    // Removes the workflow `id` from the list and saves; found() is false when no workflow has
    // that id.
    SavedChange removeWorkflow(const std::string& id);
    // The list the main window shows: everything with showHidden, else the workflows not hidden.
    std::vector<BRVWorkflow> visibleSettingsList() const;
    // Sets every workflow's `enabled` to whether its search folder exists.
    void refreshEnabled();

    // Any thread. The one way a batch starts, whoever starts it (a drop on the detail view or on
    // a row, a watch-folder arrival, brevand-cli run): the dropped folders are expanded off the
    // main thread; then, on the main thread, one batch of the workflow starts on a background
    // thread, its reports changing that workflow as delegateForWorkflow's do, and `started` is
    // called. The rules of every batch are judged here, and only here (judge): none starts when
    // no workflow has the id by then, nor when the workflow refuses the drop
    // (BRVWorkflow::dropRefusal). When the workflow searches a wide folder
    // (BRVWorkflow::wideSearchWarning, for the user's home folder), the request's `wideSearch`
    // decides: askUser waits for the go-ahead of the confirmation wideSearchQuestion (cancelled:
    // nothing starts), confirmed starts, nobodyToAsk starts nothing. With RefusalTold::byStore a
    // refused drop is told by the alert "Warning", and a request with nobody to ask that is
    // refused by the alert watchFolderNotRunNotice instead, once per workflow and reason for the
    // life of the store. Whatever happens, the request's `ended` is told once how it ended:
    // refused (Refusal) or done.
    //   store.startBatch({.workflowId = id, .urls = {corvella::url("/drop/x.png")}});
    void startBatch(BatchRequest request);
    // Takes back the batch whose record is `recordId` (BatchUndo) for the workflow `workflowId`,
    // off the main thread, the workflow performing meanwhile; its result then becomes the
    // workflow's. A batch that cannot be undone changes nothing, and the alert undoRefusedNotice
    // says why. Nothing happens while the workflow performs.
    void undoBatch(const std::string& workflowId, const std::string& recordId);
    // Asks the batch or undo the workflow `workflowId` performs to stop at its next safe point
    // (between files, nothing half-written); nothing happens when it performs none. Its result
    // and record then say it was stopped.
    void stopWork(const std::string& workflowId);

    // What the History sheet of a workflow shows: its records and the journal they are judged
    // against (whether a batch was undone is told by records of any workflow).
    struct HistoryRead {
        // The records of the workflow, newest first.
        std::vector<BatchRecord> records{};
        // Every record of the journal, newest first.
        std::vector<BatchRecord> journal{};
    };
    // Any thread. Closes the journal's interrupted records (noticed at the store's clock) and
    // reads the records, off the main thread; then calls `done` once on the main thread, unless
    // the store is gone by then.
    //   store.readHistory(id, [](BRVStore::HistoryRead read) { show(read.records); });
    void readHistory(const std::string& workflowId, std::function<void(HistoryRead)> done);

    // The result of the workflow's last batch or undo in this process until it is dismissed;
    // null when there is none. Valid until the next result or dismissal.
    const BatchResult* result(const std::string& workflowId) const;
    // Stops showing the workflow's result (the person clicked it away, or dropped again).
    void dismissResult(const std::string& workflowId);

    // Any thread. The watch-folder handler: prints "watchFolderNewFile: <name>" and starts a
    // batch of the workflow on that one file, with nobody to ask about a wide folder.
    void watchFolderNewFile(const std::string& settingsId, const corvella::FileUrl& url);

    // Any thread: the reports of the store's batches, applied on the main thread to the
    // workflow whose id is the batch id (reports for no workflow change nothing).
    void notifyStatus(const std::string& batchId, const std::string& phase,
                      const std::string& subPhase) override;
    void notifyProgress(const std::string& batchId, std::optional<double> percentage) override;
    void notifyFinished(const std::string& batchId) override;
    void notifyTotals(const std::string& batchId, std::int64_t totalCount,
                      std::int64_t totalSize) override;

    // A delegate for a batch started elsewhere (the detail view) on the workflow `workflowId`:
    // every report, whatever its batch id, changes that workflow on the main thread as the
    // store's own reports do (totals added and saved), or nothing once it is gone.
    std::shared_ptr<KZBrevandDelegate> delegateForWorkflow(const std::string& workflowId);

    // Also receives every report of the store's batches, on the batch's thread (for a console).
    void setReportListener(std::shared_ptr<KZBrevandDelegate> listener);

  signals:
    void settingsListChanged();
    void selectedSettingsIdChanged();
    void showHiddenChanged();
    // A batch of the store has ended: its totals were added (to the workflow `workflowId`, when
    // it still exists).
    void batchEnded(const QString& workflowId);
    // The result of the workflow `workflowId` changed: a batch or an undo of it ended
    // (result() holds it), or its result was dismissed (result() is null).
    void resultReady(const QString& workflowId);

  private:
    struct Link;
    class Reports;

    // The stored list now, read afresh: the text of its readable workflows, and their decoding.
    // What cannot be read of it is kept beside the preferences (keepAside) and left out.
    struct StoredList {
        std::string text;
        std::vector<BRVWorkflow> workflows;
        // Whether what was left out is kept beside the preferences (a save may then drop it).
        bool keptAside = true;
    };
    StoredList readStoredList();
    // Makes `workflows` the list, keeping the object of every workflow whose id it already had
    // (BRVWorkflow::takeStoredValues); announces it when that changed a stored value.
    void takeList(std::vector<BRVWorkflow> workflows);
    // Notes `stored` as the list this process last read or wrote.
    void noteStored(const StoredList& stored);
    // Whether the preferences file is no longer as this process last read or wrote it.
    bool preferencesChangedElsewhere() const;
    void watchPreferences();
    // Keeps `content`, what of the stored list cannot be read (all of it, or `elements`
    // elements), in a file beside the preferences, unless a file there already holds exactly
    // that, and names the file on standard error; once per text in this process. Whether it is
    // kept.
    bool keepAside(const std::string& content, std::size_t elements);
    // Says on standard error, once for each reason, why the preferences cannot be read.
    void tellUnreadablePreferences();
    // Tells why a save writes nothing, once for each reason, by the alert
    // workflowsNotSavedNotice (`advice` after it); its failure.
    corvella::FileResult refuseSave(const std::string& why, const std::string& advice = {});
    // refuseSave for a preferences file or lock that is no regular file.
    corvella::FileResult refuseSaveThrough(const std::string& problem);
    void keepOverwrittenValues(const std::string& stored, const UnreadValues& overwritten);
    // Tells once per workflow and reason that a watch folder's batch does not run.
    void tellWatchFolderNotRun(const BRVWorkflow& workflow, const std::string& why);
    // Makes, updates and removes the pollers so that each workflow of the list has one that
    // follows its watch-folder settings; none when the store does not watch.
    void followWatchFolders();
    // followWatchFolders, then settingsListChanged: the list has changed.
    void listChanged();
    // Appends `workflow`, saves and selects it.
    SavedChange add(BRVWorkflow workflow);
    BRVWorkflow* findWorkflow(const std::string& id);
    // The main-thread half of startBatch, once the dropped folders are expanded.
    void runBatch(const BatchRequest& request, const DroppedPaths& dropped);
    // What the rules say of `request` on `workflow` (null: no workflow has its id) with
    // `dropped`: refused, to be asked about first (the wide folder's warning), or neither (it
    // starts).
    struct Judgement {
        std::optional<Refusal> refusal{};
        std::optional<std::string> wideSearchQuestion{};
    };
    static Judgement judge(const BRVWorkflow* workflow, const BatchRequest& request,
                           const DroppedPaths& dropped);
    // Tells `request`'s starter, and the person when the store tells refusals, that `workflow`
    // (null: none has the id) refused it.
    void refuse(const BRVWorkflow* workflow, const BatchRequest& request, const Refusal& refusal);
    // Asks the person whether the batch of `request` may search the wide folder `warning` names;
    // it starts once they say yes, and is refused as cancelled otherwise.
    void askAboutWideSearch(const std::string& warning, const BatchRequest& request,
                            const DroppedPaths& dropped);
    // Starts the batch of `request` on `workflow`, all checks passed.
    void startEngine(BRVWorkflow& workflow, const BatchRequest& request,
                     const DroppedPaths& dropped);
    // Plans the batch `engine` off the main thread and tells `ended` the plan.
    static void planEngine(const std::shared_ptr<Link>& link,
                           const std::shared_ptr<KZBrevand>& engine,
                           const std::vector<std::string>& folders, const BatchEnded& ended);
    // Runs the batch `engine` off the main thread; its result then becomes the workflow's, and
    // `ended` is told it.
    static void runEngine(const std::shared_ptr<Link>& link,
                          const std::shared_ptr<KZBrevand>& engine,
                          const std::vector<std::string>& folders, const BatchEnded& ended);
    // Keeps `result` as its workflow's and announces it.
    void keepResult(BatchResult result);
    // Plans the batch `engine` off the main thread, shows the plan through `preview`, and runs
    // it when the answer is to replace.
    void previewEngine(const std::string& workflowId, const std::shared_ptr<KZBrevand>& engine,
                       const BatchRequest& request, const DroppedPaths& dropped);

    BatchEnvironment environment_;
    const Watching watching_;
    std::vector<BRVWorkflow> settingsList_;
    std::optional<std::string> selectedSettingsId_ = std::string();
    bool showHidden_ = false;
    bool keepWatching_ = false;
    corvella::KZTimer idleTimer_;
    // Runs while a save asked for by saveSoon waits.
    QTimer saveTimer_;
    corvella::KZPrefsStorage prefs_;
    // This process's encoding of the list as it last read or wrote it, what of that list it could
    // not read, and the stored selection and switch then.
    std::string storedBase_ = "[]";
    UnreadValues unreadValues_;
    // (None when the preferences hold no value yet.)
    std::optional<std::string> storedSelectedId_;
    std::optional<bool> storedShowHidden_;
    std::optional<bool> storedKeepWatching_;
    // The unreadable stored text last kept aside, and whether replaced values were kept.
    std::string keptAsideText_;
    bool overwrittenValuesKept_ = false;
    // Why the preferences could not be read, and why a save could not write them, as last told.
    std::optional<std::string> toldReadProblem_;
    std::optional<std::string> toldSaveProblem_;
    // The preferences file as this process last read or wrote it.
    std::optional<corvella::FileFacts> preferencesFacts_;
    QFileSystemWatcher preferencesWatcher_;
    std::shared_ptr<Link> link_;
    std::shared_ptr<Reports> reports_;
    // The workflows and reasons a watch folder was already said not to run for.
    std::set<std::pair<std::string, std::string>> watchFolderNoticesTold_;
    // Each workflow's result until dismissed.
    std::map<std::string, BatchResult> results_;
    // The stop signal of each workflow's batch or undo, from its start to its result.
    std::map<std::string, std::shared_ptr<StopSignal>> stopSignals_;
    // The watch-folder poller of each workflow, by its id (with Watching::on). Declared last, so
    // that polling stops first when the store goes away.
    std::map<std::string, std::unique_ptr<corvella::KZWatchFolder>> pollers_;
};
