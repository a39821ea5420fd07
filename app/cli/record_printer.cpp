/*
 * Turns batch records into the text lines and JSON documents the commands print; it writes nothing
 * itself and leaves the records unchanged. A plan is told by planLines or planJson, which share
 * the same byte total, and a batch that ran by doneLines or batchJson. Both JSON forms are built
 * with paths in their stored form and pass through withOutputPaths as the last step.
 */
#include "cli/record_printer.h"

#include <algorithm>

#include "cli/json_paths.h"
#include "corvella/fu_files.h"
#include "corvella/json.h"
#include "corvella/paths.h"
#include "engine/batch_history.h"
#include "engine/batch_texts.h"
#include "engine/batch_undo.h"

namespace {

// Adds up the before sizes of the replacements: entries of 100 and 250 bytes give 350, and a plan
// without replacements gives 0.
std::int64_t plannedSize(const BatchRecord& plan) {
    std::int64_t size = 0;
    for (const ReplacementEntry& entry : plan.replacements) {
        size += entry.before.size;
    }
    return size;
}

// What the used-file policy does with a file, planned ("move") or done ("moved").
enum class Tense { planned, done };
// The tense changes only the verb, so a dry run and the real batch name the same paths. The
// entry's destination is used for the subfolder action alone.
std::string usedFileLine(const UsedFileEntry& entry, Tense tense) {
    const bool done = tense == Tense::done;
    switch (entry.action) {
        case UsedFileEntry::Action::trash:
            return (done ? "moved " : "move ") + entry.from + " to the trash";
        case UsedFileEntry::Action::remove:
            return (done ? "deleted " : "delete ") + entry.from;
        case UsedFileEntry::Action::subfolder:
            return (done ? "moved " : "move ") + entry.from + " to " + entry.to;
    }
    return {};
}

}  // namespace

// The lines follow a fixed order: replacements, copies, used files, refusals, notes, then the
// total. The total is added in every case, so the result is never empty.
std::vector<std::string> planLines(const BatchRecord& plan) {
    std::vector<std::string> lines;
    // These keep the plan's own order, unlike doneLines, which sorts. A filled kept field only
    // decides whether the backup is mentioned; the folder named comes from the header.
    for (const ReplacementEntry& entry : plan.replacements) {
        lines.push_back("replace " + entry.target + " with " + entry.dropped +
                        (entry.kept.empty()
                             ? std::string()
                             : " (original kept in " + plan.header.backupFolder + ")"));
    }
    // A copy with any outcome but planned is told as one that cannot be made, with its reason.
    for (const CopyEntry& entry : plan.copies) {
        lines.push_back(entry.outcome == Outcome::planned
                            ? "copy " + entry.dropped + " to " + entry.to
                            : "cannot copy " + entry.dropped + " to " + entry.to + ": " +
                                  entry.reason);
    }
    for (const UsedFileEntry& entry : plan.usedFiles) {
        lines.push_back(usedFileLine(entry, Tense::planned));
    }
    for (const FailureEntry& refusal : plan.failures) {
        lines.push_back(refusal.what + ": " + refusal.reason);
    }
    // The note appears only when something would be replaced without a backup folder. planJson
    // uses the same condition for "undoNeedsBackup", so the two have to change together.
    if (!plan.replacements.empty() && plan.header.backupFolder.empty()) {
        lines.emplace_back(BatchUndo::undoNeedsBackup);
    }
    // This count and the two after it give a line only when they are not zero.
    if (plan.header.excludedMatches != 0) {
        lines.push_back(excludedText(plan.header.excludedMatches));
    }
    if (plan.header.upToDateMatches != 0) {
        lines.push_back(upToDateText(plan.header.upToDateMatches));
    }
    if (plan.header.newerMatches != 0) {
        lines.push_back(newerLeftText(plan.header.newerMatches));
    }
    if (plan.header.ignoreNameCase) {
        lines.emplace_back(batch_texts::namesIgnoringCase);
    }
    // Two replacements of 100 and 250 bytes from one dropped file read "would replace 2 files (350
    // bytes) for 1 dropped files".
    lines.push_back("dry run: would replace " + std::to_string(plan.replacements.size()) +
                    " files (" + std::to_string(plannedSize(plan)) + " bytes) for " +
                    std::to_string(plan.header.dropped.size()) +
                    " dropped files; nothing was changed");
    return lines;
}

// Tells only entries whose outcome is done. Entries with another outcome are passed over without a
// line, and the record's failures are not read here, so an empty result does not mean that nothing
// went wrong.
std::vector<std::string> doneLines(const BatchRecord& record) {
    std::vector<std::string> lines;
    // Matches are replaced several at a time, so the record holds them in the order they ended:
    // told in the order of their paths, the lines are the same for the same batch.
    std::vector<const ReplacementEntry*> replacements;
    // Pointers are sorted instead of the entries, as the record is const and copying is not
    // needed. They stay good because the record outlives this function.
    for (const ReplacementEntry& entry : record.replacements) {
        replacements.push_back(&entry);
    }
    // The sort is stable: entries with the same target keep the order in which they were recorded.
    std::ranges::stable_sort(replacements, {}, &ReplacementEntry::target);
    for (const ReplacementEntry* replacement : replacements) {
        const ReplacementEntry& entry = *replacement;
        if (entry.outcome == Outcome::done) {
            lines.push_back(
                "replaced " + entry.target + " with " + entry.dropped +
                (entry.kept.empty() ? std::string() : " (original kept as " + entry.kept + ")"));
        }
    }
    for (const CopyEntry& entry : record.copies) {
        if (entry.outcome == Outcome::done) {
            lines.push_back("copied " + entry.dropped + " to " + entry.to);
        }
    }
    for (const UsedFileEntry& entry : record.usedFiles) {
        if (entry.outcome == Outcome::done) {
            lines.push_back(usedFileLine(entry, Tense::done));
        }
    }
    return lines;
}

corvella::OrderedJson planJson(const BatchRecord& plan) {
    using corvella::OrderedJson;
    OrderedJson json = OrderedJson::object();
    json.set("dryRun", true);
    json.set("workflowId", plan.header.workflowId);
    json.set("workflowName", plan.header.workflowName);
    // Paths are set in the stored form on purpose, since withOutputPaths at the end reads that
    // form and converts it.
    json.set("searchFolder", corvella::jsonFromPath(plan.header.searchFolder));
    json.set("backupFolder", corvella::jsonFromPath(plan.header.backupFolder));
    json.set("zipBackup", plan.header.zipBackup);
    // A generic lambda, because the four lists hold different entry types; journalLine is called
    // for each entry, whatever its type.
    const auto arrayOf = [](const auto& entries) {
        OrderedJson array = OrderedJson::array();
        for (const auto& entry : entries) {
            array.append(journalLine(entry));
        }
        return array;
    };
    json.set("replacements", arrayOf(plan.replacements));
    json.set("copies", arrayOf(plan.copies));
    json.set("usedFiles", arrayOf(plan.usedFiles));
    json.set("refusals", arrayOf(plan.failures));
    json.set("undoNeedsBackup", !plan.replacements.empty() && plan.header.backupFolder.empty());
    OrderedJson totals = OrderedJson::object();
    // The count sits under "dropped", a key that withOutputPaths treats as holding a path. It
    // comes through as a number only as long as pathFromJson finds no path in a number.
    totals.set("dropped", static_cast<std::int64_t>(plan.header.dropped.size()));
    totals.set("replaced", static_cast<std::int64_t>(plan.replacements.size()));
    totals.set("size", plannedSize(plan));
    totals.set("refusals", static_cast<std::int64_t>(plan.failures.size()));
    totals.set("excluded", plan.header.excludedMatches);
    totals.set("upToDate", plan.header.upToDateMatches);
    totals.set("newer", plan.header.newerMatches);
    json.set("totals", std::move(totals));
    // One conversion of the finished document covers the header's paths and those inside the
    // entries alike.
    return withOutputPaths(json);
}

// The journal is passed on to historyJson beside the record. The history command and
// recordedBatchJson both hand over the full list they read, so both give the same object for a
// batch.
corvella::OrderedJson batchJson(const BatchRecord& record,
                                const std::vector<BatchRecord>& journal) {
    return withOutputPaths(historyJson(record, journal));
}
