/*
 * Turns a batch's header, entries and totals into JSON objects, one per journal line, and rebuilds
 * a BatchRecord from such lines. Writing goes through the journalLine overloads and the small line
 * functions, which start from lineOfKind and add their own keys. Reading starts in
 * parseBatchRecord, which takes the header from the first usable "batch" line and hands the later
 * lines to addEntry, in the order of the text. That order matters, since a later line can settle
 * or update an entry that an earlier one added. The key names and the outcome and action texts are
 * shared by both directions, so a change on one side needs the same change on the other.
 */
#include "journal/batch_record.h"

#include <algorithm>
#include <cstdint>

#include <QJsonArray>
#include <QJsonObject>

#include "corvella/json.h"

using corvella::OrderedJson;

namespace {

// Device and inode go out as signed 64-bit numbers. An unsigned 64-bit value above the signed
// range is therefore written as a negative number, and the casts in factsFromJson turn it back.
OrderedJson jsonFromFacts(const corvella::FileFacts& facts) {
    OrderedJson json = OrderedJson::object();
    json.set("size", facts.size);
    json.set("modified", facts.modifiedNs);
    json.set("device", static_cast<std::int64_t>(facts.identity.device));
    json.set("inode", static_cast<std::int64_t>(facts.identity.inode));
    return json;
}

// All four numbers are needed: if one cannot be read, there are no facts at all rather than half
// of them. A value that is not an object becomes an empty object here, so an absent "after" ends
// the same way.
std::optional<corvella::FileFacts> factsFromJson(const QJsonValue& json) {
    const QJsonObject object = json.toObject();
    const auto size = corvella::int64FromJson(object["size"]);
    const auto modified = corvella::int64FromJson(object["modified"]);
    const auto device = corvella::int64FromJson(object["device"]);
    const auto inode = corvella::int64FromJson(object["inode"]);
    if (!size || !modified || !device || !inode) {
        return std::nullopt;
    }
    corvella::FileFacts facts;
    facts.size = *size;
    facts.modifiedNs = *modified;
    facts.identity = {static_cast<dev_t>(*device), static_cast<ino_t>(*inode)};
    return facts;
}

// The kind is set before the caller adds its keys, so it leads the line; addEntry and
// parseBatchRecord choose by it.
OrderedJson lineOfKind(const char* kind) {
    OrderedJson json = OrderedJson::object();
    json.set("kind", kind);
    return json;
}

// The reason is written for a failed action only and the temporary name for an intended one only,
// and the name only when there is one. An entry done after being intended therefore reads back
// with an empty temporary, even if the caller still had one set.
void setOutcome(OrderedJson& json, Outcome outcome, const std::string& reason,
                const std::string& temporary = {}) {
    json.set("outcome", outcomeText(outcome));
    if (outcome == Outcome::failed) {
        json.set("reason", reason);
    }
    if (outcome == Outcome::intended && !temporary.empty()) {
        json.set("temporary", corvella::jsonFromPath(temporary));
    }
}

// A missing key and an unreadable value both come back as an empty string, so callers that need
// the text have to test for empty, as headerFrom does for the id.
std::string textOf(const QJsonObject& object, const char* key) {
    return corvella::stringFromJson(object[key]).value_or(std::string());
}

// The count stored under `key`; 0 when it is missing or no count.
std::int64_t countOf(const QJsonObject& object, const char* key) {
    // A negative number counts as no count: -3 becomes 0, the same value for which journalLine
    // leaves a header count out.
    return std::max<std::int64_t>(corvella::int64FromJson(object[key]).value_or(0), 0);
}

std::string pathOf(const QJsonObject& object, const char* key) {
    return corvella::pathFromJson(object[key]).value_or(std::string());
}

std::optional<QDateTime> dateOf(const QJsonObject& object, const char* key) {
    return corvella::dateFromJson(object[key]);
}

// `absent` applies only when the key is missing. A text that matches no outcome gives failed
// whatever `absent` is, so an unknown state is not taken for done.
Outcome outcomeOf(const QJsonObject& object, Outcome absent = Outcome::failed) {
    if (!object.contains("outcome")) {
        return absent;
    }
    const std::string text = textOf(object, "outcome");
    // This list has to name each Outcome that can be written; one left out would be read back as
    // failed.
    for (const Outcome outcome : {Outcome::planned, Outcome::intended, Outcome::done,
                                  Outcome::failed, Outcome::takenBack}) {
        if (text == outcomeText(outcome)) {
            return outcome;
        }
    }
    return Outcome::failed;
}

// The texts come from the actionText overload for the given Action type, so reading follows
// writing: "delete" gives UsedFileEntry::Action::remove. An unknown text gives none, and addEntry
// then drops the whole line, since no default action would be true.
template <class Action>
std::optional<Action> actionOf(const QJsonObject& object, std::initializer_list<Action> actions) {
    const std::string text = textOf(object, "action");
    for (const Action action : actions) {
        if (text == actionText(action)) {
            return action;
        }
    }
    return std::nullopt;
}

// Only the id and the start date are required. The other fields fall back to empty, 0 or false,
// which are also the values journalLine leaves out for the optional keys.
std::optional<BatchHeader> headerFrom(const QJsonObject& object) {
    BatchHeader header;
    header.id = textOf(object, "id");
    const auto started = dateOf(object, "started");
    if (header.id.empty() || !started) {
        return std::nullopt;
    }
    header.started = *started;
    header.workflowId = textOf(object, "workflowId");
    header.workflowName = textOf(object, "workflowName");
    header.searchFolder = pathOf(object, "searchFolder");
    // A path that cannot be read is skipped, so the list can be shorter than the written array and
    // positions in the two need not agree.
    for (const QJsonValue& dropped : object["dropped"].toArray()) {
        if (auto path = corvella::pathFromJson(dropped)) {
            header.dropped.push_back(std::move(*path));
        }
    }
    header.backupFolder = pathOf(object, "backupFolder");
    header.zipBackup = corvella::boolFromJson(object["zipBackup"]).value_or(false);
    header.usedFilePolicy = textOf(object, "usedFilePolicy");
    header.undoOf = textOf(object, "undoOf");
    header.excludedMatches = countOf(object, "excludedMatches");
    header.upToDateMatches = countOf(object, "upToDateMatches");
    header.newerMatches = countOf(object, "newerMatches");
    header.notChosen = countOf(object, "notChosen");
    header.ignoreNameCase = corvella::boolFromJson(object["ignoreNameCase"]).value_or(false);
    return header;
}

// The entry of `entries` that `key` picks and whose action is still intended; none when there is
// none.
template <class Entry, class Key>
Entry* intendedOf(std::vector<Entry>& entries, const Key& key) {
    // Searching from the end finds the newest intended entry when several match. The result points
    // into the vector, so it holds only until the vector is next changed.
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        if (it->outcome == Outcome::intended && key(*it)) {
            return &*it;
        }
    }
    return nullptr;
}

// Adds `entry`, which tells how an action went or that it is about to be made, to `entries`: a
// line after an intended one of the same action takes its place.
template <class Entry, class Key>
void addOrSettle(std::vector<Entry>& entries, Entry entry, const Key& key) {
    // The settled entry keeps its place in the list. A copy intended and then done for the same
    // `to` leaves one entry, done; a further done line for that `to` finds nothing intended and is
    // appended as a second entry.
    if (Entry* intended = intendedOf(entries, key)) {
        *intended = std::move(entry);
    } else {
        entries.push_back(std::move(entry));
    }
}

// Three steps in a fixed order: drop the intent this line settles, merge into an earlier done
// entry, else append. For one target, the lines intended, done, intended, done end as a single
// done entry.
void addReplacement(BatchRecord& record, ReplacementEntry entry) {
    const auto sameTarget = [&](const ReplacementEntry& other) {
        return other.target == entry.target;
    };
    // The intent is erased instead of overwritten because an earlier done entry for the target may
    // have to take the new state. `sameTarget` refers to `entry`, so the search must come before
    // `entry` is moved away.
    if (ReplacementEntry* intended = intendedOf(record.replacements, sameTarget)) {
        // Settled: the intended line goes, and the outcome is read as if alone.
        record.replacements.erase(record.replacements.begin() +
                                  (intended - record.replacements.data()));
    }
    // A file replaced again in the batch, or taken back, keeps its first original and takes its
    // last state.
    if (entry.outcome == Outcome::done || entry.outcome == Outcome::takenBack) {
        // Say the first line kept /b/x with a size of 100 before, and the second saw the 200 bytes
        // the first had put there. The merged entry has the second's dropped file and `after`, but
        // /b/x and 100 from the first, so an undo can reach the true original. Without a kept
        // copy, the later line's own `before` stands.
        for (ReplacementEntry& earlier : record.replacements) {
            if (earlier.target == entry.target && earlier.outcome == Outcome::done) {
                if (!earlier.kept.empty()) {
                    entry.kept = earlier.kept;
                    entry.before = earlier.before;
                }
                earlier = std::move(entry);
                // `entry` has been moved from here, so going on to the push_back below would add a
                // hollow entry.
                return;
            }
        }
    }
    if (entry.outcome == Outcome::intended) {
        // Intended again after it was done (a second dropped file of the same name): the first
        // original stays the one to put back, so the intent is kept beside the done entry.
        for (const ReplacementEntry& earlier : record.replacements) {
            if (earlier.target == entry.target && earlier.outcome == Outcome::done &&
                !earlier.kept.empty()) {
                entry.kept = earlier.kept;
                entry.before = earlier.before;
            }
        }
    }
    // Reached by planned, intended and failed lines, and by done or taken back ones with no
    // earlier done entry. A failed second replacement therefore stands beside the done first one,
    // which still describes what is on disk from the batch.
    record.replacements.push_back(std::move(entry));
}

// Adds a read entry to `record`; a line that is no entry changes nothing.
void addEntry(BatchRecord& record, const QJsonObject& object) {
    // A kind not listed below falls through without effect, and so does a further "batch" line:
    // the header is set once, by parseBatchRecord.
    const std::string kind = textOf(object, "kind");
    if (kind == "replacement") {
        addReplacement(
            record, {
                        .dropped = pathOf(object, "dropped"),
                        .target = pathOf(object, "target"),
                        .kept = pathOf(object, "kept"),
                        .before = factsFromJson(object["before"]).value_or(corvella::FileFacts{}),
                        .after = factsFromJson(object["after"]),
                        .outcome = outcomeOf(object),
                        .reason = textOf(object, "reason"),
                        .temporary = pathOf(object, "temporary"),
                    });
    } else if (kind == "copy") {
        // Unlike replacements, copies need no merging of originals, so the plain addOrSettle is
        // enough; the destination path identifies the action.
        CopyEntry entry{.dropped = pathOf(object, "dropped"),
                        .to = pathOf(object, "to"),
                        .after = factsFromJson(object["after"]),
                        .outcome = outcomeOf(object),
                        .reason = textOf(object, "reason"),
                        .temporary = pathOf(object, "temporary")};
        // Copied out before `entry` is moved into the call, because the lambda still compares with
        // it inside addOrSettle.
        const std::string to = entry.to;
        addOrSettle(record.copies, std::move(entry),
                    [&](const CopyEntry& other) { return other.to == to; });
    } else if (kind == "used") {
        using Action = UsedFileEntry::Action;
        const auto action = actionOf(object, {Action::trash, Action::remove, Action::subfolder});
        if (!action) {
            return;
        }
        UsedFileEntry entry{.action = *action,
                            .from = pathOf(object, "from"),
                            .to = pathOf(object, "to"),
                            .outcome = outcomeOf(object),
                            .reason = textOf(object, "reason")};
        // The source path identifies the action here, as `to` may be empty or differ between the
        // intent and its result.
        const std::string from = entry.from;
        addOrSettle(record.usedFiles, std::move(entry),
                    [&](const UsedFileEntry& other) { return other.from == from; });
    } else if (kind == "failure") {
        record.failures.push_back({textOf(object, "what"), textOf(object, "reason")});
    } else if (kind == "undone") {
        using Action = UndoneEntry::Action;
        const auto action = actionOf(object, {Action::restored, Action::removed, Action::returned});
        if (!action) {
            return;
        }
        // A line without "outcome" counts as done for this kind, while the other kinds read it as
        // failed.
        UndoneEntry entry{.action = *action,
                          .path = pathOf(object, "path"),
                          .from = pathOf(object, "from"),
                          .outcome = outcomeOf(object, Outcome::done),
                          .temporary = pathOf(object, "temporary"),
                          .after = factsFromJson(object["after"])};
        const std::string path = entry.path;
        addOrSettle(record.undone, std::move(entry),
                    [&](const UndoneEntry& other) { return other.path == path; });
    } else if (kind == "zip") {
        record.zip = pathOf(object, "zip");
    } else if (kind == "backupFolder") {
        // Overrides the folder planned in the header line. An empty path is a real value here and
        // clears it.
        record.header.backupFolder = pathOf(object, "path");
    } else if (kind == "end") {
        // Without a readable date the end line is ignored as a whole, so `totals` stays empty and
        // the batch still counts as not ended.
        const auto ended = dateOf(object, "ended");
        if (!ended) {
            return;
        }
        record.totals = BatchTotals{
            .ended = *ended,
            .replaced = corvella::int64FromJson(object["replaced"]).value_or(0),
            .size = corvella::int64FromJson(object["size"]).value_or(0),
            .failures = corvella::int64FromJson(object["failures"]).value_or(0),
            .left = corvella::int64FromJson(object["left"]).value_or(0),
            .stopped = object["stopped"].toBool(false),
        };
    } else if (kind == "interrupted") {
        record.interrupted = dateOf(object, "noticed");
    }
}

}  // namespace

// These texts are stored in records. Changing one makes lines already written with the old text
// read back as failed, since outcomeOf compares with what this returns.
std::string outcomeText(Outcome outcome) {
    switch (outcome) {
        case Outcome::planned:
            return "planned";
        case Outcome::intended:
            return "intended";
        case Outcome::done:
            return "done";
        case Outcome::failed:
            return "failed";
        case Outcome::takenBack:
            return "taken back";
    }
    // Reached only by a value outside the enumerators; leaving out a default case lets compilers
    // warn when a new one is not handled.
    return {};
}

// The stored text need not equal the enumerator's name: remove is written as "delete". A changed
// text would make addEntry drop the lines that hold the old one.
std::string actionText(UsedFileEntry::Action action) {
    switch (action) {
        case UsedFileEntry::Action::trash:
            return "trash";
        case UsedFileEntry::Action::remove:
            return "delete";
        case UsedFileEntry::Action::subfolder:
            return "subfolder";
    }
    return {};
}

std::string actionText(UndoneEntry::Action action) {
    switch (action) {
        case UndoneEntry::Action::restored:
            return "restored";
        case UndoneEntry::Action::removed:
            return "removed";
        case UndoneEntry::Action::returned:
            return "returned";
    }
    return {};
}

// The keys up to "usedFilePolicy" are written even when empty. Those after it are left out at
// their default value, which headerFrom restores, so leaving them out loses nothing.
OrderedJson journalLine(const BatchHeader& header) {
    OrderedJson json = lineOfKind("batch");
    json.set("id", header.id);
    json.set("workflowId", header.workflowId);
    json.set("workflowName", header.workflowName);
    json.set("started", corvella::jsonFromDate(header.started));
    json.set("searchFolder", corvella::jsonFromPath(header.searchFolder));
    OrderedJson dropped = OrderedJson::array();
    for (const std::string& path : header.dropped) {
        dropped.append(corvella::jsonFromPath(path));
    }
    json.set("dropped", std::move(dropped));
    json.set("backupFolder", corvella::jsonFromPath(header.backupFolder));
    json.set("zipBackup", header.zipBackup);
    json.set("usedFilePolicy", header.usedFilePolicy);
    if (!header.undoOf.empty()) {
        json.set("undoOf", header.undoOf);
    }
    if (header.excludedMatches != 0) {
        json.set("excludedMatches", header.excludedMatches);
    }
    if (header.upToDateMatches != 0) {
        json.set("upToDateMatches", header.upToDateMatches);
    }
    if (header.newerMatches != 0) {
        json.set("newerMatches", header.newerMatches);
    }
    if (header.notChosen != 0) {
        json.set("notChosen", header.notChosen);
    }
    if (header.ignoreNameCase) {
        json.set("ignoreNameCase", true);
    }
    return json;
}

// `before` is written for each outcome, while `kept` and `after` appear only when present; reading
// gives back an empty path and no facts for them.
OrderedJson journalLine(const ReplacementEntry& entry) {
    OrderedJson json = lineOfKind("replacement");
    json.set("dropped", corvella::jsonFromPath(entry.dropped));
    json.set("target", corvella::jsonFromPath(entry.target));
    if (!entry.kept.empty()) {
        json.set("kept", corvella::jsonFromPath(entry.kept));
    }
    json.set("before", jsonFromFacts(entry.before));
    if (entry.after) {
        json.set("after", jsonFromFacts(*entry.after));
    }
    setOutcome(json, entry.outcome, entry.reason, entry.temporary);
    return json;
}

OrderedJson journalLine(const CopyEntry& entry) {
    OrderedJson json = lineOfKind("copy");
    json.set("dropped", corvella::jsonFromPath(entry.dropped));
    json.set("to", corvella::jsonFromPath(entry.to));
    if (entry.after) {
        json.set("after", jsonFromFacts(*entry.after));
    }
    setOutcome(json, entry.outcome, entry.reason, entry.temporary);
    return json;
}

OrderedJson journalLine(const UsedFileEntry& entry) {
    OrderedJson json = lineOfKind("used");
    json.set("action", actionText(entry.action));
    json.set("from", corvella::jsonFromPath(entry.from));
    if (!entry.to.empty()) {
        json.set("to", corvella::jsonFromPath(entry.to));
    }
    // No temporary name is passed, as a UsedFileEntry has none; an intended line of this kind
    // carries only its outcome.
    setOutcome(json, entry.outcome, entry.reason);
    return json;
}

OrderedJson journalLine(const FailureEntry& entry) {
    OrderedJson json = lineOfKind("failure");
    json.set("what", entry.what);
    json.set("reason", entry.reason);
    return json;
}

OrderedJson journalLine(const UndoneEntry& entry) {
    OrderedJson json = lineOfKind("undone");
    json.set("action", actionText(entry.action));
    json.set("path", corvella::jsonFromPath(entry.path));
    json.set("from", corvella::jsonFromPath(entry.from));
    if (entry.after) {
        json.set("after", jsonFromFacts(*entry.after));
    }
    // An UndoneEntry has no reason field, so an empty one is passed; were the outcome failed, the
    // line would carry an empty "reason".
    setOutcome(json, entry.outcome, {}, entry.temporary);
    return json;
}

OrderedJson journalLine(const BatchTotals& totals) {
    OrderedJson json = lineOfKind("end");
    json.set("ended", corvella::jsonFromDate(totals.ended));
    json.set("replaced", totals.replaced);
    json.set("size", totals.size);
    json.set("failures", totals.failures);
    // Left out at 0, as "stopped" is when false; addEntry falls back to the same values.
    if (totals.left != 0) {
        json.set("left", totals.left);
    }
    if (totals.stopped) {
        json.set("stopped", true);
    }
    return json;
}

OrderedJson zipLine(const std::string& zipPath) {
    OrderedJson json = lineOfKind("zip");
    json.set("zip", corvella::jsonFromPath(zipPath));
    return json;
}

// The path is written even when empty, because that is how the line says there is no backup
// folder.
OrderedJson backupFolderLine(const std::string& path) {
    OrderedJson json = lineOfKind("backupFolder");
    json.set("path", corvella::jsonFromPath(path));
    return json;
}

// A written end line wins and nothing is counted. Otherwise two done replacements of 100 and 250
// bytes and a failed one give `replaced` 2 and `size` 350, with `left` and `stopped` at their
// defaults. A target replaced twice counts once, because addReplacement merged its lines.
BatchTotals doneTotals(const BatchRecord& record) {
    if (record.totals) {
        return *record.totals;
    }
    // Without an end line, the time the interruption was noticed serves as the end; with neither,
    // the date is null.
    BatchTotals done{.ended = record.interrupted.value_or(QDateTime())};
    // For an undo, each done entry counts as replaced, whether a file was restored, removed or
    // returned. It adds no size, since an UndoneEntry does not hold the earlier facts.
    if (!record.header.undoOf.empty()) {
        for (const UndoneEntry& entry : record.undone) {
            done.replaced += entry.outcome == Outcome::done ? 1 : 0;
        }
    }
    for (const ReplacementEntry& entry : record.replacements) {
        if (entry.outcome == Outcome::done) {
            ++done.replaced;
            done.size += entry.before.size;
        }
    }
    // Counts the failure lines, not the entries whose outcome is failed.
    done.failures = static_cast<std::int64_t>(record.failures.size());
    return done;
}

OrderedJson interruptedLine(const QDateTime& noticed) {
    OrderedJson json = lineOfKind("interrupted");
    json.set("noticed", corvella::jsonFromDate(noticed));
    return json;
}

std::optional<BatchRecord> parseBatchRecord(const std::string& text) {
    std::optional<BatchRecord> record;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        // The last line may lack its newline. It is still tried, and is skipped below if it was
        // cut short and no longer parses.
        if (end == std::string::npos) {
            end = text.size();
        }
        const std::optional<QJsonValue> line = corvella::JU::parse(text.substr(start, end - start));
        // Advanced before the checks that `continue`, or an unreadable line would be read again
        // without end.
        start = end + 1;
        if (!line || !line->isObject()) {
            continue;
        }
        const QJsonObject object = line->toObject();
        // Until a usable header is found, other lines are dropped, as there is no record to add
        // them to. A "batch" line without id or start date does not stop the search; a later one
        // can still begin the record. Text holding only the header line gives a record with no
        // entries.
        if (!record) {
            if (textOf(object, "kind") == "batch") {
                if (auto header = headerFrom(object)) {
                    record = BatchRecord{.header = std::move(*header)};
                }
            }
            continue;
        }
        addEntry(*record, object);
    }
    return record;
}
