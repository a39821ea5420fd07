#pragma once

#include <chrono>
#include <functional>

#include <QCoreApplication>
#include <QEventLoop>

namespace testsupport {

// Runs the event loop until `done` holds or `limit` has passed; whether `done` held.
inline bool waitUntil(const std::function<bool()>& done,
                      std::chrono::milliseconds limit = std::chrono::seconds(5)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// Runs the event loop for `span`, for checks that something does not happen.
inline void keepRunning(std::chrono::milliseconds span) {
    waitUntil([] { return false; }, span);
}

}  // namespace testsupport
