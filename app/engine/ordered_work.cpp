/*
 * Runs numbered jobs on worker threads while the caller collects them in order. Workers claim
 * indexes through next_ under the mutex and run the jobs unlocked; runJob then marks the job done,
 * keeps its exception for await and moves doneBefore_ past the finished prefix. One condition
 * variable serves await, which waits for a single job, and afterEarlier jobs, which wait for that
 * prefix.
 */
#include "engine/ordered_work.h"

#include <algorithm>
#include <utility>

OrderedWork::OrderedWork(std::vector<Order> orders, std::size_t threads,
                         std::function<void(std::size_t)> job)
    : orders_(std::move(orders)),
      job_(std::move(job)),
      done_(orders_.size(), 0),
      errors_(orders_.size()) {
    // Jobs kept for the caller need no worker. When other jobs exist, threads must be at least 1,
    // or await would wait forever.
    const auto forWorkers = static_cast<std::size_t>(
        std::count_if(orders_.begin(), orders_.end(), [](const Order& o) { return !o.onCaller; }));
    threads = std::min(threads, forWorkers);
    workers_.reserve(threads);
    for (std::size_t i = 0; i < threads; ++i) {
        workers_.emplace_back([this] { work(); });
    }
}

OrderedWork::~OrderedWork() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    for (std::thread& worker : workers_) {
        worker.join();
    }
}

void OrderedWork::await(std::size_t index) {
    if (orders_[index].onCaller) {
        // Every earlier job was awaited before this one.
        runJob(index);
    }
    std::unique_lock lock(mutex_);
    awaited_ = index;
    changed_.wait(lock, [&] { return done_[index] != 0; });
    awaited_ = kNone;
    if (errors_[index]) {
        std::rethrow_exception(errors_[index]);
    }
}

void OrderedWork::work() {
    for (;;) {
        std::size_t index = 0;
        {
            std::unique_lock lock(mutex_);
            while (next_ < orders_.size() && orders_[next_].onCaller) {
                ++next_;
            }
            if (stopping_ || next_ == orders_.size()) {
                return;
            }
            index = next_++;
            // The job is claimed before the wait, which releases the mutex, so other workers can
            // go on to later jobs meanwhile.
            if (orders_[index].afterEarlier && !waitUntilDone(index, lock)) {
                return;
            }
        }
        runJob(index);
    }
}

void OrderedWork::runJob(std::size_t index) {
    std::exception_ptr error;
    try {
        job_(index);
    } catch (...) {
        error = std::current_exception();
    }
    bool wake = false;
    {
        std::lock_guard lock(mutex_);
        done_[index] = 1;
        errors_[index] = error;
        // With jobs 0 and 2 done this stands at 1; finishing job 1 moves it to 3.
        while (doneBefore_ < done_.size() && done_[doneBefore_] != 0) {
            ++doneBefore_;
        }
        // Waking only a thread that waits for this job saves a switch per job.
        wake = index == awaited_ || workersWaiting_ > 0;
    }
    if (wake) {
        changed_.notify_all();
    }
}

bool OrderedWork::waitUntilDone(std::size_t end, std::unique_lock<std::mutex>& lock) {
    ++workersWaiting_;
    changed_.wait(lock, [&] { return doneBefore_ >= end || stopping_; });
    --workersWaiting_;
    return doneBefore_ >= end;
}
