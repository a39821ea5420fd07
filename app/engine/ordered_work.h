#pragma once

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// Numbered jobs carried out by a few worker threads, earliest first, while the calling thread
// takes them in order: `await(i)` returns once job i is done. A job may be kept for the calling
// thread (it then runs inside `await`), and may have to wait until every earlier job is done (one
// that works on files earlier jobs use). Await jobs in increasing order.
class OrderedWork {
  public:
    struct Order {
        bool onCaller = false;      // run by await() on the calling thread
        bool afterEarlier = false;  // starts only once every earlier job is done
    };

    // Starts `threads` workers (none when every job is kept for the caller) running `job(i)`.
    OrderedWork(std::vector<Order> orders, std::size_t threads,
                std::function<void(std::size_t)> job);
    // Lets the jobs already started finish, starts no other and joins the workers.
    ~OrderedWork();
    OrderedWork(const OrderedWork&) = delete;
    OrderedWork& operator=(const OrderedWork&) = delete;

    // Returns once job `index` is done, running it here when it is kept for the caller.
    // Rethrows what the job threw.
    void await(std::size_t index);

  private:
    void work();
    // Runs job `index` on this thread and records that it is done.
    void runJob(std::size_t index);
    // Waits until the jobs before `end` are done or the work is stopping; true when they are.
    bool waitUntilDone(std::size_t end, std::unique_lock<std::mutex>& lock);

    std::vector<Order> orders_;
    std::function<void(std::size_t)> job_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<char> done_;
    std::size_t doneBefore_ = 0;  // every job before it is done
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    std::size_t awaited_ = kNone;  // the job the calling thread waits for
    std::size_t workersWaiting_ = 0;
    std::vector<std::exception_ptr> errors_;
    std::size_t next_ = 0;
    bool stopping_ = false;
    std::vector<std::thread> workers_;
};
