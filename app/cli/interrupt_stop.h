#pragma once

#include <memory>

#include "engine/stop_signal.h"

// While it lives, the first Ctrl-C (SIGINT) asks `signal` to stop the batch or undo at its next
// safe point and says so on standard error ("brevand-cli: stopping after the files under way;
// Ctrl-C again quits at once"); a second one ends the program as Ctrl-C does. One at a time.
//   const InterruptStop interrupts(stop); ... run the batch; stop->requested() tells
class InterruptStop {
  public:
    explicit InterruptStop(std::shared_ptr<StopSignal> signal);
    ~InterruptStop();
    InterruptStop(const InterruptStop&) = delete;
    InterruptStop& operator=(const InterruptStop&) = delete;

  private:
    std::shared_ptr<StopSignal> signal_;
};

// The exit status of a command whose work the person stopped with Ctrl-C, as shells expect of
// a program ended by it: 128 + SIGINT.
inline constexpr int stoppedByInterruptStatus = 130;
