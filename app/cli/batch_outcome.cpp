/*
 * Turns a batch into what a command ends with. closingLine and exitStatusOf read the counters of
 * an engine that has run, while showPlan works from a record alone and needs no engine. Of the
 * three, only showPlan prints.
 */
#include "cli/batch_outcome.h"

#include "cli/console_output.h"
#include "cli/interrupt_stop.h"
#include "cli/record_printer.h"
#include "engine/batch_result.h"
#include "engine/batch_texts.h"

std::string closingLine(const KZBrevand& batch) {
    std::string line = "replaced " + std::to_string(batch.totalCount()) + " files (" +
                       std::to_string(batch.totalSize()) + " bytes) for " +
                       std::to_string(batch.n()) + " dropped files";
    if (batch.failures() > 0) {
        line += ", " + failuresText(static_cast<std::size_t>(batch.failures()));
    }
    for (const std::string& left : leftMatchTexts(batch.result())) {
        line += ", " + left;
    }
    if (batch.stopped()) {
        line += ", stopped by you";
    }
    return line;
}

int exitStatusOf(const KZBrevand& batch) {
    // A stop is tested before the failures, so a batch stopped after 3 failures gives
    // stoppedByInterruptStatus and not 1.
    if (batch.stopped()) {
        return stoppedByInterruptStatus;
    }
    return batch.failures() == 0 ? 0 : 1;
}

int showPlan(const BatchRecord& plan, OutputFormat format) {
    if (format == OutputFormat::json) {
        standardOutput().line(planJson(plan).toText());
    } else {
        for (const std::string& line : planLines(plan)) {
            // Only the text lines pass through printable; the JSON form above is written as toText
            // gives it.
            standardOutput().line(batch_texts::printable(line));
        }
    }
    return plan.failures.empty() ? 0 : 1;
}
