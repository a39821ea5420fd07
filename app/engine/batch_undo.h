#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "corvella/file_result.h"
#include "corvella/folder_beneath.h"
#include "engine/batch_environment.h"
#include "engine/batch_result.h"
#include "engine/stop_signal.h"
#include "journal/batch_journal.h"
#include "journal/batch_record.h"

// Takes back a batch from its record in the journal, on the calling thread:
// - each replaced file gets its original back from the batch's backup folder (linked back, the
//   same file), or from its zip, once what is kept there is checked to be that original;
// - each destination copy the batch made is removed;
// - each dropped file the used-file policy moved (into the trash, whose own record of it is
//   removed too, or into the used-files subfolder) goes back where it was dropped from.
// Only a file that still is what the batch left (the same file, size and modification time as
// recorded) is touched: one changed since is left alone, and told as a line to the environment's
// failure sink ("Left /s/a/x.png as it is: it changed after the batch"), as is everything that
// cannot be taken back (a file the batch overwrote without backup, a used file it deleted). What is
// already as it was before the batch is passed over, so an undo that stopped part way, or could not
// finish (a full disk), is completed by the next one. One undo of a batch at a time: the undo holds
// the batch's record while it runs. The undo writes a record of its own, which refers to the batch
// and notes each change before it is made; it never removes a backup.
class BatchUndo {
  public:
    // Why a batch that replaced files without a backup cannot take them back.
    static constexpr const char* undoNeedsBackup = "Undo needs backup";

    // Why the batch `record` cannot be undone at all, `journal` being every record (whole): it
    // is an undo itself, an undo of `journal` took back all it could already, one is taking it
    // back now, it is still running, or it left nothing to take back ("Undo needs backup" when it
    // replaced files without one, "its backup is gone" when that was removed since). None when it
    // can be, an undo that stopped part way or left files it may yet take back among them.
    //   refusal(record of a batch undone by 20261216-140200-00bb, journal)
    //       == "it was undone already (by 20261216-140200-00bb)"
    [[nodiscard]] static std::optional<std::string> refusal(
        const BatchRecord& record, const std::vector<BatchRecord>& journal);
    // The batch `id` of the journal in `journalFolder`, read whole, when it can be undone; else
    // why not. `journal` is that folder's records (their headers suffice: the undos of the batch
    // are read whole).
    //   undoable(folder, journal, "20261216-140102-00aa").whyNot
    //       == "the batch 20261216-140102-00aa cannot be undone: it was undone already (by ...)"
    struct Undoable {
        std::optional<BatchRecord> record{};
        std::string whyNot{};
    };
    [[nodiscard]] static Undoable undoable(const std::string& journalFolder,
                                           const std::vector<BatchRecord>& journal,
                                           const std::string& id);
    // Whether the batch left anything an undo could take back: an original in a backup that is
    // still there, a destination copy, a dropped file moved away.
    [[nodiscard]] static bool leftSomethingToTakeBack(const BatchRecord& record);

    // The undo of the batch `record`; its clock, failure sink and journal folder come from
    // `environment`.
    BatchUndo(BatchRecord record, BatchEnvironment environment);

    // Once requested, the undo stops at its next safe point (no file is put back, removed or
    // brought back after it); its record says so, and the batch can be undone again for the
    // rest.
    std::shared_ptr<const StopSignal> stopSignal;

    // Told how far an undo is: the share of the batch's changes dealt with (put back, passed
    // over or left), from 0 to 1, rising after each, on the undo's thread.
    using Progress = std::function<void(double done)>;

    // Takes the batch back, telling `progress` after each change; refused, and told, while
    // another undo of it runs.
    void run(const Progress& progress = {});

    // The files put back, removed or brought back; the lines told to the failure sink.
    std::int64_t takenBack() const { return restored_ + removedCopies_ + broughtBack_; }
    std::int64_t failures() const { return failures_; }
    // The id of the undo's own record; empty without one.
    const std::string& recordId() const { return recordId_; }
    // What the undo did, once run() returned.
    [[nodiscard]] BatchResult result() const;

  private:
    // How a failure to take something back stands: a later undo may mend it (a full disk, a
    // folder it could not reach), or it is final (a file changed since, a file deleted).
    enum class Retry { later, never };

    // Puts back every original the batch replaced: those kept in the folder a few at a time,
    // those in the zip in the zip's order; each told in turn.
    void restoreOriginals();
    void removeCopy(const CopyEntry& entry);
    void bringBack(const UsedFileEntry& entry);
    void tell(const std::string& what, const std::string& why, Retry retry);
    // One more change of the batch dealt with: progress told.
    void advance();
    // Whether the undo was asked to stop (any thread).
    bool stopRequested() const;
    // The same, on the undo's thread: from the first yes on, the undo is stopped.
    bool stopping();
    void note(UndoneEntry entry);
    // Notes the change about to be made; it is made only once the line is written.
    [[nodiscard]] corvella::FileResult noteFirst(const UndoneEntry& entry);

    BatchRecord record_;
    BatchEnvironment environment_;
    // The batch's search folder, opened before the originals are put back.
    std::optional<corvella::FolderBeneath> searchRoot_;
    std::unique_ptr<BatchJournal> journal_;
    std::string recordId_;
    // The originals put back, the destination copies removed, the dropped files brought back.
    std::int64_t restored_ = 0;
    std::int64_t removedCopies_ = 0;
    std::int64_t broughtBack_ = 0;
    // The bytes of the originals put back, as they were before the batch.
    std::int64_t restoredSize_ = 0;
    std::int64_t failures_ = 0;
    std::int64_t left_ = 0;
    Progress progress_;
    bool stopped_ = false;
    std::size_t dealtWith_ = 0;
    std::size_t toDealWith_ = 0;
    std::vector<FailureEntry> failureEntries_;
};
