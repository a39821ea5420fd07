#include "cli/journal_commands.h"

#include <cstdio>
#include <memory>
#include <optional>

#include "cli/console_reporter.h"
#include "cli/record_printer.h"
#include "cli/usage_error.h"
#include "corvella/ordered_json.h"
#include "engine/batch_environment.h"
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
            std::printf("%s\n", line.c_str());
        }
    }
    if (json) {
        std::printf("%s\n", list.toText().c_str());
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
    const BatchRecord* chosen = nullptr;
    for (const BatchRecord& record : records) {
        const bool wanted =
            last ? isOfWorkflow(record, arguments.back()) && record.header.undoOf.empty()
                 : record.header.id == arguments.back();
        if (wanted) {
            chosen = &record;
            break;  // newest first
        }
    }
    if (chosen == nullptr) {
        return usageError(
            "undo", last ? "no batch of the workflow \"" + arguments.back() + "\" is in the history"
                         : "no batch " + arguments.back() + " is in the history");
    }
    const std::optional<BatchRecord> whole =
        readBatchRecord(environment.journalFolder, chosen->header.id);
    if (!whole) {
        return usageError("undo", "cannot read the record of the batch " + chosen->header.id);
    }
    if (const std::optional<std::string> refusal = BatchUndo::refusal(*whole, records)) {
        return usageError("undo",
                          "the batch " + whole->header.id + " cannot be undone: " + *refusal);
    }
    BatchUndo undo(*whole, environment);
    undo.run();
    std::printf("took back %lld files of %s\n", static_cast<long long>(undo.takenBack()),
                whole->header.id.c_str());
    return undo.failures() == 0 ? 0 : 1;
}
