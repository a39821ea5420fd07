#include "ui/backup_location.h"

#include "corvella/paths.h"
#include "corvella/qt_paths.h"

QUrl backupFolderUrl(const std::string& backup) {
    // A zipped backup is "<search folder>/<name>_<stamp>.zip"; a backup folder's name ends in its
    // stamp. Told by the name, so the window never looks at the disk for it.
    const std::string folder =
        backup.ends_with(".zip") ? std::string(corvella::parentOf(backup)) : backup;
    return corvella::urlOfPath(folder);
}
