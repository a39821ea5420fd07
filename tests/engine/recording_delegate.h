#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/kz_brevand_delegate.h"

// One report of a batch as a delegate received it.
struct Report {
    enum Kind { status, progress, finished, totals };
    Kind kind;
    std::string batchId;
    std::string phase;
    std::string subPhase;
    std::optional<double> percentage;
    std::int64_t totalCount = 0;
    std::int64_t totalSize = 0;
};

// Keeps every report in the order it came.
class RecordingDelegate : public KZBrevandDelegate {
  public:
    void notifyStatus(const std::string& batchId, const std::string& phase,
                      const std::string& subPhase) override;
    void notifyProgress(const std::string& batchId, std::optional<double> percentage) override;
    void notifyFinished(const std::string& batchId) override;
    void notifyTotals(const std::string& batchId, std::int64_t totalCount,
                      std::int64_t totalSize) override;

    std::vector<Report> reports() const;
    // The status reports' phases, in order.
    std::vector<std::string> phases() const;
    // The reports with the search progress (batch-id progress and the status repeated with it)
    // left out, written one per line as "<kind> <batch id>|<phase>|<sub-phase>".
    std::vector<std::string> outline() const;
    int count(Report::Kind kind) const;

  private:
    mutable std::mutex mutex_;
    std::vector<Report> reports_;
};
