/*
 * Follows several possible steps side by side, because the right step depends on a total that is
 * known only once the track has ended. The constructor turns the estimate into candidates, and add
 * feeds each block to all of them while counting values. The results then come from the candidate
 * whose step matches the count so far, so they describe the whole track only after the last add.
 */
#include "tool/streaming_reduction.h"

#include <algorithm>

namespace tenvik {
namespace {

// Points all candidates together may keep (as 32-bit floats) before their number is cut.
constexpr std::int64_t candidatePointBudget = std::int64_t{4} << 20;

}  // namespace

std::vector<std::int64_t> candidateSteps(std::int64_t sampleCount,
                                         const ValueCountEstimate& estimate) {
    const std::int64_t lowestCount =
        std::max<std::int64_t>(0, estimate.expected - estimate.tolerance);
    const std::int64_t highestCount = estimate.expected + estimate.tolerance;
    // A candidate keeps no more than sampleCount points, nor more than the track has; the floor of
    // 1 keeps the division below defined. If highestCount is no smaller, a sampleCount of 1024
    // allows 4096 steps, cut to 64, and one of 1048576 allows 4.
    const std::int64_t pointsPerStep =
        std::max<std::int64_t>(1, std::min(sampleCount, highestCount));
    const std::int64_t limit =
        std::clamp<std::int64_t>(candidatePointBudget / pointsPerStep, 1, maxCandidateSteps);

    std::int64_t first = waveformStep(lowestCount, sampleCount);
    std::int64_t last = waveformStep(highestCount, sampleCount);
    // Too wide a range shrinks to a window around the expected step, shifted where needed to stay
    // inside the range. For steps 10 to 20, centre 15 and limit 4, it becomes 13 to 16.
    if (last - first + 1 > limit) {
        const std::int64_t centre =
            waveformStep(std::max<std::int64_t>(0, estimate.expected), sampleCount);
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
            sampleCount, std::max<std::int64_t>(0, estimate->expected + estimate->tolerance));
        // At least one step is followed even when its points alone exceed the budget, so this
        // check decides whether points are stored at all.
        keepsPoints_ = pointsPerStep <= candidatePointBudget;
        const auto keep = keepsPoints_ ? StepPoints::Keep::points : StepPoints::Keep::peakOnly;
        for (const std::int64_t step : candidateSteps(sampleCount, *estimate)) {
            candidates_.emplace_back(step, sampleCount, keep);
        }
    }
}

void StreamingReducer::add(std::span<const float> values) {
    for (auto& candidate : candidates_) {
        candidate.add(values);
    }
    valueCount_ += std::ssize(values);
}

// The pointer refers into candidates_, which is filled only in the constructor; it is null when
// the real step was not followed.
const StepPoints* StreamingReducer::realStep() const {
    const std::int64_t step = waveformStep(valueCount_, sampleCount_);
    const auto found =
        std::find_if(candidates_.begin(), candidates_.end(),
                     [step](const StepPoints& points) { return points.step() == step; });
    return found == candidates_.end() ? nullptr : &*found;
}

std::optional<std::vector<std::uint8_t>> StreamingReducer::bytes() const {
    const StepPoints* points = realStep();
    // A peak-only candidate holds no points, so without the second test it would pass for an empty
    // waveform.
    if (!points || !keepsPoints_) {
        return std::nullopt;
    }
    return points->bytes();
}

std::optional<float> StreamingReducer::peak() const {
    const StepPoints* points = realStep();
    return points ? std::optional(points->peak()) : std::nullopt;
}

}  // namespace tenvik
