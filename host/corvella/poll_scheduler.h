#pragma once

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace corvella {

// Something polled now and then by the PollScheduler.
class PollTarget {
  public:
    using Clock = std::chrono::steady_clock;

    virtual ~PollTarget() = default;
    // When the target wants its next poll (Clock::time_point::min() for at once); none while it
    // wants none.
    virtual std::optional<Clock::time_point> nextPoll() const = 0;
    // One poll, due at `now` (the scheduler's clock, which the next poll is to be timed from).
    // Runs on the scheduler's thread, never twice at once for all targets.
    virtual void poll(Clock::time_point now) = 0;
};

// One process-wide background thread that polls every registered target when it is due. Targets
// are held weakly: a target that goes away is no longer polled.
class PollScheduler {
  public:
    static PollScheduler& instance();
    ~PollScheduler();
    PollScheduler(const PollScheduler&) = delete;
    PollScheduler& operator=(const PollScheduler&) = delete;

    void add(std::weak_ptr<PollTarget> target);
    // A target's wish for its next poll changed: look again now.
    void wake();

  private:
    PollScheduler();
    void run();

    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::weak_ptr<PollTarget>> targets_;
    bool woken_ = false;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace corvella
