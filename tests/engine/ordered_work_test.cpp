#include "engine/ordered_work.h"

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

// A job that works on the same file as an earlier one starts only once that one is over, even
// when the earlier one is slow or kept for the calling thread.
TEST(OrderedWork, JobWaitsForTheEarlierJobItFollows) {
    struct Case {
        bool earlierOnCaller;
    };
    for (const Case c : {Case{false}, Case{true}}) {
        std::vector<OrderedWork::Order> orders(4);
        orders[0].onCaller = c.earlierOnCaller;
        orders[3].after = 0;
        std::atomic<bool> earlierDone{false};
        std::atomic<bool> startedTooSoon{false};
        OrderedWork work(orders, 3, [&](std::size_t i) {
            if (i == 0) {
                std::this_thread::sleep_for(30ms);
                earlierDone = true;
            } else if (i == 3 && !earlierDone) {
                startedTooSoon = true;
            }
        });
        for (std::size_t i = 0; i < orders.size(); ++i) {
            work.await(i);
        }
        EXPECT_FALSE(startedTooSoon) << "earlier job on the caller: " << c.earlierOnCaller;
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

// Leaving before every job was awaited (a report that threw) neither hangs nor starts the rest.
TEST(OrderedWork, EndsWithoutWaitingForJobsNotStarted) {
    std::atomic<int> started{0};
    std::vector<OrderedWork::Order> orders(200);
    orders[1].onCaller = true;
    orders[150].after = 1;  // would wait forever for a job nobody runs
    {
        OrderedWork work(orders, 2, [&](std::size_t) {
            ++started;
            std::this_thread::sleep_for(1ms);
        });
        work.await(0);
    }
    EXPECT_LT(started.load(), 200);
}

}  // namespace
