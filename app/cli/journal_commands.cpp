/*
 * Lists the recorded batches and takes one of them back. The history and undo commands check their
 * arguments first, so a usage error ends them before the journal is touched. The records then come
 * through journalRecords, which closes interrupted ones before it reads. Undo works in two stages:
 * it settles on a batch id from the headers alone, then has BatchUndo give the full record, or the
 * reason there is none, and runs the undo with Ctrl-C tied to its stop signal.
 */
#include "cli/journal_commands.h"

#include <algorithm>
#include <memory>
#include <optional>

#include "cli/console_output.h"
#include "cli/console_reporter.h"
#include "cli/internal/option_reader.h"
#include "cli/interrupt_stop.h"
#include "cli/record_printer.h"
#include "cli/usage_error.h"
#include "corvella/ordered_json.h"
#include "engine/batch_environment.h"
#include "engine/batch_history.h"
#include "engine/batch_texts.h"
#include "engine/batch_undo.h"
#include "journal/journal_folder.h"

namespace {

// Id and name are compared alike, so a word that is the id of one workflow and the name of another
// picks the batches of both.
bool isOfWorkflow(const BatchRecord& record, const std::string& workflow) {
    return record.header.workflowId == workflow || record.header.workflowName == workflow;
}

// Every record of the journal, those of batches that stopped without ending marked so first.
std::vector<BatchRecord> journalRecords(const BatchEnvironment& environment,
                                        RecordParts parts = RecordParts::whole) {
    // This has to come before the read, or a batch that stopped without ending would be returned
    // still unmarked.
    closeInterruptedRecords(environment.journalFolder, environment.clock());
    return readBatchRecords(environment.journalFolder, parts);
}

}  // namespace

int runHistoryCommand(const std::vector<std::string>& arguments) {
    const CommandArgumentsResult given = readCommandArguments(arguments, OptionsOf::history);
    if (!given.read) {
        return usageError("history", given.error);
    }
    const std::vector<std::string>& words = given.read->words;
    if (words.size() > 1) {
        return usageError("history", "give at most one WORKFLOW");
    }
    const std::optional<std::string> workflow =
        words.empty() ? std::nullopt : std::optional(words.front());
    const bool json = given.read->format == OutputFormat::json;
    const std::vector<BatchRecord> records = journalRecords(BatchEnvironment{});
    corvella::OrderedJson list = corvella::OrderedJson::array();
    for (const BatchRecord& record : records) {
        // The filter decides only what is printed: historyFields and batchJson still get the full
        // list of records, those of other workflows included.
        if (workflow && !isOfWorkflow(record, *workflow)) {
            continue;
        }
        if (json) {
            list.append(batchJson(record, records));
        } else {
            std::string line;
            for (const std::string& field : historyFields(record, records)) {
                line += (line.empty() ? "" : "\t") + batch_texts::printable(field);
            }
            standardOutput().line(line);
        }
    }
    // With no batch to tell, the JSON form still prints an empty array, while the text form prints
    // nothing.
    if (json) {
        standardOutput().line(list.toText());
    }
    return 0;
}

std::optional<corvella::OrderedJson> recordedBatchJson(const std::string& id) {
    const std::vector<BatchRecord> records = journalRecords(BatchEnvironment{});
    const auto record =
        std::ranges::find(records, id, [](const BatchRecord& each) { return each.header.id; });
    // An empty id finds nothing, even if some record has an empty id itself.
    if (id.empty() || record == records.end()) {
        return std::nullopt;
    }
    return batchJson(*record, records);
}

int runUndoCommand(const std::vector<std::string>& arguments) {
    const CommandArgumentsResult given = readCommandArguments(arguments, OptionsOf::undo);
    if (!given.read) {
        return usageError("undo", given.error);
    }
    const std::optional<std::string>& last = given.read->lastOf;
    // With --last the workflow is the option's own value, so no word may be left over; without it
    // exactly one word, the batch id, is needed. "undo --last W B" has one word where none is
    // allowed and is refused.
    if (given.read->words.size() != (last ? 0U : 1U)) {
        return usageError("undo", "give a BATCH id, or --last WORKFLOW");
    }
    const auto reporter = std::make_shared<ConsoleReporter>();
    const BatchEnvironment environment = consoleEnvironment(reporter);
    // Which batch, and whether one undid it already, is in the headers; only the chosen record
    // is read whole.
    const std::vector<BatchRecord> records = journalRecords(environment, RecordParts::headerOnly);
    // With --last this holds the workflow's name or id only until the block below puts the chosen
    // batch's id in its place.
    std::string id = last ? *last : given.read->words.front();
    if (last) {
        // The newest batch of the workflow that is no undo itself.
        const auto chosen = std::ranges::find_if(records, [&](const BatchRecord& record) {
            // Records come newest first, so the first hit is the newest. Undos are passed over, so
            // a second "undo --last W" does not take back the first undo. A batch that was already
            // undone is not passed over here; undoable is asked about it below.
            return isOfWorkflow(record, *last) && record.header.undoOf.empty();
        });
        if (chosen == records.end()) {
            return usageError("undo",
                              "no batch of the workflow \"" + *last + "\" is in the history");
        }
        id = chosen->header.id;
    }
    const BatchUndo::Undoable undoable =
        BatchUndo::undoable(environment.journalFolder, records, id);
    if (!undoable.record) {
        return usageError("undo", undoable.whyNot);
    }
    // This refers into undoable, which has to outlive the summary line that reads the header.
    const BatchRecord& whole = *undoable.record;
    BatchUndo undo(whole, environment);
    const auto stop = std::make_shared<StopSignal>();
    undo.stopSignal = stop;
    {
        // The block ends the handler's life as soon as the run returns: a Ctrl-C during the
        // summary has its default effect again.
        const InterruptStop interrupts(stop);
        undo.run();
    }
    const bool stopped = undo.result().stopped;
    standardOutput().line("took back " + std::to_string(undo.takenBack()) + " files of " +
                          whole.header.id + (stopped ? ", stopped by you" : ""));
    // A stop takes precedence over failures: the status is 130 even when some files could not be
    // taken back.
    if (stopped) {
        return stoppedByInterruptStatus;
    }
    return undo.failures() == 0 ? 0 : 1;
}
