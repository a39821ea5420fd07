/*
 * Takes a recorded batch back: run() locks the batch's record, starts a journal record for the
 * undo, then restores replaced originals, removes destination copies and returns dropped files, in
 * that order. A replaced file or a copy is touched only while its facts match those the batch
 * recorded; a dropped file is judged by whether it exists at its old and new places. A change is
 * noted as intended before it is made and noted again after it. Failures go through tell(), whose
 * count of those worth retrying ends up, with the stop flag, in the end line that refusal() reads
 * when the next undo is asked for.
 */
#include "engine/batch_undo.h"

#include <algorithm>
#include <cerrno>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "corvella/file_copy.h"
#include "corvella/file_facts.h"
#include "corvella/file_url.h"
#include "corvella/folder_beneath.h"
#include "corvella/fu_files.h"
#include "corvella/paths.h"
#include "corvella/posix_support.h"
#include "engine/internal/kept_originals.h"
#include "engine/ordered_work.h"

namespace {

// The state of the file at `entry` against what a batch recorded of it: still what the batch left
// there (`after`), what was there before (`before`, put back already), or neither.
enum class FileState { asLeft, asBefore, changed };

// The order of the tests decides: a match with `after` wins over one with `before`. A file that is
// missing now comes out as changed, and so does a differing one for which the caller passes no
// `before`. With `before` at 100 bytes and modification time 5, a new file of 100 bytes and time 5
// is asBefore although its identity differs; at 101 bytes it is changed.
FileState stateOf(const std::optional<corvella::FileFacts>& now,
                  const std::optional<corvella::FileFacts>& after,
                  const std::optional<corvella::FileFacts>& before) {
    if (now && after && corvella::sameState(*now, *after)) {
        return FileState::asLeft;
    }
    // An original linked back is the same file; one written back from a zip has its size and
    // modification time.
    if (now && before && !now->isAlias &&
        (now->identity == before->identity ||
         (now->size == before->size && now->modifiedNs == before->modifiedNs))) {
        return FileState::asBefore;
    }
    return FileState::changed;
}

// The facts of the entry at `path`, reached beneath its own folder (a link there is not
// followed); none when it is not there.
std::optional<corvella::FileFacts> factsOfPath(const std::string& path) {
    // None stands both for a folder that could not be opened and for a name missing in it; callers
    // get no way to tell the two apart.
    const std::optional<corvella::FolderBeneath> folder =
        corvella::FolderBeneath::open(std::string(corvella::parentOf(path)));
    return folder ? corvella::fu_fileFactsAt(folder->fd(), std::string(corvella::fileNameOf(path)))
                  : std::nullopt;
}

// The trash's note of where the file at `trashedPath` ("<trash>/files/x.png") came from:
// "<trash>/info/x.png.trashinfo".
std::string trashInfoOf(const std::string& trashedPath) {
    // Works on the text of the path alone: two steps up from the file, then down into "info". The
    // name of the middle folder is not checked.
    const std::string files(corvella::parentOf(trashedPath));
    return std::string(corvella::parentOf(files)) + "/info/" +
           std::string(corvella::fileNameOf(trashedPath)) + ".trashinfo";
}

constexpr const char* kChangedSince = "it changed after the batch";

// The undos of the batch `id` among `journal`.
std::vector<const BatchRecord*> undosOf(const std::vector<BatchRecord>& journal,
                                        const std::string& id) {
    // The pointers point into `journal`, so they hold only as long as the caller keeps that vector
    // alive and unchanged.
    std::vector<const BatchRecord*> undos;
    for (const BatchRecord& other : journal) {
        if (other.header.undoOf == id) {
            undos.push_back(&other);
        }
    }
    return undos;
}

}  // namespace

// The first reason that applies is returned, so the cheap tests of the header come before the
// search through the undos and the look at the disk.
std::optional<std::string> BatchUndo::refusal(const BatchRecord& record,
                                              const std::vector<BatchRecord>& journal) {
    if (!record.header.undoOf.empty()) {
        return "it is an undo (of " + record.header.undoOf + ")";
    }
    if (record.running) {
        return "it is still running";
    }
    // A batch may have several undos, and one that finished whole is enough to refuse. An end line
    // with left 0 and not stopped refuses; left 3, stopped, or no end line at all lets the next
    // undo go on.
    for (const BatchRecord* undo : undosOf(journal, record.header.id)) {
        if (undo->running) {
            return "it is being undone now (by " + undo->header.id + ")";
        }
        // An undo that stopped part way (killed, or stopped by the person), or left what a
        // later one may take back, is completed by the next.
        if (undo->totals && undo->totals->left == 0 && !undo->totals->stopped) {
            return "it was undone already (by " + undo->header.id + ")";
        }
    }
    if (!leftSomethingToTakeBack(record)) {
        // replaced(true) asks for a finished replacement whose original was kept, replaced(false)
        // for one without a backup. When the batch has both kinds, the missing backup is the
        // reason given, because replaced(true) is asked first. It can only be true here if neither
        // backup folder nor zip was found, as leftSomethingToTakeBack() would otherwise have said
        // yes.
        const auto replaced = [&](bool kept) {
            return std::any_of(record.replacements.begin(), record.replacements.end(),
                               [kept](const ReplacementEntry& entry) {
                                   return entry.outcome == Outcome::done &&
                                          entry.kept.empty() != kept;
                               });
        };
        return replaced(true)    ? "its backup is gone"
               : replaced(false) ? undoNeedsBackup
                                 : "it left nothing to take back";
    }
    return std::nullopt;
}

BatchUndo::Undoable BatchUndo::undoable(const std::string& journalFolder,
                                        const std::vector<BatchRecord>& journal,
                                        const std::string& id) {
    // An unknown id is answered from the records already in memory, before a file is read.
    const bool known = std::ranges::any_of(
        journal, [&](const BatchRecord& record) { return record.header.id == id; });
    if (!known) {
        return {.whyNot = "no batch " + id + " is in the history"};
    }
    // The caller's `journal` may hold headers only, while refusal() needs the replacements, copies
    // and used files, so the record is read again in full.
    std::optional<BatchRecord> whole = readBatchRecord(journalFolder, id);
    if (!whole) {
        return {.whyNot = "cannot read the record of the batch " + id};
    }
    // Whether its undos took back all they could is in their end lines.
    std::vector<BatchRecord> undos;
    for (const BatchRecord* undo : undosOf(journal, id)) {
        if (auto read = readBatchRecord(journalFolder, undo->header.id)) {
            undos.push_back(std::move(*read));
        }
    }
    // Passing just the undos of this batch is enough: refusal() looks in its journal for nothing
    // but records whose undoOf is this id.
    if (const std::optional<std::string> why = refusal(*whole, undos)) {
        return {.whyNot = "the batch " + id + " cannot be undone: " + *why};
    }
    return {.record = std::move(whole)};
}

// One look at the backup folder and the zip stands for all originals; whether a particular one is
// still in there shows only when it is put back. Copies and moved files are judged by the record
// alone, without looking at the disk.
bool BatchUndo::leftSomethingToTakeBack(const BatchRecord& record) {
    // The backup folder, or its zip, may have gone since ("Keep Backups", or by hand).
    const bool backupThere = corvella::fu_fileFacts(record.header.backupFolder) ||
                             (!record.zip.empty() && corvella::fu_fileFacts(record.zip));
    for (const ReplacementEntry& entry : record.replacements) {
        if (entry.outcome == Outcome::done && !entry.kept.empty() && backupThere) {
            return true;
        }
    }
    for (const CopyEntry& entry : record.copies) {
        if (entry.outcome == Outcome::done) {
            return true;
        }
    }
    // A used file the batch deleted does not count, since bringBack() can only report it.
    for (const UsedFileEntry& entry : record.usedFiles) {
        if (entry.outcome == Outcome::done && entry.action != UsedFileEntry::Action::remove) {
            return true;
        }
    }
    return false;
}

BatchUndo::BatchUndo(BatchRecord record, BatchEnvironment environment)
    : record_(std::move(record)), environment_(std::move(environment)) {}

void BatchUndo::run(const Progress& progress) {
    // One undo of a batch at a time: each holds the batch's record while it runs (and a batch
    // holds its own while it runs).
    corvella::UniqueFd held;
    if (!environment_.journalFolder.empty()) {
        for (const std::string& path :
             {endedRecordPath(environment_.journalFolder, record_.header.id),
              runningRecordPath(environment_.journalFolder, record_.header.id)}) {
            // The lock belongs to this open descriptor, which is why `held` is declared at the top
            // of run(): closing it earlier would let a second undo in. O_NONBLOCK keeps the open
            // from waiting should the path be a pipe.
            held = corvella::UniqueFd(
                open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
            if (held.valid()) {
                break;
            }
        }
        // LOCK_NB makes a second undo give up at once instead of waiting. It returns before a
        // journal is started, so it leaves no record and recordId() stays empty; the refusal
        // reaches only the failure sink and the counters.
        if (held.valid() && flock(held.get(), LOCK_EX | LOCK_NB) != 0) {
            tell("Could not undo the batch " + record_.header.id,
                 "another undo of it, or the batch itself, is running; try again once it ended",
                 Retry::later);
            return;
        }
        BatchHeader header{
            .workflowId = record_.header.workflowId,
            .workflowName = record_.header.workflowName,
            .started = environment_.clock(),
            .searchFolder = record_.header.searchFolder,
            .undoOf = record_.header.id,
        };
        // Failing to start a record does not stop the undo: journal_ stays null, and noteFirst()
        // then lets each change go ahead unnoted.
        BatchJournal::Started started = BatchJournal::start(environment_.journalFolder, header);
        journal_ = std::move(started.journal);
        if (journal_) {
            recordId_ = journal_->id();
        } else {
            tell("Could not keep a record of this undo", started.result.error(), Retry::later);
        }
    }
    progress_ = progress;
    const auto done = [](const auto& entry) { return entry.outcome == Outcome::done; };
    // Counts with the same `done` test the loops below use, so the share told can reach 1. With 3
    // replacements, 2 copies and 1 used file done, the total is 6 and each step adds a sixth,
    // whether it succeeded or not.
    toDealWith_ = static_cast<std::size_t>(
        std::count_if(record_.replacements.begin(), record_.replacements.end(), done) +
        std::count_if(record_.copies.begin(), record_.copies.end(), done) +
        std::count_if(record_.usedFiles.begin(), record_.usedFiles.end(), done));
    restoreOriginals();
    // stopping() is asked only when a finished entry is still to be dealt with. A stop requested
    // after the last one therefore does not mark the undo as stopped, and its record counts as
    // complete.
    for (const CopyEntry& entry : record_.copies) {
        if (done(entry) && !stopping()) {
            removeCopy(entry);
            advance();
        }
    }
    for (const UsedFileEntry& entry : record_.usedFiles) {
        if (done(entry) && !stopping()) {
            bringBack(entry);
            advance();
        }
    }
    if (journal_) {
        // Told before end() is called, so that this failure is in the counts the end line carries.
        // With left_ raised, the batch stays open to another undo.
        if (const auto failure = journal_->writeFailure()) {
            tell("Could not keep the whole record of this undo", failure->error(), Retry::later);
        }
        const corvella::FileResult ended = journal_->end({.ended = environment_.clock(),
                                                          .replaced = takenBack(),
                                                          .size = 0,
                                                          .failures = failures_,
                                                          .left = left_,
                                                          .stopped = stopped_});
        // The journal goes first, so that the tell() below does not try to add a line to a record
        // already ended.
        journal_.reset();
        if (!ended) {
            tell("Could not end the record of this undo", ended.error(), Retry::later);
        }
    }
}

void BatchUndo::restoreOriginals() {
    std::vector<const ReplacementEntry*> fromFolder;
    std::vector<const ReplacementEntry*> fromZip;
    // Opened before the workers start; they only read it. If it fails, each original with a backup
    // is reported as one for a later undo.
    searchRoot_ = corvella::FolderBeneath::open(record_.header.searchFolder);
    KeptOriginals kept(record_);
    for (const ReplacementEntry& entry : record_.replacements) {
        if (entry.outcome == Outcome::done) {
            (kept.inZip(entry) ? fromZip : fromFolder).push_back(&entry);
        }
    }
    // Runs on the undo's thread only, because it changes the counters and calls the failure sink
    // without a lock. An original found back already is not counted in restored_.
    const auto account = [&](const ReplacementEntry& entry, const PutBack& putBack) {
        switch (putBack.outcome) {
            case PutBackOutcome::alreadyBack:
                return;
            case PutBackOutcome::putBack:
                ++restored_;
                restoredSize_ += entry.before.size;
                note({.action = UndoneEntry::Action::restored,
                      .path = entry.target,
                      .from = entry.kept});
                environment_.afterReplacing(entry.target);
                return;
            case PutBackOutcome::changedSince:
                tell("Left " + entry.target + " as it is", putBack.result.error(), Retry::never);
                return;
            // These three share one message, but only retryLater adds to left_. The other two are
            // final and do not keep the batch open to another undo.
            case PutBackOutcome::notTheOriginal:
            case PutBackOutcome::noBackup:
            case PutBackOutcome::retryLater:
                break;
        }
        tell("Could not put back the original of " + entry.target, putBack.result.error(),
             putBack.outcome == PutBackOutcome::retryLater ? Retry::later : Retry::never);
    };
    // Runs on worker threads for originals kept in the folder, so it must not touch the counters
    // or call tell(); it hands its outcome back for account(). It does reach the journal from
    // there, through noteFirst().
    const auto restoreWith = [&](const ReplacementEntry& entry) {
        if (entry.kept.empty()) {
            return PutBack::failure(
                PutBackOutcome::noBackup,
                "the batch kept no backup of it (\"Backup Original Files\" was off)");
        }
        const auto relative = corvella::relativePathIn(record_.header.searchFolder, entry.target);
        if (!relative || !searchRoot_) {
            return PutBack::failure(PutBackOutcome::retryLater,
                                    "cannot open the search folder " +
                                        corvella::quotedPath(record_.header.searchFolder));
        }
        // The opened folder and name found here serve both the check of the state and the
        // replacement, so both concern the same folder even if the path is renamed in between.
        const corvella::OpenedEntry target = searchRoot_->entryAt(*relative);
        if (!target.ok()) {
            return PutBack::of(corvella::systemFailure(
                "cannot reach " + corvella::quotedPath(entry.target), target.error));
        }
        switch (stateOf(corvella::fu_fileFactsAt(target.folder.get(), target.name), entry.after,
                        entry.before)) {
            case FileState::asBefore:
                return PutBack{PutBackOutcome::alreadyBack, corvella::FileResult::success()};
            case FileState::changed:
                return PutBack::failure(PutBackOutcome::changedSince, kChangedSince);
            case FileState::asLeft:
                break;
        }
        // The callback notes the temporary name and the facts of the file about to be placed, so
        // the record already describes the change if the undo is killed in the middle of it.
        return kept.putBack(entry, target, [&](const corvella::PlacingCopy& placing) {
            return noteFirst({.action = UndoneEntry::Action::restored,
                              .path = entry.target,
                              .from = entry.kept,
                              .outcome = Outcome::intended,
                              .temporary = placing.temporaryName,
                              .after = placing.facts});
        });
    };
    // Those kept in the folder a few at a time (each costs a link and a rename rather than
    // bytes), told in the record's order.
    constexpr std::size_t kThreads = 4;
    // Each worker writes only its own slot, and the slot is read after await(i), so the vector
    // needs no lock. A slot still empty means the stop was seen before that file was begun.
    std::vector<std::optional<PutBack>> results(fromFolder.size());
    {
        OrderedWork work(std::vector<OrderedWork::Order>(fromFolder.size()), kThreads,
                         [&](std::size_t i) {
                             // Workers ask stopRequested() and not stopping(), which writes
                             // stopped_, a plain bool that belongs to the undo's thread.
                             if (!stopRequested()) {
                                 results[i] = restoreWith(*fromFolder[i]);
                             }
                         });
        for (std::size_t i = 0; i < fromFolder.size(); ++i) {
            work.await(i);
            if (!results[i]) {
                stopped_ = true;
                // Goes on instead of breaking off, since a later file may have been put back by
                // another worker before the stop. If file 3 was skipped while file 4 was under
                // way, file 4 must still be counted and noted.
                continue;
            }
            account(*fromFolder[i], *results[i]);
            advance();
        }
    }
    // Those in the zip one after the other, as they lie in it: the zip is read once.
    for (const std::size_t i : kept.zipOrder(fromZip)) {
        if (stopping()) {
            break;
        }
        account(*fromZip[i], restoreWith(*fromZip[i]));
        advance();
    }
}

bool BatchUndo::stopRequested() const {
    return stopSignal && stopSignal->requested();
}

bool BatchUndo::stopping() {
    // Once true, stopped_ stays true and the signal is not asked again.
    stopped_ = stopped_ || stopRequested();
    return stopped_;
}

void BatchUndo::advance() {
    ++dealtWith_;
    if (progress_ && toDealWith_ > 0) {
        progress_(static_cast<double>(std::min(dealtWith_, toDealWith_)) /
                  static_cast<double>(toDealWith_));
    }
}

void BatchUndo::removeCopy(const CopyEntry& entry) {
    const std::optional<corvella::FileFacts> now = factsOfPath(entry.to);
    if (!now) {
        return;  // gone already: nothing to take back
    }
    // No `before` is passed, as a copy took no file's place; what is there is either the batch's
    // copy or something changed since.
    if (stateOf(now, entry.after, std::nullopt) != FileState::asLeft) {
        tell("Left " + entry.to + " as it is", kChangedSince, Retry::never);
        return;
    }
    const UndoneEntry removed{
        .action = UndoneEntry::Action::removed, .path = entry.to, .from = entry.dropped};
    // Without the intended line the file stays where it is, and the failure counts as one for a
    // later undo.
    if (const corvella::FileResult noted =
            noteFirst({removed.action, removed.path, removed.from, Outcome::intended});
        !noted) {
        tell("Could not remove " + entry.to, noted.error(), Retry::later);
        return;
    }
    if (unlink(entry.to.c_str()) != 0) {
        tell("Could not remove " + entry.to,
             corvella::systemFailure("cannot remove it", errno).error(), Retry::later);
        return;
    }
    ++removedCopies_;
    note(removed);
}

void BatchUndo::bringBack(const UsedFileEntry& entry) {
    if (entry.action == UsedFileEntry::Action::remove) {
        tell("Could not bring back " + entry.from, "the batch deleted it", Retry::never);
        return;
    }
    // Present at the old place and absent from the new one, or with no new place recorded, means
    // back already. Present at both, the move below is tried and fails on the existing target;
    // that is final, because a file occupies the old place. Absent from the old place, a failed
    // move is left for a later undo.
    const bool atFrom = factsOfPath(entry.from).has_value();
    if (atFrom && (entry.to.empty() || !factsOfPath(entry.to))) {
        return;  // back already
    }
    if (entry.to.empty()) {
        tell("Could not bring back " + entry.from,
             "where the trash put it was not recorded (look for it in the trash)", Retry::never);
        return;
    }
    const UndoneEntry returned{
        .action = UndoneEntry::Action::returned, .path = entry.from, .from = entry.to};
    corvella::FileResult moved =
        noteFirst({returned.action, returned.path, returned.from, Outcome::intended});
    if (moved) {
        moved = corvella::fu_moveFile(corvella::FileUrl::fromPath(entry.to),
                                      corvella::FileUrl::fromPath(entry.from),
                                      corvella::IfTargetExists::fail);
    }
    if (!moved) {
        tell("Could not bring back " + entry.from, moved.error(),
             atFrom ? Retry::never : Retry::later);
        return;
    }
    // Only after the move has succeeded: the trash still needs its note for a file that stays
    // there. A failure to remove the note is ignored, as the file itself is back.
    if (entry.action == UsedFileEntry::Action::trash) {
        unlink(trashInfoOf(entry.to).c_str());
    }
    ++broughtBack_;
    note(returned);
}

// Every failure counts in failures_, but only those marked later count in left_, which decides
// whether refusal() lets another undo run. Call it on the undo's thread only, since
// failureEntries_ has no lock.
void BatchUndo::tell(const std::string& what, const std::string& why, Retry retry) {
    ++failures_;
    if (retry == Retry::later) {
        ++left_;
    }
    environment_.failureSink(what + ": " + why);
    failureEntries_.push_back({.what = what, .reason = why});
    if (journal_) {
        static_cast<void>(journal_->add(journalLine(failureEntries_.back())));
    }
}

BatchResult BatchUndo::result() const {
    return {.kind = BatchResult::Kind::undo,
            .workflowId = record_.header.workflowId,
            .recordId = recordId_,
            .files = restored_,
            .size = restoredSize_,
            .copies = removedCopies_,
            .broughtBack = broughtBack_,
            .failures = failureEntries_,
            .stopped = stopped_};
}

void BatchUndo::note(UndoneEntry entry) {
    if (journal_) {
        // A line that cannot be written is told when the undo ends (writeFailure).
        static_cast<void>(journal_->add(journalLine(entry)));
    }
}

// Unlike note(), a failed write here is handed to the caller, which must then give up the change.
// Without a journal it succeeds, so an undo that keeps no record still works.
corvella::FileResult BatchUndo::noteFirst(const UndoneEntry& entry) {
    if (!journal_) {
        return corvella::FileResult::success();
    }
    if (const corvella::FileResult written = journal_->add(journalLine(entry)); !written) {
        return corvella::FileResult::failure(
            "it could not be noted in the undo's record first, so it was not done (" +
            written.error() + ")");
    }
    return corvella::FileResult::success();
}
