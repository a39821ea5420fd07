/*
 * Words the end of a batch for the console and turns its failures into an exit status. A finished
 * batch is asked for its own counters, while a plan is judged by the failures listed in its
 * record.
 */
#include "cli/batch_outcome.h"

#include <cstdio>

#include "cli/record_printer.h"
#include "engine/batch_texts.h"

std::string closingLine(const KZBrevand& batch) {
    return "replaced " + std::to_string(batch.totalCount()) + " files (" +
           std::to_string(batch.totalSize()) + " bytes) for " + std::to_string(batch.n()) +
           " dropped files";
}

int exitStatusOf(const KZBrevand& batch) {
    return batch.failures() == 0 ? 0 : 1;
}

int showPlan(const BatchRecord& plan, OutputFormat format) {
    if (format == OutputFormat::json) {
        std::printf("%s\n", planJson(plan).toText().c_str());
    } else {
        for (const std::string& line : planLines(plan)) {
            std::printf("%s\n", batch_texts::printable(line).c_str());
        }
    }
    return plan.failures.empty() ? 0 : 1;
}
