/*
 * Takes back a recorded batch: puts originals back, removes the copies it made and returns used
 * files it moved. A caller gets a record through undoable, which applies refusal, then constructs
 * a BatchUndo, calls run and reads result. Files the batch replaced or copied are touched only if
 * they are still as it left them. A failure is told and counted and the work goes on with the next
 * file, so an undo can be partial. Successes go through note and failures through tell, both into
 * the undo's own journal record when there is one.
 */
#include "engine/batch_undo.h"

#include <algorithm>
#include <cerrno>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

#include <QTemporaryDir>

#include "corvella/file_copy.h"
#include "corvella/file_facts.h"
#include "corvella/file_url.h"
#include "corvella/folder_beneath.h"
#include "corvella/fu_files.h"
#include "corvella/pakkon.h"
#include "corvella/paths.h"
#include "corvella/posix_support.h"
#include "engine/internal/put_back_original.h"
#include "engine/ordered_work.h"

namespace {

// Whether the file at `path` is still the one a batch left there, as `after` recorded it.
bool stillAsLeft(const std::string& path, const std::optional<corvella::FileFacts>& after) {
    const std::optional<corvella::FileFacts> now = corvella::fu_fileFacts(path);
    // A file that is gone, or one whose state the batch did not record, counts as changed, so it
    // is left alone.
    return now && after && corvella::sameState(*now, *after);
}

// The trash's note of where the file at `trashedPath` ("<trash>/files/x.png") came from:
// "<trash>/info/x.png.trashinfo".
std::string trashInfoOf(const std::string& trashedPath) {
    const std::string files(corvella::parentOf(trashedPath));
    return std::string(corvella::parentOf(files)) + "/info/" +
           std::string(corvella::fileNameOf(trashedPath)) + ".trashinfo";
}

// restoreOriginals compares a result's error with this text to tell a file left on purpose from a
// failed restore, so both sides must use this constant.
constexpr const char* kChangedSince = "it changed after the batch";

}  // namespace

// The cases are tried in order and the first that fits gives the reason. The disk is looked at
// last, in leftSomethingToTakeBack, after the answers the records alone can give.
std::optional<std::string> BatchUndo::refusal(const BatchRecord& record,
                                              const std::vector<BatchRecord>& journal) {
    if (!record.header.undoOf.empty()) {
        return "it is an undo (of " + record.header.undoOf + ")";
    }
    for (const BatchRecord& other : journal) {
        // An undo counts as soon as its record is in the journal, even if some of its files
        // failed, so a batch is not undone a second time.
        if (other.header.undoOf == record.header.id) {
            return "it was undone already (by " + other.header.id + ")";
        }
    }
    if (!record.totals && !record.interrupted) {
        return "it is still running";
    }
    if (!leftSomethingToTakeBack(record)) {
        const auto replaced = [&](bool kept) {
            return std::any_of(record.replacements.begin(), record.replacements.end(),
                               [kept](const ReplacementEntry& entry) {
                                   // With `kept` true this finds a replacement that has a backup
                                   // path, with false one that has none. The first means the
                                   // backup has since vanished, the second that none was made.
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
    const bool known = std::ranges::any_of(
        journal, [&](const BatchRecord& record) { return record.header.id == id; });
    if (!known) {
        return {.whyNot = "no batch " + id + " is in the history"};
    }
    // The record is read from the folder and refusal judges this copy, the same one that is
    // returned for the undo to work from.
    std::optional<BatchRecord> whole = readBatchRecord(journalFolder, id);
    if (!whole) {
        return {.whyNot = "cannot read the record of the batch " + id};
    }
    if (const std::optional<std::string> why = refusal(*whole, journal)) {
        return {.whyNot = "the batch " + id + " cannot be undone: " + *why};
    }
    return {.record = std::move(whole)};
}

bool BatchUndo::leftSomethingToTakeBack(const BatchRecord& record) {
    // The backup folder, or its zip, may have gone since ("Keep Backups", or by hand).
    const bool backupThere = corvella::fu_fileFacts(record.header.backupFolder) ||
                             (!record.zip.empty() && corvella::fu_fileFacts(record.zip));
    for (const ReplacementEntry& entry : record.replacements) {
        // Only the folder or zip as a whole is checked; a single original missing from it shows up
        // later, as a failure of that file's restore.
        if (entry.outcome == Outcome::done && !entry.kept.empty() && backupThere) {
            return true;
        }
    }
    for (const CopyEntry& entry : record.copies) {
        if (entry.outcome == Outcome::done) {
            return true;
        }
    }
    for (const UsedFileEntry& entry : record.usedFiles) {
        // A used file the batch deleted cannot be brought back, so it does not make the batch
        // undoable.
        if (entry.outcome == Outcome::done && entry.action != UsedFileEntry::Action::remove) {
            return true;
        }
    }
    return false;
}

BatchUndo::BatchUndo(BatchRecord record, BatchEnvironment environment)
    : record_(std::move(record)), environment_(std::move(environment)) {}

// The journal is started first because tell and note write to it while the work runs, and it is
// ended last because the totals are complete only then. Entries whose outcome is not done are
// passed over in all three stages.
void BatchUndo::run() {
    if (!environment_.journalFolder.empty()) {
        BatchHeader header{
            .workflowId = record_.header.workflowId,
            .workflowName = record_.header.workflowName,
            .started = environment_.clock(),
            .searchFolder = record_.header.searchFolder,
            .undoOf = record_.header.id,
        };
        BatchJournal::Started started = BatchJournal::start(environment_.journalFolder, header);
        journal_ = std::move(started.journal);
        if (journal_) {
            recordId_ = journal_->id();
        } else {
            // The undo goes on without a record. This adds to the failure count, but with no
            // journal it reaches just the sink and the result.
            tell("Could not keep a record of this undo", started.result.error());
        }
    }
    restoreOriginals();
    for (const CopyEntry& entry : record_.copies) {
        if (entry.outcome == Outcome::done) {
            removeCopy(entry);
        }
    }
    for (const UsedFileEntry& entry : record_.usedFiles) {
        if (entry.outcome == Outcome::done) {
            bringBack(entry);
        }
    }
    if (journal_) {
        journal_->end({.ended = environment_.clock(),
                       .replaced = takenBack_,
                       .size = 0,
                       .failures = failures_});
    }
}

void BatchUndo::restoreOriginals() {
    std::vector<const ReplacementEntry*> replaced;
    for (const ReplacementEntry& entry : record_.replacements) {
        if (entry.outcome == Outcome::done) {
            // The pointers lead into record_, whose list must not change while the work runs.
            replaced.push_back(&entry);
        }
    }
    // Opened once, before any work starts, because the restores on several threads all read it.
    searchRoot_ = corvella::FolderBeneath::open(record_.header.searchFolder);
    // Put back a few at a time, as a batch replaces them (each costs a new file and a rename
    // rather than bytes), and told in the record's order.
    constexpr std::size_t kThreads = 4;
    // Every job writes its own slot, so no lock is needed. `results` and `replaced` are declared
    // before `work` and so outlive it.
    std::vector<corvella::FileResult> results(replaced.size(), corvella::FileResult::success());
    OrderedWork work(std::vector<OrderedWork::Order>(replaced.size()), kThreads,
                     [&](std::size_t i) { results[i] = restore(*replaced[i]); });
    for (std::size_t i = 0; i < replaced.size(); ++i) {
        // A slot may be read only after its await. Telling, counting and noting happen in this
        // loop and not in the jobs, which keeps the counters and the journal on one thread.
        work.await(i);
        const ReplacementEntry& entry = *replaced[i];
        if (!results[i]) {
            const bool left = results[i].error() == kChangedSince;
            tell((left ? "Left " + entry.target + " as it is"
                       : "Could not put back the original of " + entry.target),
                 results[i].error());
            continue;
        }
        ++takenBack_;
        note(UndoneEntry::Action::restored, entry.target, entry.kept);
    }
}

// Runs on the worker threads, so it reports through its result and changes no member.
corvella::FileResult BatchUndo::restore(const ReplacementEntry& entry) const {
    if (entry.kept.empty()) {
        return corvella::FileResult::failure(
            "the batch kept no backup of it (\"Backup Original Files\" was off)");
    }
    // Checked right before the restore, so a file edited since the batch is not overwritten by the
    // old original.
    if (!stillAsLeft(entry.target, entry.after)) {
        return corvella::FileResult::failure(kChangedSince);
    }
    return putBackOriginal(entry);
}

corvella::FileResult BatchUndo::putBackOriginal(const ReplacementEntry& entry) const {
    // The original is reached beneath the search folder, as the batch reached it.
    const auto relative = corvella::relativePathIn(record_.header.searchFolder, entry.target);
    const std::optional<corvella::FolderBeneath>& root = searchRoot_;
    if (!relative || !root) {
        return corvella::FileResult::failure("cannot open the search folder " +
                                             corvella::quotedPath(record_.header.searchFolder));
    }
    const corvella::OpenedEntry target = root->entryAt(*relative);
    if (!target.ok()) {
        return corvella::systemFailure("cannot reach " + corvella::quotedPath(entry.target),
                                       target.error);
    }
    // Kept in the backup folder, or, once that was zipped, in the zip under its path there.
    std::string source = entry.kept;
    // The folder is deleted when this goes out of scope, so it is declared out here to last until
    // the original has been put back.
    QTemporaryDir unzipped;
    if (!record_.zip.empty() && !corvella::fu_fileFacts(entry.kept)) {
        // With the backup folder "/s/B", an original kept at "/s/B/a/x.png" is looked up in the
        // zip as "a/x.png".
        const auto inZip = corvella::relativePathIn(record_.header.backupFolder, entry.kept);
        if (!inZip || !unzipped.isValid()) {
            return corvella::FileResult::failure("cannot find it in " +
                                                 corvella::quotedPath(record_.zip));
        }
        // The fixed name cannot clash between threads, as each call has a temporary folder of its
        // own.
        source = unzipped.path().toStdString() + "/original";
        if (const corvella::FileResult taken =
                corvella::Pakkon::extractEntry(record_.zip, std::string(*inZip), source);
            !taken) {
            return taken;
        }
    }
    const corvella::EntryAt original{.folder = AT_FDCWD, .name = source, .path = source};
    // The leading "::" selects the free function; without it the name would mean this method.
    return ::putBackOriginal(original, target);
}

void BatchUndo::removeCopy(const CopyEntry& entry) {
    // A copy that was edited, replaced or removed since is told as left and counts as a failure.
    if (!stillAsLeft(entry.to, entry.after)) {
        tell("Left " + entry.to + " as it is", kChangedSince);
        return;
    }
    if (unlink(entry.to.c_str()) != 0) {
        tell("Could not remove " + entry.to,
             corvella::systemFailure("cannot remove it", errno).error());
        return;
    }
    ++takenBack_;
    note(UndoneEntry::Action::removed, entry.to, entry.dropped);
}

void BatchUndo::bringBack(const UsedFileEntry& entry) {
    if (entry.action == UsedFileEntry::Action::remove) {
        tell("Could not bring back " + entry.from, "the batch deleted it");
        return;
    }
    const corvella::FileResult moved = corvella::fu_moveFile(
        corvella::FileUrl::fromPath(entry.to), corvella::FileUrl::fromPath(entry.from),
        corvella::IfTargetExists::fail);
    if (!moved) {
        tell("Could not bring back " + entry.from, moved.error());
        return;
    }
    if (entry.action == UsedFileEntry::Action::trash) {
        // The note goes only after the move has succeeded, so a file still in the trash keeps the
        // record of its origin. A note that cannot be removed is not told.
        unlink(trashInfoOf(entry.to).c_str());
    }
    ++takenBack_;
    note(UndoneEntry::Action::returned, entry.from, entry.to);
}

// Reports one failure to the count, the sink, the list for result and, if there is one, the
// journal. The entry is stored first because the journal line is made from the stored one.
void BatchUndo::tell(const std::string& what, const std::string& why) {
    ++failures_;
    environment_.failureSink(what + ": " + why);
    failureEntries_.push_back({.what = what, .reason = why});
    if (journal_) {
        journal_->add(journalLine(failureEntries_.back()));
    }
}

// Meant to be read after run. Size and backup keep their defaults, zero and empty, since an undo
// reports neither.
BatchResult BatchUndo::result() const {
    return {.kind = BatchResult::Kind::undo,
            .workflowId = record_.header.workflowId,
            .recordId = recordId_,
            .files = takenBack_,
            .failures = failureEntries_};
}

// Records one success. Callers raise takenBack_ themselves, so the count is right without a
// journal too.
void BatchUndo::note(UndoneEntry::Action action, const std::string& path, const std::string& from) {
    if (journal_) {
        journal_->add(journalLine(UndoneEntry{action, path, from}));
    }
}
