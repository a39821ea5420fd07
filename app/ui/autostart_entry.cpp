/*
 * Builds, writes, checks and deletes one desktop entry file under the given configuration folder.
 * Writing, checking and removing all take the path from autostartEntryPath, so they agree on the
 * file. Nothing is remembered in between: the file on disk is the only record.
 */
#include "ui/autostart_entry.h"

#include <filesystem>

#include <QSaveFile>

#include "corvella/fu_files.h"

std::string autostartEntryPath(const std::string& configHome) {
    return configHome + "/autostart/brevand.desktop";
}

std::string autostartEntryText(const std::string& executable) {
    // Within the quoted Exec argument, these four characters are escaped with a backslash.
    std::string quoted;
    // For example, /opt/a$b/brevand becomes /opt/a\$b/brevand.
    for (const char c : executable) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') {
            quoted += '\\';
        }
        quoted += c;
    }
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Brevand\n"
           "Comment=Keeps the watch folders of Brevand's workflows running\n"
           "Exec=\"" +
           quoted +
           "\" --background\n"
           "Icon=brevand\n"
           "Terminal=false\n"
           "X-GNOME-Autostart-enabled=true\n";
}

bool hasAutostartEntry(const std::string& configHome) {
    std::error_code error;
    // With the error_code overload a missing or unreachable path gives false instead of an
    // exception.
    return std::filesystem::is_regular_file(autostartEntryPath(configHome), error);
}

corvella::FileResult writeAutostartEntry(const std::string& configHome,
                                         const std::string& executable) {
    if (corvella::FileResult folder = corvella::fu_createFolder(configHome + "/autostart");
        !folder) {
        return folder;
    }
    const std::string path = autostartEntryPath(configHome);
    QSaveFile file(QString::fromStdString(path));
    const QByteArray text = QByteArray::fromStdString(autostartEntryText(executable));
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // open, a short write or a failed commit leaves an older entry as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit()) {
        return corvella::FileResult::failure("Cannot write " + path + ": " +
                                             file.errorString().toStdString());
    }
    return corvella::FileResult::success();
}

corvella::FileResult removeAutostartEntry(const std::string& configHome) {
    // Checking first makes a repeated removal succeed.
    return hasAutostartEntry(configHome) ? corvella::fu_deleteFile(autostartEntryPath(configHome))
                                         : corvella::FileResult::success();
}
