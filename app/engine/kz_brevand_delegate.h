#pragma once

#include <cstdint>
#include <optional>
#include <string>

// What a running batch tells its creator. Reports come on the batch's own threads, one after
// another; an implementation moves them to the main thread before touching shown state.
class KZBrevandDelegate {
  public:
    virtual ~KZBrevandDelegate() = default;

    // The batch's phase and sub-phase texts (a phase may hold a line break); two empty texts
    // clear the status.
    virtual void notifyStatus(const std::string& batchId, const std::string& phase,
                              const std::string& subPhase) = 0;
    // Progress from 0 to 1; none once the copies are over.
    virtual void notifyProgress(const std::string& batchId, std::optional<double> percentage) = 0;
    // The batch's work is done, once, after its last step.
    virtual void notifyFinished(const std::string& batchId) = 0;
    // The number of files replaced and their total size in bytes; always the last report.
    virtual void notifyTotals(const std::string& batchId, std::int64_t totalCount,
                              std::int64_t totalSize) = 0;
};
