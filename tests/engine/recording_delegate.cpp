/*
 * Records the reports of a batch and gives them back in forms that tests can compare. Each notify
 * method appends one Report under the mutex, leaving the fields its kind does not use empty or at
 * their defaults. The readers phases, outline and count work on the copy that reports() takes, so
 * they hold no lock while they go through it.
 */
#include "engine/recording_delegate.h"

#include <algorithm>

void RecordingDelegate::notifyStatus(const std::string& batchId, const std::string& phase,
                                     const std::string& subPhase) {
    const std::lock_guard lock(mutex_);
    reports_.push_back({Report::status, batchId, phase, subPhase, std::nullopt});
}

void RecordingDelegate::notifyProgress(const std::string& batchId,
                                       std::optional<double> percentage) {
    const std::lock_guard lock(mutex_);
    reports_.push_back({Report::progress, batchId, {}, {}, percentage});
}

void RecordingDelegate::notifyFinished(const std::string& batchId) {
    const std::lock_guard lock(mutex_);
    reports_.push_back({Report::finished, batchId, {}, {}, std::nullopt});
}

void RecordingDelegate::notifyTotals(const std::string& batchId, std::int64_t totalCount,
                                     std::int64_t totalSize) {
    const std::lock_guard lock(mutex_);
    reports_.push_back({Report::totals, batchId, {}, {}, std::nullopt, totalCount, totalSize});
}

// Returns a copy made under the lock, so the caller can walk it while further reports arrive.
std::vector<Report> RecordingDelegate::reports() const {
    const std::lock_guard lock(mutex_);
    return reports_;
}

std::vector<std::string> RecordingDelegate::phases() const {
    std::vector<std::string> phases;
    // The mutex is not recursive: taking it here as well as in reports() would be an error.
    for (const Report& report : reports()) {
        if (report.kind == Report::status) {
            phases.push_back(report.phase);
        }
    }
    return phases;
}

std::vector<std::string> RecordingDelegate::outline() const {
    const std::vector<Report> all = reports();
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < all.size(); ++i) {
        const Report& report = all[i];
        // The pair is told by position alone: a progress report with a batch id and a status right
        // behind it. A status that follows for another reason is dropped too.
        const bool searchProgress = report.kind == Report::progress && !report.batchId.empty() &&
                                    i + 1 < all.size() && all[i + 1].kind == Report::status;
        if (searchProgress) {
            ++i;  // the status repeated with it
            continue;
        }
        if (report.kind == Report::progress && report.percentage) {
            continue;  // copy progress, checked on its own
        }
        // Indexed by Report::Kind, so the order must match the enum: totals is 3 and takes the
        // fourth name.
        static const char* const names[] = {"status", "progress", "finished", "totals"};
        std::string line = std::string(names[report.kind]) + " " + report.batchId;
        if (report.kind == Report::status) {
            line += "|" + report.phase + "|" + report.subPhase;
        }
        if (report.kind == Report::totals) {
            line +=
                "|" + std::to_string(report.totalCount) + "|" + std::to_string(report.totalSize);
        }
        lines.push_back(line);
    }
    return lines;
}

int RecordingDelegate::count(Report::Kind kind) const {
    const std::vector<Report> all = reports();
    return static_cast<int>(
        std::count_if(all.begin(), all.end(), [&](const Report& r) { return r.kind == kind; }));
}
