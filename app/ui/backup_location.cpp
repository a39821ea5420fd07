/*
 * The disk decides: a path that is no folder at the time of the call, whether a file or missing,
 * yields its parent.
 */
#include "ui/backup_location.h"

#include <QFileInfo>

#include "corvella/paths.h"

QUrl backupFolderUrl(const std::string& backup) {
    const QString path = QString::fromStdString(backup);
    return QUrl::fromLocalFile(
        QFileInfo(path).isDir() ? path
                                : QString::fromStdString(std::string(corvella::parentOf(backup))));
}
