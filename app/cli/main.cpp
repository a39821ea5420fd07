// brevand-cli: Brevand's batch engine from the command line.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <QCoreApplication>

#include "cli/replace_command.h"

namespace {

const char* const usage =
    "Usage:\n"
    "  brevand-cli replace --search DIR [OPTIONS] PATH...\n"
    "      Overwrites every file under DIR named like a dropped PATH with that file.\n"
    "      Folders among the PATHs are applied file by file and removed when left empty.\n"
    "  brevand-cli --help\n"
    "\n"
    "Options:\n"
    "  --search DIR          the folder searched for files of the same name\n"
    "  --no-backup           overwrite without backing up the overwritten files\n"
    "  --zip                 zip the backup folder (kept when the zip cannot be made)\n"
    "  --backup-name TEXT    name of the dated backup folder (\"Backup Files\")\n"
    "  --policy POLICY       what to do with used dropped files afterwards:\n"
    "                        ignore (default), trash, delete or subfolder\n"
    "  --subfolder TEXT      subfolder name for --policy subfolder (\"Replaced Files\")\n"
    "  --dest DIR            copy files that match nothing into DIR (repeatable)\n"
    "  --hidden              also search hidden folders\n"
    "\n"
    "Exit status: 0 done, 1 a file operation failed (each failure is printed), 2 usage error.\n";

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    std::vector<std::string> arguments(argv + 1, argv + argc);
    if (arguments.empty()) {
        std::fputs(usage, stderr);
        return 2;
    }
    const std::string command = arguments.front();
    arguments.erase(arguments.begin());
    if (command == "--help" || command == "-h" || command == "help") {
        std::fputs(usage, stdout);
        return 0;
    }
    if (command == "replace") {
        return runReplaceCommand(arguments);
    }
    std::fprintf(stderr, "brevand-cli: unknown command \"%s\"\n\n%s", command.c_str(), usage);
    return 2;
}
