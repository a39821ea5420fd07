/*
 * Decides from names alone which backups have outlived the retention rule; no file is touched.
 * stampedBackupNamed turns a name into a time and number, and backupsBeyond sorts those and
 * returns the ones to drop.
 */
#include "engine/backup_retention_rule.h"

#include <algorithm>
#include <tuple>
#include <utility>

std::optional<StampedBackup> stampedBackupNamed(const std::string& name,
                                                const std::string& backupName) {
    std::string rest;
    if (name.starts_with(backupName + " ")) {
        rest = name.substr(backupName.size() + 1);
    } else if (name.starts_with(backupName + "_") && name.ends_with(".zip")) {
        // The 5 covers the "_" and ".zip": "Backup Files_20261216-140102.zip" has 32 characters,
        // and 32 - 12 - 5 leaves the 15 of the stamp.
        rest = name.substr(backupName.size() + 1, name.size() - backupName.size() - 5);
    } else {
        return std::nullopt;
    }
    constexpr std::size_t kStampLength = 15;  // "20261216-140102"
    const QDateTime stamped = QDateTime::fromString(
        QString::fromStdString(rest.substr(0, kStampLength)), "yyyyMMdd-HHmmss");
    if (!stamped.isValid()) {
        return std::nullopt;
    }
    int number = 1;
    if (rest.size() > kStampLength) {
        bool isNumber = false;
        number = QString::fromStdString(rest.substr(kStampLength + 1)).toInt(&isNumber);
        // A name without a suffix is number 1, so a written number starts at 2 and "-1" is
        // refused.
        if (rest[kStampLength] != '-' || !isNumber || number < 2) {
            return std::nullopt;
        }
    }
    return StampedBackup{name, stamped, number};
}

std::vector<StampedBackup> backupsBeyond(std::vector<StampedBackup> backups,
                                         const BackupRetention& retention, const QDateTime& now) {
    std::vector<StampedBackup> beyond;
    if (retention.rule == BackupRetention::Rule::allBatches) {
        return beyond;
    }
    // lastBatches keeps by position, so the newest must come first; the number orders backups of
    // the same second.
    std::sort(backups.begin(), backups.end(), [](const StampedBackup& a, const StampedBackup& b) {
        return std::tie(a.stamped, a.number) > std::tie(b.stamped, b.number);
    });
    const QDateTime oldestKept = now.addDays(-retention.count);
    for (std::size_t i = 0; i < backups.size(); ++i) {
        // A backup stamped exactly `count` days before `now` is still kept.
        const bool kept = retention.rule == BackupRetention::Rule::lastBatches
                              ? i < static_cast<std::size_t>(retention.count)
                              : backups[i].stamped >= oldestKept;
        if (!kept) {
            beyond.push_back(std::move(backups[i]));
        }
    }
    return beyond;
}
