#pragma once

#include <atomic>

// A person's request that a batch or an undo stop at its next safe point: between files, with
// nothing half-written. Asked from any thread; the work reads it between files.
//   auto stop = std::make_shared<StopSignal>(); engine->stopSignal = stop; ... stop->request();
class StopSignal {
  public:
    void request() { requested_.store(true, std::memory_order_relaxed); }
    [[nodiscard]] bool requested() const { return requested_.load(std::memory_order_relaxed); }

  private:
    std::atomic<bool> requested_{false};
};
