/*
 * Works out from a journal record, without changing it, what the history shows of a batch or of an
 * undo. The record is reduced to a BatchResult, and a list of text fields and a JSON object are
 * built from it as well. The text line borrows its phrases on matches left alone from that rebuilt
 * result, so the history and the result's headline word them alike. Both forms need the whole
 * journal beside the one record, because BatchUndo judges against it whether an undo is possible.
 */
#include "engine/batch_history.h"

#include <algorithm>

#include "corvella/fu_files.h"
#include "corvella/json.h"
#include "corvella/paths.h"
#include "engine/batch_undo.h"

namespace {

// A non-empty undoOf marks the record of an undo, which gets only the undone id and a count. The
// phrases on matches left alone follow for a batch only: 2 files of 12 bytes with 3 matches up to
// date end in "(12 B), 3 already up to date".
std::string whatItDid(const BatchRecord& record) {
    const BatchTotals done = doneTotals(record);
    if (!record.header.undoOf.empty()) {
        return "undid " + record.header.undoOf + " (" + std::to_string(done.replaced) + " files)";
    }
    std::string line = "replaced " + std::to_string(done.replaced) + " files (" +
                       corvella::fu_getReadableFileSizeBySize(done.size) + ")";
    for (const std::string& left : leftMatchTexts(resultOf(record))) {
        line += ", " + left;
    }
    return line;
}

// No refusal means the undo can go ahead; otherwise the reason is passed on word for word after
// the colon.
std::string undoState(const BatchRecord& record, const std::vector<BatchRecord>& journal) {
    const std::optional<std::string> refusal = BatchUndo::refusal(record, journal);
    return refusal ? "not possible: " + *refusal : "possible";
}

// Adds one to the count `countOf(entry.action)` names for each of `entries` carried out:
//   countDone(record.undone, [&](UndoneEntry::Action) -> std::int64_t& { return result.files; })
template <typename Entry, typename CountOf>
void countDone(const std::vector<Entry>& entries, CountOf countOf) {
    for (const Entry& entry : entries) {
        if (entry.outcome == Outcome::done) {
            // countOf has to hand back a reference, since the increment must land in the caller's
            // result.
            ++countOf(entry.action);
        }
    }
}

}  // namespace

std::string backupOf(const BatchRecord& record) {
    // The zip goes before the folder: it is named in the record before the folder is removed, so
    // from then on it is where the originals are.
    if (!record.zip.empty()) {
        return record.zip;
    }
    // A backup folder that kept no original (every match left as it was, or none found) is
    // removed at the end of its batch.
    const bool keptOne =
        std::ranges::any_of(record.replacements, [](const ReplacementEntry& entry) {
            // Only a failed entry is ruled out, not everything short of done, so an original kept
            // for a replacement without a settled outcome still leads to the folder.
            return !entry.kept.empty() && entry.outcome != Outcome::failed;
        });
    return keptOne ? record.header.backupFolder : std::string();
}

BatchResult resultOf(const BatchRecord& record) {
    // Designated initializers must follow the field order of BatchResult. The counters not named
    // here start at 0 and are added up below. A record without totals counts as not stopped.
    BatchResult result{
        .kind = record.header.undoOf.empty() ? BatchResult::Kind::batch : BatchResult::Kind::undo,
        .workflowId = record.header.workflowId,
        .recordId = record.header.id,
        .files = doneTotals(record).replaced,
        .size = doneTotals(record).size,
        .excluded = record.header.excludedMatches,
        .upToDate = record.header.upToDateMatches,
        .newer = record.header.newerMatches,
        .notChosen = record.header.notChosen,
        .ignoredNameCase = record.header.ignoreNameCase,
        .failures = record.failures,
        .backup = backupOf(record),
        .stopped = record.totals && record.totals->stopped};
    for (const ReplacementEntry& entry : record.replacements) {
        // Sums the sizes after the replacement, while `size` comes from doneTotals: two done
        // entries now 5 and 7 bytes long give written = 12. An entry without `after` adds nothing.
        if (entry.outcome == Outcome::done && entry.after) {
            result.written += entry.after->size;
        }
    }
    for (const CopyEntry& entry : record.copies) {
        result.copies += entry.outcome == Outcome::done ? 1 : 0;
    }
    // The reference return type must be spelled out: a deduced one would be a plain number, on
    // which ++ does not compile.
    countDone(record.usedFiles, [&result](UsedFileEntry::Action action) -> std::int64_t& {
        return usedFilesCount(result, action);
    });
    if (result.kind == BatchResult::Kind::undo) {
        // An undo's own entries say what it put back, removed and brought back.
        result.files = 0;
        // `returned` leaves the switch for the return below it. Two restored entries, one removed
        // and one returned, all done, add 2 to files, 1 to copies and 1 to broughtBack.
        countDone(record.undone, [&result](UndoneEntry::Action action) -> std::int64_t& {
            switch (action) {
                case UndoneEntry::Action::restored:
                    return result.files;
                case UndoneEntry::Action::removed:
                    return result.copies;
                case UndoneEntry::Action::returned:
                    break;
            }
            return result.broughtBack;
        });
    }
    return result;
}

std::vector<std::string> historyFields(const BatchRecord& record,
                                       const std::vector<BatchRecord>& journal) {
    const std::string backup = backupOf(record);
    std::string failures = std::to_string(doneTotals(record).failures) + " failures";
    // An interruption is told in place of a stop, so the field carries at most one of the two.
    if (record.interrupted) {
        failures += ", interrupted";
    } else if (record.totals && record.totals->stopped) {
        failures += ", stopped by you";
    }
    return {record.header.id,
            record.header.started.toString("yyyy-MM-dd HH:mm:ss").toStdString(),
            record.header.workflowName,
            whatItDid(record),
            failures,
            "backup: " + (backup.empty() ? "none" : backup),
            "undo: " + undoState(record, journal)};
}

corvella::OrderedJson historyJson(const BatchRecord& record,
                                  const std::vector<BatchRecord>& journal) {
    using corvella::OrderedJson;
    OrderedJson json = OrderedJson::object();
    json.set("id", record.header.id);
    json.set("workflowId", record.header.workflowId);
    json.set("workflowName", record.header.workflowName);
    json.set("started", corvella::jsonFromDate(record.header.started));
    // Keys that do not apply are left out rather than set to null: "ended" without totals,
    // "undoOf" for a batch, "undoRefusal" when an undo is possible.
    if (record.totals) {
        json.set("ended", corvella::jsonFromDate(record.totals->ended));
    }
    // Both flags are written independently, unlike in the text field, where an interruption hides
    // a stop.
    json.set("interrupted", record.interrupted.has_value());
    json.set("stopped", record.totals && record.totals->stopped);
    if (!record.header.undoOf.empty()) {
        json.set("undoOf", record.header.undoOf);
    }
    const BatchTotals done = doneTotals(record);
    json.set("replaced", done.replaced);
    json.set("size", done.size);
    json.set("failures", done.failures);
    json.set("excluded", record.header.excludedMatches);
    json.set("upToDate", record.header.upToDateMatches);
    json.set("newer", record.header.newerMatches);
    json.set("notChosen", record.header.notChosen);
    json.set("backup", corvella::jsonFromPath(backupOf(record)));
    // Asked once for both keys, so "undoPossible" and "undoRefusal" cannot disagree.
    const std::optional<std::string> refusal = BatchUndo::refusal(record, journal);
    json.set("undoPossible", !refusal.has_value());
    if (refusal) {
        json.set("undoRefusal", *refusal);
    }
    return json;
}
