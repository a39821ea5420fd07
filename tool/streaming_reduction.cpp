/*
 * Reduces a stream whose length is known only roughly, by following a range of steps at once and
 * choosing among them when the real count is known. The constructor fixes the range from the
 * estimate, add() feeds it and counts, and bytes() and peak() answer for the count so far, so they
 * belong after the last add().
 */
#include "tool/streaming_reduction.h"

#include <algorithm>

namespace tenvik {
std::vector<std::int64_t> candidateSteps(std::int64_t sampleCount,
                                         const ValueCountEstimate& estimate) {
    const std::int64_t lowestCount =
        std::max<std::int64_t>(0, estimate.expected - estimate.tolerance);
    const std::int64_t highestCount = estimate.expected + estimate.tolerance;
    const std::int64_t pointsPerStep =
        std::max<std::int64_t>(1, std::min(sampleCount, highestCount));
    // The budget is shared by all steps: 1000 points at 300 a step would allow 3 steps. At least
    // one step is followed even when its points alone exceed the budget.
    const std::int64_t limit = std::max<std::int64_t>(1, candidatePointBudget / pointsPerStep);

    std::int64_t first = waveformStep(lowestCount, sampleCount);
    std::int64_t last = waveformStep(highestCount, sampleCount);
    if (last - first + 1 > limit) {
        const std::int64_t centre =
            waveformStep(std::max<std::int64_t>(0, estimate.expected), sampleCount);
        // Keeps a window of `limit` steps around the expected one, moved inward at the edges. For
        // steps 10 to 20 and a limit of 4, centre 14 gives 12 to 15 and centre 19 gives 17 to 20.
        // The condition above keeps the upper bound of the clamp from falling below the lower.
        first = std::clamp(centre - limit / 2, first, last - limit + 1);
        last = first + limit - 1;
    }
    std::vector<std::int64_t> steps;
    for (std::int64_t step = first; step <= last; ++step) {
        steps.push_back(step);
    }
    return steps;
}

StreamingReducer::StreamingReducer(std::int64_t sampleCount,
                                   const std::optional<ValueCountEstimate>& estimate)
    : sampleCount_(sampleCount) {
    if (estimate) {
        const std::int64_t pointsPerStep = std::min(
            sampleCount, std::max<std::int64_t>(1, estimate->expected + estimate->tolerance));
        const auto steps = candidateSteps(sampleCount, *estimate);
        // When one step's points exceed the budget, candidateSteps has already narrowed the range
        // to a single step, and only its peak is kept.
        candidates_.emplace(StepRangePoints::Setup{.firstStep = steps.front(),
                                                   .lastStep = steps.back(),
                                                   .sampleCount = sampleCount,
                                                   .keptPoints = pointsPerStep,
                                                   .keep = pointsPerStep <= candidatePointBudget
                                                               ? StepRangePoints::Keep::points
                                                               : StepRangePoints::Keep::peakOnly});
    }
}

void StreamingReducer::add(std::span<const float> values) {
    // Without an estimate the values are only counted, and bytes() and peak() stay empty.
    if (candidates_) {
        candidates_->add(values);
    }
    valueCount_ += std::ssize(values);
}

std::optional<std::int64_t> StreamingReducer::realStep() const {
    const std::int64_t step = waveformStep(valueCount_, sampleCount_);
    // Empty when the real count calls for a step outside the followed range, for example after a
    // poor estimate.
    return candidates_ && candidates_->follows(step) ? std::optional(step) : std::nullopt;
}

std::optional<std::vector<std::uint8_t>> StreamingReducer::bytes() const {
    const auto step = realStep();
    return step ? candidates_->bytes(*step, valueCount_) : std::nullopt;
}

std::optional<float> StreamingReducer::peak() const {
    const auto step = realStep();
    return step ? std::optional(candidates_->peak(*step)) : std::nullopt;
}

}  // namespace tenvik
