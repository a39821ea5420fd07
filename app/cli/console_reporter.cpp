/*
 * Shows the events of a batch on two console streams, with one mutex over the bar's state and the
 * last status line. The bar stays on the cursor's line without a line break, so whatever prints a
 * line clears it first, and a later progress step draws it again. printOn and clearBar take no
 * lock themselves: their callers hold the mutex, which cannot be locked twice by one thread.
 */
#include "cli/console_reporter.h"

#include <algorithm>
#include <cmath>

#include "engine/batch_texts.h"

namespace {

constexpr int barWidth = 40;

}  // namespace

ConsoleReporter::ConsoleReporter() : ConsoleReporter(Setup{}) {}

ConsoleReporter::ConsoleReporter(const Setup& setup)
    : out_(setup.out != nullptr ? *setup.out : standardOutput()),
      err_(setup.err != nullptr ? *setup.err : standardError()),
      showBar_(err_.isTerminal()),
      verbosity_(setup.verbosity) {}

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
    if (line.empty() || verbosity_ == Verbosity::quiet) {
        return;
    }
    const std::lock_guard lock(mutex_);
    if (line == lastLine_) {
        return;  // the search repeats its status with every progress step
    }
    lastLine_ = line;
    clearBar();
    out_.line(line);
}

void ConsoleReporter::printFailure(const std::string& line) {
    const std::lock_guard lock(mutex_);
    printOn(err_, line);
}

void ConsoleReporter::printResult(const std::string& line) {
    const std::lock_guard lock(mutex_);
    printOn(out_, line);
}

void ConsoleReporter::printOn(ConsoleStream& stream, const std::string& line) {
    clearBar();
    stream.line(batch_texts::printable(line));
}

void ConsoleReporter::notifyProgress(const std::string& batchId, std::optional<double> percentage) {
    if (!showBar_) {
        return;
    }
    const std::lock_guard lock(mutex_);
    // No percentage takes the bar away but keeps lastPercent_, so the same batch cannot come back
    // with a lower step.
    if (!percentage) {
        clearBar();
        return;
    }
    if (batchId != barBatch_) {
        barBatch_ = batchId;
        // -1 is below every percentage, so a new batch can draw its bar from 0 again.
        lastPercent_ = -1;
    }
    const double fraction = std::clamp(*percentage, 0.0, 1.0);
    const int percent = static_cast<int>(std::lround(fraction * 100));
    // Steps backwards are dropped. An equal step is drawn only when the bar was cleared: at 40
    // with the bar shown another 40 does nothing, after a status line it redraws the bar, and 39
    // is still dropped.
    if (percent < lastPercent_ || (barShown_ && percent == lastPercent_)) {
        return;
    }
    // Integer division rounds down: 43 percent fills 17 of the 40 cells and 99 fills 39, so only
    // 100 fills the bar.
    const int filled = percent * barWidth / 100;
    const std::string bar = std::string(static_cast<std::size_t>(filled), '#') +
                            std::string(static_cast<std::size_t>(barWidth - filled), '-');
    const std::string percentText = std::to_string(percent);
    // The carriage return draws over the old bar. The number is padded to three places, so the bar
    // keeps its width and leaves no remains.
    err_.write("\r[" + bar + "] " +
               std::string(3 - std::min<std::size_t>(3, percentText.size()), ' ') + percentText +
               "%");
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
        // The bar is 47 columns wide: 40 cells, two brackets, a space, three places and the
        // percent sign. The 48 blanks cover it.
        err_.write("\r" + std::string(barWidth + 8, ' ') + "\r");
        barShown_ = false;
    }
}

BatchEnvironment consoleEnvironment(const std::shared_ptr<ConsoleReporter>& reporter) {
    // The sink holds the reporter by shared_ptr, so the reporter lives at least as long as the
    // sink.
    return {.failureSink = [reporter](const std::string& line) { reporter->printFailure(line); }};
}
