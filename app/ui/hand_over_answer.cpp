/*
 * Turns the outcome of a batch into an exit status and a text, looking at a refusal before any
 * failures.
 */
#include "ui/hand_over_answer.h"

#include "engine/batch_texts.h"

SingleInstance::Answer handOverAnswer(const BRVStore::BatchAnswer& answer) {
    if (answer.refusal) {
        return {.status = 2, .text = batch_texts::printable(answer.refusal->text)};
    }
    if (answer.result && !answer.result->failures.empty()) {
        const BatchResult& result = *answer.result;
        const FailureEntry& first = result.failures.front();
        // Only the first failure is quoted, after the summary and the failure count.
        return {.status = 1,
                .text = batch_texts::printable(summaryOf(result) + "; " +
                                               failuresText(result.failures.size()) + ": " +
                                               first.what + ": " + first.reason)};
    }
    return {};
}
