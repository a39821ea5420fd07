#pragma once

#include <QDate>
#include <QDateTime>
#include <QTime>

namespace testsupport {

// The time tests stamp batches with: 16 December 2026, 14:01:02 local time, so backup folders
// are "Backup Files 20261216-140102" and used-file subfolders "16Dec26_140102".
inline QDateTime fixedNow() {
    return QDateTime(QDate(2026, 12, 16), QTime(14, 1, 2));
}

}  // namespace testsupport
