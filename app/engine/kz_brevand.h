#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "corvella/file_copy.h"
#include "corvella/folder_beneath.h"
#include "corvella/fu_files.h"
#include "corvella/fu_list.h"
#include "corvella/fu_list_cached.h"
#include "corvella/fu_safety.h"
#include "engine/backup_folder.h"
#include "engine/batch_environment.h"
#include "engine/batch_result.h"
#include "engine/batch_texts.h"
#include "engine/internal/batch_record_keeper.h"
#include "engine/kz_brevand_delegate.h"
#include "engine/match_plan.h"
#include "engine/record_lines.h"
#include "engine/stop_signal.h"
#include "journal/batch_journal.h"
#include "journal/batch_record.h"
#include "model/brv_workflow.h"

// One batch: a set of dropped files applied to one workflow. The run lists the workflow's search
// folder once (through a process-wide cache), overwrites every same-named file in it with the
// dropped file (after a backup copy when the workflow asks for one), copies the files that match
// nothing into the destination folders, zips the backup when asked, then applies the used-file
// policy and removes dropped folders left empty (and the backup folder, when nothing was backed
// up). Each failed file operation is told to the environment's failure sink as one line and the
// run goes on; a failed copy never counts as a replacement. A dropped file that cannot be read is
// such a failure, and is copied nowhere; so is each folder of the search tree that could not be
// searched ("Could not search /s/locked: Permission denied").
//
// What keeps the user's files safe:
// - every write, link and rename in the search tree and the destination folders goes through
//   real folders beneath them, never through a symbolic link, whatever the tree becomes while
//   the batch runs (corvella::FolderBeneath);
// - the backup folder and the zip carry a mark (corvella::kBackupMarkName), so no later batch
//   takes a kept original for a match;
// - the folder the used-file policy puts used files in carries a mark of its own
//   (corvella::kUsedFilesMarkName), so no listing ever enters it;
// - every file the batch puts in place (a replaced match, an original put back, a destination
//   copy) is noted in the process's record of its own writes (corvella::OwnWrites), so a watch
//   folder over that place never takes it for a new file and never runs a workflow on it again;
// - a match its owner may not write is replaced only when the workflow says so;
// - a match that already holds the dropped file's bytes, or is not older than it, is left as it
//   is (neither written nor backed up) when the workflow says so, and counted in the result;
// - a dropped file that changes while it is copied counts as failed for every copy made from it,
//   and those matches get their originals back from the backup;
// - a copy cut short leaves nothing behind, or a temporary file the next batch removes;
// - the batch's record in the journal (BatchJournal, in the environment's journal folder) holds
//   each thing it did as it did it, where each original went among them, so it can be undone.
//
// A batch is planned before it changes anything: plan() lists what it will do, and run() then
// carries out exactly that plan, so a preview shows what happens.
struct BatchRun;
struct MatchReplacement;

class KZBrevand : public corvella::KZProgress {
  public:
    // `settings` is copied: later edits of the workflow do not reach the batch. The clock and the
    // failure sink come from `environment`.
    KZBrevand(std::string batchId, BRVWorkflow settings, std::vector<std::string> filesToReplace,
              BatchEnvironment environment = {});
    ~KZBrevand() override;

    // Receives every report of the run; held strongly. No report is made while it is empty.
    std::shared_ptr<KZBrevandDelegate> delegate;
    // Once requested, the run stops at its next safe point: no replacement or copy starts, those
    // under way finish, the backup stays a folder (not zipped), the used-file policy and the
    // removal of emptied folders do not run, and the record and result say it was stopped.
    std::shared_ptr<const StopSignal> stopSignal;
    // The matches to replace, when a person chose among them (set before run()); every match
    // without. The others are neither backed up nor touched, and the result and the record count
    // them (notChosen). A chosen file the batch no longer finds to replace is a failure:
    //   "Could not replace /s/a/x.png: it is no longer there"
    std::optional<ChosenMatches> chosenMatches;

    // Lists the search tree and plans the whole batch on the calling thread, changing nothing:
    // every match and where its original will be kept, each destination copy, each used-file
    // action (all Outcome::planned), each refusal (in `failures`), and the totals. A copy that
    // would fail is listed as Outcome::failed with its reason. `foldersDragged` are the dropped
    // folders, removed at the end when no file is left in them. Plans once: a second call
    // returns the first plan.
    //   engine.plan({}).replacements[0].kept == "/s/Backup Files 20261216-140102/a/x.png"
    const BatchRecord& plan(const std::vector<std::string>& foldersDragged);
    // Carries out the whole batch on the calling thread and returns when it is over: the plan of
    // an earlier plan() (with the same folders), where a match that changed since is left alone
    // and told, else a new one. Runs once.
    void run(const std::vector<std::string>& foldersDragged);

    // Search progress from the listing.
    void kzProgressNotifyProgress(double percentage,
                                  const std::optional<std::string>& status) override;

    const std::string& batchId() const { return batchId_; }
    // The id of the batch's record in the journal (once run() started it); empty without one.
    const std::string& recordId() const { return records_.id(); }
    const BRVWorkflow& settings() const { return settings_; }
    const std::vector<std::string>& filesToReplace() const { return filesToReplace_; }
    // The backup folder of the run; empty without backup.
    std::string backupPath() const { return backup_ ? backup_->path() : std::string(); }
    // One entry per backup copy made.
    const std::vector<std::string>& filesToZip() const {
        static const std::vector<std::string> kNone;
        return backup_ ? backup_->kept() : kNone;
    }
    // Number of dropped files.
    std::int64_t n() const { return n_; }
    // Number of matching files found.
    std::int64_t f() const { return f_; }
    // Bytes of the files replaced, measured before they were overwritten.
    std::int64_t totalSize() const { return totalSize_; }
    // Number of replacements completed.
    std::int64_t totalCount() const { return totalCount_; }
    // Number of file operations that failed (each was told to the failure sink and recorded).
    std::int64_t failures() const { return failures_; }
    // Whether it was asked to stop and left work undone (stopSignal), once run() returned.
    bool stopped() const { return stopped_; }
    // What the batch did, once run() returned: replacements, failures, where the originals are.
    [[nodiscard]] BatchResult result() const;

    // The cached lister shared by every batch of the process (cache timeout 30 seconds).
    static corvella::FUListCached& sharedFileListCache();

  private:
    using Run = BatchRun;
    // Plans the batch once (plan() without marking it previewed).
    void planOnce(const std::vector<std::string>& foldersDragged);
    // Notes a refusal found while planning, told when the batch runs.
    void refuse(const std::string& what, const corvella::FileResult& result);
    // Lists in the plan the copies into destination folders and the used-file actions.
    void planDestinationCopies(Run& run);
    void planUsedFiles(Run& run);
    // Starts the batch's record in the journal, with what was noted before it.
    void startRecord();
    // Adds one line to the record (kept until the record starts).
    void record(const corvella::OrderedJson& line);
    // Adds the line telling a change about to be made, which is made only once the line is
    // written (or when the batch keeps no record).
    [[nodiscard]] corvella::FileResult recordFirst(const corvella::OrderedJson& line);
    // Both, for the units that carry out the batch's steps.
    RecordLines recordLines();

    void reportStatus(const std::string& batchId, const std::string& phase,
                      const std::string& subPhase);
    void reportProgress(const std::string& batchId, std::optional<double> percentage);
    void reportFinished();
    void reportFailure(const std::string& what, const corvella::FileResult& result);

    // The search folder's listing, shared with the cache.
    std::shared_ptr<const corvella::FUList::Listing> listSearchTree();
    // Removes what copies and zips cut short left in the search tree and its backup folders.
    void removeLeftovers(const corvella::FUList::Listing& listing) const;
    // Finds every dropped file's matches in the listing, in listing order.
    void planReplacements(Run& run);
    // Marks the planned matches that are not among chosenMatches, and refuses each chosen file
    // the plan does not replace.
    void leaveUnchosen(Run& run);
    // Whether the workflow replaces matches their owner may not write.
    [[nodiscard]] ReadOnlyFiles readOnlyFiles() const;
    // Whether the workflow replaces matches that are not older than the dropped file.
    [[nodiscard]] NewerFiles newerFiles() const;
    // Whether the workflow matches names that differ only in letter case.
    [[nodiscard]] name_match::NameCase nameCase() const;
    // Carries out the replacements on a few threads and reports them in order, each dropped
    // file in turn; an unmatched dropped file goes to the destination folders instead.
    void replaceAll(Run& run);
    // Passes on one carried-out replacement's progress, failures and totals.
    void account(Run& run, const MatchReplacement& replacement);
    // Makes the plan's copies of the `k`th dropped file into the destination folders.
    void copyToDestinationFolders(Run& run, std::size_t k);
    void applyUsedFilePolicy(const Run& run);
    bool stopRequested() const;
    // Why the dropped file at `path` is not what the batch planned with any more (changed, or
    // gone); none when it still is.
    [[nodiscard]] std::optional<std::string> changeSincePlanned(const Run& run,
                                                                const std::string& path) const;
    void removeEmptyDroppedFolders(const std::vector<std::string>& foldersDragged);
    void finishBatch();
    // The last reports of a run: finished, then the totals.
    void endRun();

    std::string batchId_;
    BRVWorkflow settings_;
    BatchEnvironment environment_;
    std::string searchFolder_;
    std::optional<corvella::FolderBeneath> searchRoot_;
    // The backup folder of the batch, planned; none without backup.
    std::optional<BackupFolder> backup_;
    std::vector<std::string> filesToReplace_;
    std::int64_t n_ = 0;
    std::int64_t f_ = 0;
    std::int64_t totalSize_ = 0;
    std::int64_t totalCount_ = 0;
    // What else the batch did, for its result: the bytes written, the copies made, the dropped
    // files the used-file policy handled (only those fields of it).
    BatchResult tally_;
    // Work was left undone because the run was asked to stop.
    bool stopped_ = false;
    std::int64_t failures_ = 0;
    std::vector<FailureEntry> failureEntries_;
    std::string searchPhase_;
    std::unique_ptr<Run> run_;
    BatchRecord plan_;
    BatchRecordKeeper records_;
};
