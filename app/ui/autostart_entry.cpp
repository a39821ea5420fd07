#include "ui/autostart_entry.h"

#include <QSaveFile>

#include "corvella/fu_files.h"
#include "engine/batch_texts.h"

std::string autostartEntryPath(const std::string& configHome) {
    return configHome + "/autostart/brevand.desktop";
}

corvella::FormattedText autostartEntryText(const std::string& executable) {
    corvella::FormattedText program = corvella::desktopExecProgram(executable);
    if (!program) {
        return {.refusal = "Brevand at " + batch_texts::printable(executable) +
                           " cannot be started at login: " + program.refusal};
    }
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
    return corvella::fu_isFile(autostartEntryPath(configHome));
}

corvella::FileResult writeAutostartEntry(const std::string& configHome,
                                         const std::string& executable) {
    const corvella::FormattedText entry = autostartEntryText(executable);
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
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit()) {
        return corvella::FileResult::failure("Cannot write " + path + ": " +
                                             file.errorString().toStdString());
    }
    return corvella::FileResult::success();
}

corvella::FileResult removeAutostartEntry(const std::string& configHome) {
    return hasAutostartEntry(configHome) ? corvella::fu_deleteFile(autostartEntryPath(configHome))
                                         : corvella::FileResult::success();
}
