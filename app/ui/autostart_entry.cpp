/*
 * Keeps the desktop entry that starts the program at login: builds its text, writes it, looks for
 * it and removes it. The only state is the files under the configuration folder. New entries go
 * under the current name, while looking and removing cover the former name too, so that an old
 * entry cannot linger beside the new one and start the program as well.
 */
#include "ui/autostart_entry.h"

#include <QSaveFile>

#include "corvella/fu_files.h"
#include "engine/batch_texts.h"

namespace {

// Where versions before the entry was named by the application's id wrote it.
std::string formerEntryPath(const std::string& configHome) {
    return configHome + "/autostart/brevand.desktop";
}

// Removes the file at `path`; success when there was none.
corvella::FileResult removeIfThere(const std::string& path) {
    return corvella::fu_isFile(path) ? corvella::fu_deleteFile(path)
                                     : corvella::FileResult::success();
}

}  // namespace

std::string autostartEntryPath(const std::string& configHome) {
    return configHome + "/autostart/org.brevand.Brevand.desktop";
}

corvella::FormattedText autostartEntryText(const std::string& executable) {
    corvella::FormattedText program = corvella::desktopExecProgram(executable);
    if (!program) {
        return {.refusal = "Brevand at " + batch_texts::printable(executable) +
                           " cannot be started at login: " + program.refusal};
    }
    // The program text comes already quoted for the Exec key, so --background stays outside the
    // quotes and reaches the program as an argument of its own.
    return {.text =
                "[Desktop Entry]\n"
                "Type=Application\n"
                "Name=Brevand\n"
                "Comment=Keeps the watch folders of Brevand's workflows running\n"
                "Exec=" +
                program.text +
                " --background\n"
                "Icon=brevand\n"
                "Terminal=false\n"
                "X-GNOME-Autostart-enabled=true\n"};
}

bool hasAutostartEntry(const std::string& configHome) {
    return corvella::fu_isFile(autostartEntryPath(configHome)) ||
           corvella::fu_isFile(formerEntryPath(configHome));
}

corvella::FileResult writeAutostartEntry(const std::string& configHome,
                                         const std::string& executable) {
    const corvella::FormattedText entry = autostartEntryText(executable);
    // Checked before the folder is made, so a refused path leaves the disk as it was.
    if (!entry) {
        return corvella::FileResult::failure(entry.refusal);
    }
    if (corvella::FileResult folder = corvella::fu_createFolder(configHome + "/autostart");
        !folder) {
        return folder;
    }
    const std::string path = autostartEntryPath(configHome);
    QSaveFile file(QString::fromStdString(path));
    const QByteArray text = QByteArray::fromStdString(entry.text);
    // QSaveFile writes to a temporary file that takes the entry's place only at commit(). A short
    // write skips the commit, and an entry already there keeps its old content.
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit()) {
        return corvella::FileResult::failure("Cannot write " + path + ": " +
                                             file.errorString().toStdString());
    }
    // Removed last, so that a failed write leaves the former entry working. A failure here is
    // returned although the new entry is already in place.
    return removeIfThere(formerEntryPath(configHome));
}

corvella::FileResult removeAutostartEntry(const std::string& configHome) {
    // A failure stops here with the former entry untouched, so hasAutostartEntry can still answer
    // true.
    if (corvella::FileResult removed = removeIfThere(autostartEntryPath(configHome)); !removed) {
        return removed;
    }
    return removeIfThere(formerEntryPath(configHome));
}
