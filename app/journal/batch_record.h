#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <QDateTime>
#include <QJsonValue>

#include "corvella/file_facts.h"
#include "corvella/ordered_json.h"

// One batch's record as the journal keeps it, one JSON line per entry: what the batch was asked
// to do, then each thing it did as it did it, then its totals. A preview lists the same entries,
// planned. Paths are written with corvella::jsonFromPath, so a name that is not UTF-8 keeps its
// bytes.

// How an action of a batch went.
enum class Outcome {
    planned,  // in a preview: what the batch would do
    // About to be made: written before the change, so a batch killed at any point leaves in its
    // record every change it may have made. A later line of the same action tells how it went;
    // without one, the disk tells (record_settling.h).
    intended,
    done,
    failed,     // `reason` says why
    takenBack,  // done, then undone by the batch itself (its dropped file changed meanwhile)
};

// A match overwritten by a dropped file.
struct ReplacementEntry {
    std::string dropped{};
    std::string target{};
    // Where the original is kept: its copy in the backup folder (in the zip, once the record
    // says the folder was zipped, under its path inside the folder); empty without backup.
    std::string kept{};
    // The match as it was before, and the file the batch put in its place (done only).
    corvella::FileFacts before{};
    std::optional<corvella::FileFacts> after{};
    Outcome outcome = Outcome::planned;
    std::string reason{};
    // While intended: the name in the target's folder the copy has until it is renamed over the
    // target (removed if a batch killed meanwhile left it).
    std::string temporary{};
};

// A dropped file that matched nothing, copied into a destination folder.
struct CopyEntry {
    std::string dropped{};
    std::string to{};
    std::optional<corvella::FileFacts> after{};
    Outcome outcome = Outcome::planned;
    std::string reason{};
    // While intended: the copy's name in the destination folder before it is renamed to `to`.
    std::string temporary{};
};

// What the used-file policy did with a dropped file.
struct UsedFileEntry {
    enum class Action { trash, remove, subfolder };
    Action action = Action::trash;
    std::string from{};
    // Where the file went: the file in the trash, or in the used-files subfolder; empty when
    // removed.
    std::string to{};
    Outcome outcome = Outcome::planned;
    std::string reason{};
};

// A failed file operation, as the batch told it: "Could not replace /s/x.png" and why.
struct FailureEntry {
    std::string what{};
    std::string reason{};

    friend bool operator==(const FailureEntry&, const FailureEntry&) = default;
};

// What an undo did to one file of the batch it took back.
struct UndoneEntry {
    enum class Action {
        restored,  // the original put back from the backup
        removed,   // a destination copy removed
        returned,  // a dropped file moved back from the trash or the used-files subfolder
    };
    Action action = Action::restored;
    std::string path{};
    std::string from{};
    // Intended (with the original's temporary name beside `path`, and the file about to be put
    // there), or done.
    Outcome outcome = Outcome::done;
    std::string temporary{};
    std::optional<corvella::FileFacts> after{};
};

// The first line: the batch and what it was asked to do.
struct BatchHeader {
    std::string id{};
    std::string workflowId{};
    std::string workflowName{};
    QDateTime started{};
    std::string searchFolder{};
    std::vector<std::string> dropped{};
    // The backup folder the originals go into; empty without backup.
    std::string backupFolder{};
    bool zipBackup = false;
    // The used-file policy, as the workflow stores it ("Move to Trash").
    std::string usedFilePolicy{};
    // The batch this one takes back; empty for a batch that replaces.
    std::string undoOf{};
    // Files named like a dropped one that the workflow's exclusions left out (those in an
    // excluded folder, never read, aside); written only when not 0.
    std::int64_t excludedMatches = 0;
    // Matches the workflow left as they are, already holding the dropped file's bytes or not
    // older than it; each written only when not 0.
    std::int64_t upToDateMatches = 0;
    std::int64_t newerMatches = 0;
    // Matches the person did not choose to replace (left as they were); written only when not 0.
    std::int64_t notChosen = 0;
    // Names were matched ignoring letter case (the workflow's "Ignore Case in Names"); written
    // only when they were.
    bool ignoreNameCase = false;
};

// The last line of a batch that ended.
struct BatchTotals {
    QDateTime ended{};
    std::int64_t replaced = 0;
    std::int64_t size = 0;  // bytes of the files replaced, before they were
    std::int64_t failures = 0;
    // Of an undo: what it could not take back yet that a later undo may (a full disk, a file it
    // could not reach); none for a batch.
    std::int64_t left = 0;
    // The person stopped it before it was done (what it did is in its entries); written only
    // when so.
    bool stopped = false;
};

// A whole record read back.
struct BatchRecord {
    BatchHeader header{};
    std::vector<ReplacementEntry> replacements{};
    std::vector<CopyEntry> copies{};
    std::vector<UsedFileEntry> usedFiles{};
    std::vector<FailureEntry> failures{};
    std::vector<UndoneEntry> undone{};
    // The zip the backup folder became; empty while it is a folder.
    std::string zip{};
    std::optional<BatchTotals> totals{};
    // The batch stopped without ending (killed, or its machine stopped), as noticed at `ended`.
    std::optional<QDateTime> interrupted{};
    // Its batch is running now: a process holds the record (journal_folder.h).
    bool running = false;
};

// What the batch `record` did: its end line's totals; for a batch that stopped without ending,
// what its entries show was done (replacements done, their sizes before, failures told).
//   doneTotals(record of an interrupted batch that replaced 2 of 5 files).replaced == 2
BatchTotals doneTotals(const BatchRecord& record);

// One line of a record: the entry's JSON object, its kind first.
//   journalLine(FailureEntry{"Could not replace /s/x", "denied"}).toText()
//       == R"({"kind":"failure","what":"Could not replace /s/x","reason":"denied"})"
corvella::OrderedJson journalLine(const BatchHeader& header);
corvella::OrderedJson journalLine(const ReplacementEntry& entry);
corvella::OrderedJson journalLine(const CopyEntry& entry);
corvella::OrderedJson journalLine(const UsedFileEntry& entry);
corvella::OrderedJson journalLine(const FailureEntry& entry);
corvella::OrderedJson journalLine(const UndoneEntry& entry);
corvella::OrderedJson journalLine(const BatchTotals& totals);
// The line saying the backup folder became the zip `zipPath`, written once the zip is checked
// and in place, before the first file of the folder goes.
corvella::OrderedJson zipLine(const std::string& zipPath);
// The line saying the batch's backup folder is `path` after all (another batch took the name
// planned in the header first), or that it has none (`path` empty).
corvella::OrderedJson backupFolderLine(const std::string& path);
// The line added to the record of a batch that stopped without ending, noticed at `noticed`.
corvella::OrderedJson interruptedLine(const QDateTime& noticed);

// Reads a record's text, line by line; a line that cannot be read (one cut short when its batch
// was killed) is passed over. A later entry of an intended action tells how it went and takes its
// place; a later entry of a target already replaced (a second dropped file of the same name, or
// the batch taking its copy back) updates it. None without a header line.
[[nodiscard]] std::optional<BatchRecord> parseBatchRecord(const std::string& text);

// The text of an outcome and of an action as the record and the command line write them.
//   outcomeText(Outcome::takenBack) == "taken back", actionText(UsedFileEntry::Action::remove)
//   == "delete"
std::string outcomeText(Outcome outcome);
std::string actionText(UsedFileEntry::Action action);
std::string actionText(UndoneEntry::Action action);
