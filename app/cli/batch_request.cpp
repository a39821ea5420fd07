/*
 * Takes one batch request to its answer, then turns that answer into output and an exit status.
 * askStore hooks its callbacks into the request, starts it and runs the Qt event loop until the
 * answer has arrived. finishCommand then acts on the first of these that applies: a plan, a
 * refusal, a missing result, a result. The engine is kept beside the answer because the closing
 * line and the exit status are read from it.
 */
#include "cli/batch_request.h"

#include <optional>

#include <QCoreApplication>

#include "cli/batch_outcome.h"
#include "cli/console_output.h"
#include "cli/interrupt_stop.h"
#include "cli/journal_commands.h"
#include "cli/record_printer.h"
#include "cli/usage_error.h"
#include "engine/batch_environment.h"
#include "engine/batch_texts.h"
#include "journal/journal_folder.h"

namespace {

// Prints the result of a batch carried out as `history --json` tells it, and gives `status`; 1
// when its record cannot be read back, saying so (the batch has told why it kept none).
int printResultJson(const std::string& command, const BatchResult& result, int status) {
    const std::optional<corvella::OrderedJson> json = recordedBatchJson(result.recordId);
    if (!json) {
        standardError().line("brevand-cli " + command +
                             ": the batch has no record in the history, so no JSON result");
        return 1;
    }
    standardOutput().line(json->toText());
    return status;
}

}  // namespace

AnsweredBatch askStore(BRVStore& store, BRVStore::BatchRequest request) {
    AnsweredBatch answered;
    bool ended = false;
    // Both callbacks write to locals of this function by reference, so they must not be called
    // after it returns.
    request.started = [&answered](const std::shared_ptr<KZBrevand>& engine, const DroppedPaths&) {
        answered.engine = engine;
    };
    request.ended = [&answered, &ended](const BRVStore::BatchAnswer& answer) {
        answered.answer = answer;
        ended = true;
        QCoreApplication::quit();
    };
    request.refusalTold = BRVStore::RefusalTold::byStarter;
    request.stopSignal = std::make_shared<StopSignal>();
    // Made before the request is moved away, as it shares the request's stop signal, and named so
    // that it lives until the loop has ended.
    const InterruptStop interrupts(request.stopSignal);
    store.startBatch(std::move(request));
    // The answer can come while startBatch is still running. quit() has no effect before exec(),
    // so entering the loop then would wait for an end that has already passed.
    if (!ended) {
        QCoreApplication::exec();
    }
    return answered;
}

BRVStore::WideSearch wideSearchOf(WideSearchConfirmation confirmation) {
    return confirmation == WideSearchConfirmation::given ? BRVStore::WideSearch::confirmed
                                                         : BRVStore::WideSearch::nobodyToAsk;
}

int finishCommand(const std::string& command, const AnsweredBatch& answered, OutputFormat format,
                  Verbosity verbosity) {
    const BRVStore::BatchAnswer& answer = answered.answer;
    if (answer.plan) {
        return showPlan(*answer.plan, format);
    }
    if (answer.refusal) {
        const bool wide = answer.refusal->rule == BRVStore::Refusal::Rule::wideSearch;
        return usageError(command, answer.refusal->text + (wide ? "; add --yes to go ahead" : ""));
    }
    if (!answer.result || !answered.engine) {
        return usageError(command, "the batch did not run");
    }
    if (format == OutputFormat::json) {
        return printResultJson(command, *answer.result, exitStatusOf(*answered.engine));
    }
    // The verbose lines come from the stored record, not from the engine. When the batch has no
    // record id, or its record cannot be read, only the closing line is printed and the status
    // stays the same.
    if (verbosity == Verbosity::verbose && !answer.result->recordId.empty()) {
        if (const std::optional<BatchRecord> record =
                readBatchRecord(BatchEnvironment{}.journalFolder, answer.result->recordId)) {
            for (const std::string& line : doneLines(*record)) {
                standardOutput().line(batch_texts::printable(line));
            }
        }
    }
    standardOutput().line(closingLine(*answered.engine));
    return exitStatusOf(*answered.engine);
}
