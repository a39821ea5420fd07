#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "cli/console_output.h"
#include "cli/workflow_options.h"
#include "engine/batch_environment.h"
#include "engine/kz_brevand_delegate.h"

// Shows a batch on the console: each non-empty status as one line on `out` (phase and sub-phase
// joined, line breaks as spaces; a line equal to the one before is not repeated), each failed
// file operation as a line of its own on `err`, and a progress bar on `err` when that is a
// terminal: one per batch, that only moves forward. Quiet, only the failures are printed (a
// closing line is its command's to print).
class ConsoleReporter : public KZBrevandDelegate {
  public:
    struct Setup {
        ConsoleStream* out = nullptr;  // the statuses and results; standard output when none
        ConsoleStream* err = nullptr;  // the failures and the bar; standard error when none
        Verbosity verbosity = Verbosity::normal;  // quiet: no statuses
    };

    // Statuses on standard output, failures and the bar on standard error.
    ConsoleReporter();
    explicit ConsoleReporter(const Setup& setup);

    void notifyStatus(const std::string& batchId, const std::string& phase,
                      const std::string& subPhase) override;
    void notifyProgress(const std::string& batchId, std::optional<double> percentage) override;
    void notifyFinished(const std::string& batchId) override;
    void notifyTotals(const std::string& batchId, std::int64_t totalCount,
                      std::int64_t totalSize) override;

    // Prints a failure (given without its line break, control characters escaped) on `err`.
    void printFailure(const std::string& line);
    // Prints a result, such as a batch's outcome, (given the same way) on `out`, quiet or not.
    void printResult(const std::string& line);

    // The status line for a phase and sub-phase, control characters of names escaped; empty when
    // both are empty.
    //   statusLine("Replacing:\nx.png", "[1 of 2]") == "Replacing: x.png [1 of 2]"
    static std::string statusLine(const std::string& phase, const std::string& subPhase);

  private:
    void printOn(ConsoleStream& stream, const std::string& line);
    void clearBar();

    ConsoleStream& out_;
    ConsoleStream& err_;
    bool showBar_;
    Verbosity verbosity_;
    bool barShown_ = false;
    // The batch the bar is of, and its furthest step: parallel copies report their own progress,
    // which never draws the bar back.
    std::string barBatch_;
    int lastPercent_ = -1;
    std::string lastLine_;
    std::mutex mutex_;
};

// The environment of batches shown by `reporter`: the wall clock, and their failures printed
// through it.
BatchEnvironment consoleEnvironment(const std::shared_ptr<ConsoleReporter>& reporter);
