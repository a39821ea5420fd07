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
    if (const std::int64_t excluded = batch.result().excluded; excluded > 0) {
        line += ", " + excludedText(excluded);
    }
    if (const std::int64_t upToDate = batch.result().upToDate; upToDate > 0) {
        line += ", " + upToDateText(upToDate);
    }
    if (const std::int64_t newer = batch.result().newer; newer > 0) {
        line += ", " + newerLeftText(newer);
    }
    if (const std::int64_t notChosen = batch.result().notChosen; notChosen > 0) {
        line += ", " + notChosenText(notChosen);
    }
    if (batch.stopped()) {
        line += ", stopped by you";
    }
    return line;
}

int exitStatusOf(const KZBrevand& batch) {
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
            standardOutput().line(batch_texts::printable(line));
        }
    }
    return plan.failures.empty() ? 0 : 1;
}
