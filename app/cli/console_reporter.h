#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "engine/batch_environment.h"
#include "engine/kz_brevand_delegate.h"

// Shows a batch on the console: each non-empty status as one line on standard output (phase and
// sub-phase joined, line breaks as spaces; a line equal to the one before is not repeated), each
// failed file operation as a line of its own there too, and a progress bar on standard error when
// that is a terminal. With Statuses::hidden only the failures are printed (a service's log keeps
// one line per batch, told by its owner, and one per failure).
class ConsoleReporter : public KZBrevandDelegate {
  public:
    enum class Statuses { shown, hidden };

    explicit ConsoleReporter(std::FILE* statusOut = stdout, std::FILE* progressOut = stderr,
                             Statuses statuses = Statuses::shown);

    void notifyStatus(const std::string& batchId, const std::string& phase,
                      const std::string& subPhase) override;
    void notifyProgress(const std::string& batchId, std::optional<double> percentage) override;
    void notifyFinished(const std::string& batchId) override;
    void notifyTotals(const std::string& batchId, std::int64_t totalCount,
                      std::int64_t totalSize) override;

    // Prints one line (a failure, or a batch's outcome; given without its line break, control
    // characters escaped) among the status lines.
    void printLine(const std::string& line);

    // The status line for a phase and sub-phase, control characters of names escaped; empty when
    // both are empty.
    //   statusLine("Replacing:\nx.png", "[1 of 2]") == "Replacing: x.png [1 of 2]"
    static std::string statusLine(const std::string& phase, const std::string& subPhase);

  private:
    void clearBar();

    std::FILE* statusOut_;
    std::FILE* progressOut_;
    bool showBar_;
    Statuses statuses_;
    bool barShown_ = false;
    int lastPercent_ = -1;
    std::string lastLine_;
    std::mutex mutex_;
};

// The environment of batches shown by `reporter`: the wall clock, and their failures printed
// through it.
BatchEnvironment consoleEnvironment(const std::shared_ptr<ConsoleReporter>& reporter);
