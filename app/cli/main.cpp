// brevand-cli: Brevand's batch engine from the command line.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <QCoreApplication>

#include "cli/replace_command.h"
#include "cli/store_commands.h"
#include "corvella/watch_folder.h"
#include "store/app_identity.h"

namespace {

const char* const usage =
    "Usage:\n"
    "  brevand-cli replace --search DIR [OPTIONS] [--yes] PATH...\n"
    "      Overwrites every file under DIR named like a dropped PATH with that file.\n"
    "      Folders among the PATHs are applied file by file and removed when left empty.\n"
    "  brevand-cli add NAME --search DIR [OPTIONS]\n"
    "      Adds a stored workflow (as the desktop application shows it) and prints its id.\n"
    "  brevand-cli list\n"
    "      One line per stored workflow: name, id, search folder, enabled, statistics.\n"
    "  brevand-cli run [--yes] WORKFLOW PATH...\n"
    "      Runs the stored workflow (a name or an id) on the PATHs; its statistics grow.\n"
    "  brevand-cli watch\n"
    "      Keeps every active watch folder of the stored workflows working until Ctrl-C.\n"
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
    "  --replace-read-only   also replace files their owner may not write (mode 0444)\n"
    "  --yes                 (replace and run) go ahead although the search folder is the\n"
    "                        root folder, your home folder or a folder holding it\n"
    "  --                    ends the options: every word after it is a NAME or PATH\n"
    "\n"
    "Exit status: 0 done, 1 a file operation of replace or run failed (each one is printed),\n"
    "2 a usage error, a missing search folder, an unknown workflow, a dropped folder that is\n"
    "the search folder or holds it, or a search folder that is the root or home folder\n"
    "without --yes (each refused before anything changes).\n";

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    useBrevandIdentity();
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
    // Only `watch` works the watch folders; the other commands would handle their files a
    // second time beside a running application.
    corvella::KZWatchFolder::setPollingAllowed(command == "watch");
    if (command == "replace") {
        return runReplaceCommand(arguments);
    }
    if (command == "add") {
        return runAddCommand(arguments);
    }
    if (command == "list") {
        return runListCommand(arguments);
    }
    if (command == "run") {
        return runRunCommand(arguments);
    }
    if (command == "watch") {
        return runWatchCommand(arguments);
    }
    std::fprintf(stderr, "brevand-cli: unknown command \"%s\"\n\n%s", command.c_str(), usage);
    return 2;
}
