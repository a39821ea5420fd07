#include "ui/backup_location.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QStringList>

#include "corvella/paths.h"
#include "corvella/qt_paths.h"

namespace {

bool isZip(const std::string& backup) {
    return backup.ends_with(".zip");
}

// Whether a file manager on `bus` answers ShowItems, or would be started for it.
bool offersShowItems(const QDBusConnection& bus) {
    const QDBusConnectionInterface* names = bus.isConnected() ? bus.interface() : nullptr;
    if (names == nullptr) {
        return false;
    }
    const QString service = QString::fromLatin1(kFileManagerService);
    const QDBusReply<bool> running = names->isServiceRegistered(service);
    if (running.isValid() && running.value()) {
        return true;
    }
    const QDBusReply<QStringList> startable = names->activatableServiceNames();
    return startable.isValid() && startable.value().contains(service);
}

}  // namespace

QUrl backupFolderUrl(const std::string& backup) {
    // A zipped backup is "<search folder>/<name>_<stamp>.zip"; a backup folder's name ends in its
    // stamp. Told by the name, so the window never looks at the disk for it.
    const std::string folder = isZip(backup) ? std::string(corvella::parentOf(backup)) : backup;
    return corvella::urlOfPath(folder);
}

void showBackup(const std::string& backup, const QDBusConnection& bus,
                const std::function<void(const QUrl&)>& openFolder) {
    const QUrl folder = backupFolderUrl(backup);
    if (!isZip(backup) || !offersShowItems(bus)) {
        openFolder(folder);
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        QString::fromLatin1(kFileManagerService), QString::fromLatin1(kFileManagerPath),
        QString::fromLatin1(kFileManagerService), QStringLiteral("ShowItems"));
    call << QStringList{QString::fromLatin1(corvella::urlOfPath(backup).toEncoded())} << QString();
    auto* watcher = new QDBusPendingCallWatcher(QDBusConnection(bus).asyncCall(call));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [watcher, folder, openFolder] {
                         if (watcher->isError()) {
                             openFolder(folder);
                         }
                         watcher->deleteLater();
                     });
}
