#pragma once
// Follows the points of one step through a track's values fed block by block.

#include <cstdint>
#include <span>

namespace tenvik {

// Value i of the track is a point when i is a multiple of the step.
class PointCursor {
  public:
    // step must be positive.
    explicit PointCursor(std::int64_t step) : step_(step) {}

    std::int64_t step() const { return step_; }
    // The values taken so far.
    std::int64_t valuesSeen() const { return valuesSeen_; }

    // Takes the track's next values and hands each point among them, as a value, to `take`.
    template <typename Take>
    void add(std::span<const float> values, Take&& take) {
        addCount(std::ssize(values), [&values, &take](std::int64_t offset) {
            take(values[static_cast<std::size_t>(offset)]);
        });
    }

    // Takes the track's next `count` values and hands the offset among them of each point to
    // `take`: with step 4 and 6 values taken, addCount(5, take) calls take(2).
    template <typename Take>
    void addCount(std::int64_t count, Take&& take) {
        const std::int64_t end = valuesSeen_ + count;
        for (; nextPoint_ < end; nextPoint_ += step_) {
            take(nextPoint_ - valuesSeen_);
        }
        valuesSeen_ = end;
    }

  private:
    std::int64_t step_;
    std::int64_t valuesSeen_ = 0;
    std::int64_t nextPoint_ = 0;
};

}  // namespace tenvik
