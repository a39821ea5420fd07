/*
 * Runs one thread that looks through the weakly held targets, polls those that are due and sleeps
 * until the earliest remaining time. add and wake set a flag under the mutex and notify, which
 * ends the sleep early. The destructor sets its own flag the same way, then joins the thread.
 */
#include "corvella/poll_scheduler.h"

#include <algorithm>

namespace corvella {

PollScheduler& PollScheduler::instance() {
    static PollScheduler scheduler;
    return scheduler;
}

PollScheduler::PollScheduler() : thread_([this] { run(); }) {}

PollScheduler::~PollScheduler() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

void PollScheduler::add(std::weak_ptr<PollTarget> target) {
    {
        std::lock_guard lock(mutex_);
        targets_.push_back(std::move(target));
        woken_ = true;
    }
    changed_.notify_all();
}

void PollScheduler::wake() {
    {
        std::lock_guard lock(mutex_);
        woken_ = true;
    }
    changed_.notify_all();
}

void PollScheduler::run() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        // Cleared before the scan and under the lock, so a wake that comes during the polls is
        // answered by the next scan.
        woken_ = false;
        const auto now = PollTarget::Clock::now();
        std::optional<PollTarget::Clock::time_point> earliest;
        std::vector<std::shared_ptr<PollTarget>> due;
        std::erase_if(targets_, [](const auto& target) { return target.expired(); });
        for (const auto& weak : targets_) {
            const auto target = weak.lock();
            if (!target) {
                continue;
            }
            // Called with mutex_ held, so nextPoll must not call add or wake.
            const auto next = target->nextPoll();
            if (!next) {
                continue;
            }
            if (*next <= now) {
                due.push_back(target);
            } else if (!earliest || *next < *earliest) {
                earliest = next;
            }
        }
        if (!due.empty()) {
            // Polling unlocked lets a poll call add or wake; the shared pointers in `due` keep its
            // target alive.
            lock.unlock();
            for (const auto& target : due) {
                target->poll(PollTarget::Clock::now());
            }
            // Lets go of the targets before locking again: one whose last owner this was is
            // destroyed without the mutex held.
            due.clear();
            lock.lock();
            continue;
        }
        const auto wakeUp = [this] { return stopping_ || woken_; };
        if (earliest) {
            changed_.wait_until(lock, *earliest, wakeUp);
        } else {
            changed_.wait(lock, wakeUp);
        }
    }
}

}  // namespace corvella
