#include "ui/backup_location.h"

#include <QByteArray>

#include "corvella/file_url.h"
#include "corvella/paths.h"

QUrl backupFolderUrl(const std::string& backup) {
    // A zipped backup is "<search folder>/<name>_<stamp>.zip"; a backup folder's name ends in its
    // stamp. Told by the name, so the window never looks at the disk for it.
    const std::string folder =
        backup.ends_with(".zip") ? std::string(corvella::parentOf(backup)) : backup;
    // Through the URL's encoded text, so a name that is not UTF-8 keeps its bytes.
    return QUrl::fromEncoded(
        QByteArray::fromStdString(corvella::FileUrl::fromPath(folder).toString()),
        QUrl::StrictMode);
}
