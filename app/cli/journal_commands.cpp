#include "cli/journal_commands.h"

#include <algorithm>
#include <memory>
#include <optional>

#include "cli/console_output.h"
#include "cli/console_reporter.h"
#include "cli/record_printer.h"
#include "cli/usage_error.h"
#include "corvella/ordered_json.h"
#include "engine/batch_environment.h"
#include "engine/batch_history.h"
#include "engine/batch_texts.h"
#include "engine/batch_undo.h"
#include "journal/journal_folder.h"

namespace {

bool isOfWorkflow(const BatchRecord& record, const std::string& workflow) {
    return record.header.workflowId == workflow || record.header.workflowName == workflow;
}

// Every record of the journal, those of batches that stopped without ending marked so first.
std::vector<BatchRecord> journalRecords(const BatchEnvironment& environment,
                                        RecordParts parts = RecordParts::whole) {
    closeInterruptedRecords(environment.journalFolder, environment.clock());
    return readBatchRecords(environment.journalFolder, parts);
}

}  // namespace

int runHistoryCommand(const std::vector<std::string>& arguments) {
    std::optional<std::string> workflow;
    bool json = false;
    for (const std::string& argument : arguments) {
        if (argument == "--json") {
            json = true;
        } else if (argument.starts_with("--")) {
            return usageError("history", "unknown option " + argument);
        } else if (workflow) {
            return usageError("history", "give at most one WORKFLOW");
        } else {
            workflow = argument;
        }
    }
    const std::vector<BatchRecord> records = journalRecords(BatchEnvironment{});
    corvella::OrderedJson list = corvella::OrderedJson::array();
    for (const BatchRecord& record : records) {
        if (workflow && !isOfWorkflow(record, *workflow)) {
            continue;
        }
        if (json) {
            list.append(historyJson(record, records));
        } else {
            std::string line;
            for (const std::string& field : historyFields(record, records)) {
                line += (line.empty() ? "" : "\t") + batch_texts::printable(field);
            }
            standardOutput().line(line);
        }
    }
    if (json) {
        standardOutput().line(list.toText());
    }
    return 0;
}

int runUndoCommand(const std::vector<std::string>& arguments) {
    const bool last = !arguments.empty() && arguments.front() == "--last";
    if (arguments.size() != (last ? 2U : 1U) || arguments.back().starts_with("--")) {
        return usageError("undo", "give a BATCH id, or --last WORKFLOW");
    }
    const auto reporter = std::make_shared<ConsoleReporter>();
    const BatchEnvironment environment = consoleEnvironment(reporter);
    // Which batch, and whether one undid it already, is in the headers; only the chosen record
    // is read whole.
    const std::vector<BatchRecord> records = journalRecords(environment, RecordParts::headerOnly);
    std::string id = arguments.back();
    if (last) {
        // The newest batch of the workflow that is no undo itself.
        const auto chosen = std::ranges::find_if(records, [&](const BatchRecord& record) {
            return isOfWorkflow(record, arguments.back()) && record.header.undoOf.empty();
        });
        if (chosen == records.end()) {
            return usageError(
                "undo", "no batch of the workflow \"" + arguments.back() + "\" is in the history");
        }
        id = chosen->header.id;
    }
    const BatchUndo::Undoable undoable =
        BatchUndo::undoable(environment.journalFolder, records, id);
    if (!undoable.record) {
        return usageError("undo", undoable.whyNot);
    }
    const BatchRecord& whole = *undoable.record;
    BatchUndo undo(whole, environment);
    undo.run();
    standardOutput().line("took back " + std::to_string(undo.takenBack()) + " files of " +
                          whole.header.id);
    return undo.failures() == 0 ? 0 : 1;
}
