/*
 * Keeps lines of text and a redrawn progress bar apart on one terminal. A printed line first wipes
 * the bar, and the next progress step with a percentage draws it anew. One mutex guards the bar's
 * state and the last status, so notifications may come from different threads; clearBar takes no
 * lock and relies on its caller holding it.
 */
#include "cli/console_reporter.h"

#include <algorithm>
#include <cmath>

#include <unistd.h>

#include "engine/batch_texts.h"

namespace {

constexpr int barWidth = 40;

}  // namespace

ConsoleReporter::ConsoleReporter(std::FILE* statusOut, std::FILE* progressOut, Statuses statuses)
    : statusOut_(statusOut),
      progressOut_(progressOut),
      showBar_(isatty(fileno(progressOut)) != 0),
      statuses_(statuses) {}

std::string ConsoleReporter::statusLine(const std::string& phase, const std::string& subPhase) {
    // The phase's line break joins its two parts; any other control character is a name's.
    std::string line = phase;
    if (const std::size_t lineBreak = line.find('\n'); lineBreak != std::string::npos) {
        line[lineBreak] = ' ';
    }
    if (!subPhase.empty()) {
        line += line.empty() ? subPhase : " " + subPhase;
    }
    return batch_texts::printable(line);
}

void ConsoleReporter::notifyStatus(const std::string&, const std::string& phase,
                                   const std::string& subPhase) {
    const std::string line = statusLine(phase, subPhase);
    if (line.empty() || statuses_ == Statuses::hidden) {
        return;
    }
    // The text is built before the lock is taken; lastLine_ and the bar are touched only under it.
    const std::lock_guard lock(mutex_);
    if (line == lastLine_) {
        return;  // the search repeats its status with every progress step
    }
    lastLine_ = line;
    clearBar();
    std::fprintf(statusOut_, "%s\n", line.c_str());
    std::fflush(statusOut_);
}

void ConsoleReporter::printLine(const std::string& line) {
    const std::lock_guard lock(mutex_);
    clearBar();
    std::fprintf(statusOut_, "%s\n", batch_texts::printable(line).c_str());
    std::fflush(statusOut_);
}

void ConsoleReporter::notifyProgress(const std::string&, std::optional<double> percentage) {
    if (!showBar_) {
        return;
    }
    const std::lock_guard lock(mutex_);
    if (!percentage) {
        clearBar();
        return;
    }
    // The clamp keeps `filled` within 0 to barWidth; beyond that, barWidth - filled would go
    // negative and turn into a huge string length.
    const double fraction = std::clamp(*percentage, 0.0, 1.0);
    const int percent = static_cast<int>(std::lround(fraction * 100));
    // The same percentage is drawn again only when a printed line has wiped the bar since.
    if (barShown_ && percent == lastPercent_) {
        return;
    }
    const int filled = static_cast<int>(std::lround(fraction * barWidth));
    const std::string bar = std::string(static_cast<std::size_t>(filled), '#') +
                            std::string(static_cast<std::size_t>(barWidth - filled), '-');
    // The carriage return draws over the old bar in place: 0.5 gives 20 '#', 20 '-' and " 50%".
    std::fprintf(progressOut_, "\r[%s] %3d%%", bar.c_str(), percent);
    std::fflush(progressOut_);
    barShown_ = true;
    lastPercent_ = percent;
}

void ConsoleReporter::notifyFinished(const std::string&) {
    const std::lock_guard lock(mutex_);
    clearBar();
}

void ConsoleReporter::notifyTotals(const std::string&, std::int64_t, std::int64_t) {}

void ConsoleReporter::clearBar() {
    if (barShown_) {
        // The drawn bar takes 47 columns (40, two brackets, a space, three digits and the percent
        // sign), so 48 blanks cover it.
        std::fprintf(progressOut_, "\r%*s\r", barWidth + 8, "");
        std::fflush(progressOut_);
        barShown_ = false;
    }
}

BatchEnvironment consoleEnvironment(const std::shared_ptr<ConsoleReporter>& reporter) {
    // The sink holds a shared pointer of its own, so the reporter lives as long as the sink or a
    // copy of it.
    return {.failureSink = [reporter](const std::string& line) { reporter->printLine(line); }};
}
