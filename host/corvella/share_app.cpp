/*
 * Keeps copies of picture files in one local folder, with the file name as the only index. Storing
 * checks the source, creates the folder if needed, and copies the file under a fresh identifier
 * plus the source's extension; lookup lists the folder and matches names. Both sides get the
 * folder from folderPath(), so a changed localFolderName leaves earlier pictures out of reach.
 */
#include "corvella/share_app.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QStandardPaths>

#include "corvella/kz_id.h"

namespace corvella {

namespace {

bool isPicture(const QString& path) {
    // MatchContent ignores the extension, so a text file renamed to "a.png" is refused.
    const QMimeType type = QMimeDatabase().mimeTypeForFile(path, QMimeDatabase::MatchContent);
    return type.name().startsWith(QLatin1String("image/"));
}

}  // namespace

std::string KZShareApp::folderPath() const {
    return (QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + "/" +
            QString::fromStdString(localFolderName))
        .toStdString();
}

std::optional<std::string> KZShareApp::storeImage(const std::string& sourcePath) const {
    const QString source = QString::fromStdString(sourcePath);
    const QFileInfo sourceInfo(source);
    if (!sourceInfo.isFile() || !sourceInfo.isReadable() || !isPicture(source)) {
        return std::nullopt;
    }
    const QString folder = QString::fromStdString(folderPath());
    if (!QDir().mkpath(folder)) {
        return std::nullopt;
    }
    const std::string imageId = KZId::newId(idPrefix);
    QString target = folder + "/" + QString::fromStdString(imageId);
    // suffix() is the part after the last dot: "a.tar.gz" is stored as the identifier plus ".gz".
    if (!sourceInfo.suffix().isEmpty()) {
        target += "." + sourceInfo.suffix();
    }
    if (!QFile::copy(source, target)) {
        QFile::remove(target);
        return std::nullopt;
    }
    return imageId;
}

std::optional<std::string> KZShareApp::imagePath(const std::string& imageId) const {
    const QString wanted = QString::fromStdString(imageId);
    if (wanted.isEmpty()) {
        return std::nullopt;
    }
    const QDir folder(QString::fromStdString(folderPath()));
    for (const QFileInfo& entry : folder.entryInfoList(QDir::Files)) {
        // The full name matches a picture stored without an extension, the base name one stored
        // with it.
        if (entry.fileName() == wanted || entry.completeBaseName() == wanted) {
            return entry.absoluteFilePath().toStdString();
        }
    }
    return std::nullopt;
}

}  // namespace corvella
