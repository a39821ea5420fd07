/*
 * Prints a failure as one line under a process-wide lock.
 */
#include "engine/failure_log.h"

#include <cstdio>
#include <mutex>

void logFailure(const std::string& what, const corvella::FileResult& result) {
    static std::mutex outputMutex;
    const std::string line = what + ": " + result.error() + "\n";
    const std::lock_guard lock(outputMutex);
    std::fwrite(line.data(), 1, line.size(), stdout);
    // Without this, a piped stdout could hold the line in its buffer.
    std::fflush(stdout);
}
