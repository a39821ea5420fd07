#pragma once

#include <string>
#include <vector>

#include <QDateTime>

#include "model/backup_retention.h"

// Which of a workflow's backups its "Keep Backups" setting keeps. A batch's backup is named
// after the backup folder name and the time it started: the folder
// "Backup Files 20261216-140102" (or "...-2" for the second of that second) or, zipped,
// "Backup Files_20261216-140102.zip".

// One backup found beside the search tree's files: its name and the time in it.
struct StampedBackup {
    std::string name{};
    QDateTime stamped{};
    int number = 1;  // "-2" in the name: the second backup of that second
};

// The time and number in the name of a backup of the backup folder name `backupName`; none for
// any other name.
//   stampedBackupNamed("Backup Files_20261216-140102-2.zip", "Backup Files")->number == 2
//   stampedBackupNamed("Backup Files 2026", "Backup Files") == std::nullopt
std::optional<StampedBackup> stampedBackupNamed(const std::string& name,
                                                const std::string& backupName);

// The backups among `backups` that `retention` no longer keeps at `now`, newest first: with
// Rule::lastBatches all but the `count` newest, with Rule::days those stamped more than `count`
// days before `now`, with Rule::allBatches none.
std::vector<StampedBackup> backupsBeyond(std::vector<StampedBackup> backups,
                                         const BackupRetention& retention, const QDateTime& now);
