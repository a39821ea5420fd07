#pragma once
// The peak envelope of a track fed block by block: each point is the largest magnitude over its
// own stretch of values, the `step` values from its position on (the last stretch may be
// shorter), for each of a run of candidate steps at once.

#include <cstdint>
#include <deque>
#include <optional>
#include <queue>
#include <span>
#include <vector>

namespace tenvik {

// Follows the stretches of every step in [firstStep, lastStep] through the values fed to it.
// A block is split at the stretch ends of all steps that fall inside it, the largest magnitude
// of each piece is taken once, and each step's stretch takes the pieces it spans; so the work is
// the values once plus the stretches closed, whatever the number of steps. What it keeps does
// not grow with the track: the pieces of the last lastStep values (one a block when they shrink
// in magnitude, fewer otherwise), keptPoints floats a step, and where each kept point's next
// stretch end lies.
class PeakEnvelope {
  public:
    struct Setup {
        std::int64_t firstStep = 1;
        std::int64_t lastStep = 1;
        std::int64_t sampleCount = 1;  // the waveform's points
        // Points kept per step, at most sampleCount; 0 follows no step (the peak and the value
        // count alone).
        std::int64_t keptPoints = 1;
        // The track's peak when an earlier pass found it: the one step (firstStep == lastStep)
        // then keeps its first sampleCount points as bytes, not floats.
        std::optional<float> knownPeak = std::nullopt;
    };

    // Steps and sampleCount must be positive, lastStep >= firstStep.
    explicit PeakEnvelope(const Setup& setup);

    // Takes the next `count` values of the track; maxOf(begin, end) gives the largest magnitude
    // of its values [begin, end), counted from the first of them (maxMagnitude).
    template <typename MaxOf>
    void add(std::int64_t count, MaxOf&& maxOf) {
        const std::int64_t base = valuesSeen_;
        const std::int64_t end = base + count;
        std::int64_t cursor = base;
        while (!ends_.empty() && ends_.top().position <= end) {
            const std::int64_t stretchEnd = ends_.top().position;
            if (stretchEnd > cursor) {
                takePiece(cursor, maxOf(cursor - base, stretchEnd - base));
                cursor = stretchEnd;
            }
            closeStretch();
        }
        if (end > cursor) {
            takePiece(cursor, maxOf(cursor - base, end - base));
        }
        valuesSeen_ = end;
    }
    // Takes the next values of the track, as floats.
    void add(std::span<const float> values);

    // How many values were taken.
    std::int64_t valueCount() const { return valuesSeen_; }
    // The largest magnitude of all values taken, 0 when there are none: the peak of every step.
    float peak() const { return peak_; }
    // Whether `step`'s points were followed.
    bool follows(std::int64_t step) const {
        return keptPoints_ > 0 && step >= firstStep_ && step <= lastStep_;
    }
    // The waveform of `step` over all values taken: waveformByte of each of its first
    // sampleCount points against the peak; absent when `step` was not followed or fewer points
    // were kept than that.
    [[nodiscard]] std::optional<std::vector<std::uint8_t>> bytes(std::int64_t step) const;

  private:
    // Where stretch `index` of `step` ends. Stretch i of every step, in the order of the steps,
    // ends in order, so one end a kept point (the next step's) orders them all.
    struct StretchEnd {
        std::int64_t position = 0;
        std::int64_t step = 0;
        std::int64_t index = 0;
        bool operator>(const StretchEnd& other) const { return position > other.position; }
    };
    // A piece of the values, from `start` to the next piece's start, and its largest magnitude.
    struct Piece {
        std::int64_t start = 0;
        float largest = 0.0f;
    };

    void takePiece(std::int64_t start, float largest);
    // Ends the stretch that ends first.
    void closeStretch();
    // The largest magnitude from value `start` to the values taken so far (a piece's start).
    float largestSince(std::int64_t start) const;
    // Keeps point `index` of `step`.
    void keep(std::int64_t step, std::int64_t index, float point);

    std::int64_t firstStep_;
    std::int64_t lastStep_;
    std::int64_t sampleCount_;
    std::int64_t keptPoints_;
    std::optional<float> knownPeak_;
    std::int64_t valuesSeen_ = 0;
    float peak_ = 0.0f;
    std::priority_queue<StretchEnd, std::vector<StretchEnd>, std::greater<>> ends_;
    // Pieces of falling magnitude: a piece followed by one at least as large is dropped, since
    // every stretch holding the first holds the second too.
    std::deque<Piece> pieces_;
    std::vector<float> points_;         // step s's point i at (s - firstStep_) * keptPoints_ + i
    std::vector<std::uint8_t> scaled_;  // with a known peak: the one step's bytes
};

}  // namespace tenvik
