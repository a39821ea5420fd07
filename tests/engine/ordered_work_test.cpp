#include "engine/ordered_work.h"

#include <array>
#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

// Jobs that end in the reverse of their order still come back in order, each run once.
TEST(OrderedWork, AwaitsInOrderJobsThatEndOutOfOrder) {
    constexpr std::size_t kJobs = 12;
    std::vector<std::atomic<int>> runs(kJobs);
    OrderedWork work(std::vector<OrderedWork::Order>(kJobs), 4, [&](std::size_t i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(kJobs - i));
        ++runs[i];
    });
    for (std::size_t i = 0; i < kJobs; ++i) {
        work.await(i);
        EXPECT_EQ(runs[i].load(), 1) << i;
    }
}

TEST(OrderedWork, KeptJobsRunOnTheCallingThreadAndOthersDoNot) {
    std::vector<OrderedWork::Order> orders(6);
    orders[2].onCaller = true;
    orders[5].onCaller = true;
    std::vector<std::thread::id> ranOn(orders.size());
    OrderedWork work(orders, 2, [&](std::size_t i) { ranOn[i] = std::this_thread::get_id(); });
    for (std::size_t i = 0; i < orders.size(); ++i) {
        work.await(i);
        EXPECT_EQ(ranOn[i] == std::this_thread::get_id(), orders[i].onCaller) << i;
    }
}

// A job that works on files earlier jobs use starts only once every earlier job is over, even
// when one of them is slow or kept for the calling thread.
TEST(OrderedWork, JobWaitsForEveryEarlierJob) {
    struct Case {
        std::size_t slow;
        bool slowOnCaller;
    };
    for (const Case c : {Case{0, false}, Case{2, false}, Case{1, true}}) {
        std::vector<OrderedWork::Order> orders(5);
        orders[c.slow].onCaller = c.slowOnCaller;
        orders[3].afterEarlier = true;
        std::atomic<bool> slowDone{false};
        std::atomic<bool> startedTooSoon{false};
        OrderedWork work(orders, 3, [&](std::size_t i) {
            if (i == c.slow) {
                std::this_thread::sleep_for(30ms);
                slowDone = true;
            } else if (i == 3 && !slowDone) {
                startedTooSoon = true;
            }
        });
        for (std::size_t i = 0; i < orders.size(); ++i) {
            work.await(i);
        }
        EXPECT_FALSE(startedTooSoon) << "slow job " << c.slow;
    }
}

TEST(OrderedWork, AwaitRethrowsWhatItsJobThrewAndTheOthersGoOn) {
    std::vector<OrderedWork::Order> orders(3);
    orders[2].onCaller = true;
    OrderedWork work(orders, 2, [](std::size_t i) {
        if (i != 1) {
            throw std::runtime_error("job " + std::to_string(i));
        }
    });
    EXPECT_THROW(work.await(0), std::runtime_error);
    EXPECT_NO_THROW(work.await(1));
    EXPECT_THROW(work.await(2), std::runtime_error);
}

// A job waiting for one that nobody runs (the caller left before it) never starts, the later
// ones still do, and leaving does not hang on the waiting worker.
TEST(OrderedWork, JobWaitingForAJobNobodyRunsNeverStarts) {
    std::array<std::atomic<bool>, 200> ran{};
    std::vector<OrderedWork::Order> orders(ran.size());
    orders[100].onCaller = true;  // the caller leaves before awaiting it
    orders[150].afterEarlier = true;
    {
        OrderedWork work(orders, 2, [&](std::size_t i) { ran[i] = true; });
        for (std::size_t i = 0; i < 100; ++i) {
            work.await(i);
        }
        for (int wait = 0; wait < 2000 && !ran[199]; ++wait) {
            std::this_thread::sleep_for(1ms);
        }
        EXPECT_TRUE(ran[199]);
        EXPECT_FALSE(ran[150]);
    }
    EXPECT_FALSE(ran[100]);
}

// Leaving before every job was awaited (a report that threw) starts no further job.
TEST(OrderedWork, LeavingStartsNoFurtherJob) {
    std::atomic<int> started{0};
    {
        OrderedWork work(std::vector<OrderedWork::Order>(200), 2, [&](std::size_t) {
            ++started;
            std::this_thread::sleep_for(1ms);
        });
        work.await(0);
    }
    const int startedWhenGone = started;
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(started.load(), startedWhenGone);
    EXPECT_LT(startedWhenGone, 200);
}

}  // namespace
