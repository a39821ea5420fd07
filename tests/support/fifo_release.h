#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

namespace testsupport {

// For a test that code must never wait on the FIFO at `path`: if the code is still running when
// `limit` has passed, this opens the FIFO's other ends, so that a reader waiting in open() for a
// writer, or a writer waiting for a reader, is let go (a reader then reads the end of the file)
// and the test goes on to fail, instead of hanging, on released().
//   FifoRelease release(fifo, 10s); BRVStore store; EXPECT_FALSE(release.released());
class FifoRelease {
  public:
    FifoRelease(std::string path, std::chrono::milliseconds limit)
        : path_(std::move(path)), thread_([this, limit] { watch(limit); }) {}
    ~FifoRelease() {
        {
            const std::lock_guard lock(mutex_);
            stopped_ = true;
        }
        stop_.notify_all();
        thread_.join();
    }
    FifoRelease(const FifoRelease&) = delete;
    FifoRelease& operator=(const FifoRelease&) = delete;

    // Whether the limit passed before the code under test was done (and this stopped).
    bool released() const { return released_; }

  private:
    void watch(std::chrono::milliseconds limit) {
        std::unique_lock lock(mutex_);
        if (stop_.wait_for(lock, limit, [this] { return stopped_; })) {
            return;
        }
        released_ = true;
        // Until stopped: whoever waits may open the FIFO again.
        while (!stop_.wait_for(lock, std::chrono::milliseconds(50), [this] { return stopped_; })) {
            const int writer = open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            const int reader = open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
            char drained[4096];
            while (reader >= 0 && read(reader, drained, sizeof drained) > 0) {
            }
            for (const int fd : {writer, reader}) {
                if (fd >= 0) {
                    close(fd);
                }
            }
        }
    }

    std::string path_;
    std::mutex mutex_;
    std::condition_variable stop_;
    bool stopped_ = false;
    std::atomic<bool> released_ = false;
    std::thread thread_;
};

}  // namespace testsupport
