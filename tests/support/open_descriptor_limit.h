/*
 * Lowers the soft RLIMIT_NOFILE on construction and puts the saved limits back on destruction, if
 * the change was accepted.
 */
#pragma once

#include <algorithm>

#include <sys/resource.h>

namespace testsupport {

// Lowers the process's soft limit on open descriptors while it lives.
class OpenDescriptorLimit {
  public:
    explicit OpenDescriptorLimit(rlim_t limit) {
        if (getrlimit(RLIMIT_NOFILE, &saved_) != 0) {
            return;
        }
        rlimit lowered = saved_;
        // The limit is never raised: asking for 100 when it is 64 keeps 64. The hard limit stays
        // as it was, so the soft one can be restored later.
        lowered.rlim_cur = std::min(limit, saved_.rlim_cur);
        lowered_ = setrlimit(RLIMIT_NOFILE, &lowered) == 0;
    }
    ~OpenDescriptorLimit() {
        if (lowered_) {
            setrlimit(RLIMIT_NOFILE, &saved_);
        }
    }
    OpenDescriptorLimit(const OpenDescriptorLimit&) = delete;
    OpenDescriptorLimit& operator=(const OpenDescriptorLimit&) = delete;

    bool lowered() const { return lowered_; }

  private:
    rlimit saved_{};
    bool lowered_ = false;
};

}  // namespace testsupport
