// brevand_watch_unit: writes the watch-folder user unit for the place brevand-cli is installed
// at, its ExecStart naming the program as systemd reads it back.
// Usage: brevand_watch_unit TEMPLATE PROGRAM OUTPUT
//   TEMPLATE holds @BREVAND_CLI_EXECUTABLE@ where the program goes; PROGRAM is its absolute path,
//   taken in its lexically normal form (a prefix given with a trailing "/" makes a "//"). A path
//   systemd cannot run is refused with a message and exit status 1, and nothing is written.
#include <filesystem>
#include <iostream>
#include <string>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "corvella/command_quoting.h"
#include "engine/batch_texts.h"

namespace {

constexpr std::string_view placeholder = "@BREVAND_CLI_EXECUTABLE@";

int refuse(const std::string& message) {
    std::cerr << "brevand_watch_unit: " << message << std::endl;
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        return refuse("usage: brevand_watch_unit TEMPLATE PROGRAM OUTPUT");
    }
    const std::string templatePath = argv[1];
    const std::string program = std::filesystem::path(argv[2]).lexically_normal().string();
    const std::string outputPath = argv[3];

    QFile templateFile(QString::fromStdString(templatePath));
    std::string text = templateFile.open(QIODevice::ReadOnly) ? templateFile.readAll().toStdString()
                                                              : std::string();
    const std::size_t at = text.find(placeholder);
    if (at == std::string::npos) {
        return refuse("cannot read " + templatePath + " with " + std::string(placeholder) +
                      " in it");
    }
    const corvella::FormattedText command = corvella::systemdExecProgram(program);
    if (!command) {
        return refuse("the user unit cannot start " + batch_texts::printable(program) + ": " +
                      command.refusal + "; install to another prefix");
    }
    text.replace(at, placeholder.size(), command.text);

    const QString outputName = QString::fromStdString(outputPath);
    QDir().mkpath(QFileInfo(outputName).path());
    QSaveFile output(outputName);
    const QByteArray bytes = QByteArray::fromStdString(text);
    if (!output.open(QIODevice::WriteOnly) || output.write(bytes) != bytes.size() ||
        !output.commit()) {
        return refuse("cannot write " + outputPath + ": " + output.errorString().toStdString());
    }
    return 0;
}
