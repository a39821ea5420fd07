#include "cli/batch_outcome.h"

std::string closingLine(const KZBrevand& batch) {
    return "replaced " + std::to_string(batch.totalCount()) + " files (" +
           std::to_string(batch.totalSize()) + " bytes) for " + std::to_string(batch.n()) +
           " dropped files";
}

int exitStatusOf(const KZBrevand& batch) {
    return batch.failures() == 0 ? 0 : 1;
}
