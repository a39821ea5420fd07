#pragma once

#include <csignal>

namespace testsupport {

// SIGPIPE ignored while it lives, as the programs ignore it, so that a write to a pipe without
// reader fails with EPIPE instead of ending the test program.
class IgnoredSigpipe {
  public:
    IgnoredSigpipe() : previous_(std::signal(SIGPIPE, SIG_IGN)) {}
    ~IgnoredSigpipe() { std::signal(SIGPIPE, previous_); }
    IgnoredSigpipe(const IgnoredSigpipe&) = delete;
    IgnoredSigpipe& operator=(const IgnoredSigpipe&) = delete;

  private:
    void (*previous_)(int);
};

}  // namespace testsupport
