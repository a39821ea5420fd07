/*
 * Escapes the line before taking the lock, then writes it whole and flushes, so it shows at once.
 */
#include "engine/batch_environment.h"

#include <cstdio>
#include <mutex>

#include "engine/batch_texts.h"

void BatchEnvironment::printFailureLine(const std::string& line) {
    static std::mutex outputMutex;
    const std::string text = batch_texts::printable(line) + "\n";
    const std::lock_guard lock(outputMutex);
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}
