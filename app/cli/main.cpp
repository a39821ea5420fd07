// brevand-cli: Brevand's batch engine from the command line.
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <QCoreApplication>

#include "cli/console_output.h"
#include "cli/journal_commands.h"
#include "cli/replace_command.h"
#include "cli/store_commands.h"
#include "cli/workflow_commands.h"
#include "corvella/process_memory.h"
#include "corvella/watch_folder.h"
#include "project_version.h"
#include "store/app_identity.h"

namespace {

const char* const usage =
    "Usage:\n"
    "  brevand-cli replace --search DIR [OPTIONS] [--yes] [--dry-run [--json]] PATH...\n"
    "      Overwrites every file under DIR named like a dropped PATH with that file.\n"
    "      Folders among the PATHs are applied file by file and removed when left empty.\n"
    "  brevand-cli add NAME --search DIR [OPTIONS]\n"
    "      Adds a stored workflow (as the desktop application shows it) and prints its id.\n"
    "  brevand-cli list [--names | --json]\n"
    "      One line per stored workflow: name, id, search folder, enabled, statistics;\n"
    "      only the names with --names; a JSON array with --json.\n"
    "  brevand-cli show WORKFLOW [--json]\n"
    "      Every setting of a stored workflow (a name or an id); its stored JSON with --json.\n"
    "  brevand-cli edit WORKFLOW [OPTIONS] [EDIT OPTIONS]\n"
    "      Changes a stored workflow: the options below and the edit options.\n"
    "  brevand-cli remove WORKFLOW [--yes]\n"
    "      Removes a stored workflow after asking; --yes removes it without asking.\n"
    "  brevand-cli export [WORKFLOW...] > FILE\n"
    "      Writes the workflows named (all when none is) as a JSON list.\n"
    "  brevand-cli import FILE\n"
    "      Adds the workflows of a list export wrote, under new ids (names kept, statistics\n"
    "      cleared, watch folders off), and prints their ids.\n"
    "  brevand-cli run [--yes] [--dry-run [--json]] WORKFLOW PATH...\n"
    "      Runs the stored workflow (a name or an id) on the PATHs; its statistics grow.\n"
    "  brevand-cli history [WORKFLOW] [--json]\n"
    "      Lists the recorded batches, newest first: id, time, workflow, what they did,\n"
    "      failures, where the originals are kept, whether they can be undone.\n"
    "  brevand-cli undo BATCH | undo --last WORKFLOW\n"
    "      Puts back the originals a batch replaced (from its backup), removes its copies and\n"
    "      brings back the dropped files it moved; files changed since are left alone.\n"
    "  brevand-cli watch\n"
    "      Keeps every active watch folder of the stored workflows working until Ctrl-C.\n"
    "  brevand-cli --help | --version\n"
    "\n"
    "Options:\n"
    "  --search DIR          the folder searched for files of the same name\n"
    "  --no-backup           overwrite without backing up the overwritten files\n"
    "  --zip                 zip the backup folder (kept when the zip cannot be made)\n"
    "  --backup-name TEXT    name of the dated backup folder (\"Backup Files\"), a single\n"
    "                        folder name (no \"/\", not \".\" or \"..\")\n"
    "  --policy POLICY       what to do with used dropped files afterwards:\n"
    "                        ignore (default), trash, delete or subfolder\n"
    "  --subfolder TEXT      subfolder name for --policy subfolder (\"Replaced Files\"), a\n"
    "                        single folder name too\n"
    "  --dest DIR            copy files that match nothing into DIR (repeatable)\n"
    "  --keep-backups RULE   keep the backups of: forever (default), the last N batches (N),\n"
    "                        or the last N days (Nd); older ones are removed after a batch\n"
    "  --hidden              also search hidden folders\n"
    "  --replace-read-only   also replace files their owner may not write (mode 0444)\n"
    "  --yes                 (replace and run) go ahead although the search folder is the\n"
    "                        root folder, your home folder or a folder holding it\n"
    "  --dry-run             (replace and run) print every action the batch would take and\n"
    "                        change nothing; with --json as one JSON document\n"
    "  --                    ends the options: every word after it is a NAME or PATH\n"
    "                        (a value never begins with --: write ./--x for a path so named)\n"
    "\n"
    "Edit options (edit only):\n"
    "  --backup, --no-zip, --no-hidden, --no-replace-read-only   the opposites of the above\n"
    "  --name TEXT  --description TEXT  --color #RRGGBB\n"
    "  --favourite on|off  --hidden-in-list on|off\n"
    "  --dest-add DIR  --dest-remove DIR   add or remove a destination folder\n"
    "  --watch DIR         watch DIR (and switch the watch folder on); --watch-off stops it\n"
    "  --watch-interval SECONDS  --watch-settle SECONDS\n"
    "  --watch-subfolders on|off  --watch-hidden on|off\n"
    "  --watch-extensions LIST   e.g. \"png,jpg\" (\"\" for any)\n"
    "  --watch-name-contains TEXT\n"
    "  --create            make a missing --search or --watch folder instead of refusing it\n"
    "\n"
    "Exit status: 0 done, 1 a file operation of replace or run failed (each one is printed),\n"
    "a dry run would refuse something, or undo left a file as it is, 2 a usage error, a\n"
    "missing search folder, an unknown workflow, a dropped folder that is the search folder\n"
    "or holds it, a search folder that is the root or home folder without --yes (each\n"
    "refused before anything changes), or a batch that is not in the history or cannot be\n"
    "undone.\n";

// What a command writes on standard output, as a failed write names it.
std::string_view outputOf(const std::string& command) {
    static const std::map<std::string, std::string_view, std::less<>> outputs = {
        {"replace", "the batch's lines"}, {"run", "the batch's lines"},
        {"undo", "the undo's lines"},     {"list", "the list"},
        {"show", "the workflow"},         {"history", "the history"},
        {"export", "the export"},         {"watch", "the watch's lines"},
    };
    const auto found = outputs.find(command);
    return found != outputs.end() ? found->second : "the output";
}

int runCommand(const std::string& command, const std::vector<std::string>& arguments) {
    if (command == "--help" || command == "-h" || command == "help") {
        standardOutput().write(usage);
        return 0;
    }
    if (command == "--version") {
        standardOutput().line(std::string("brevand-cli ") + projectVersion);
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
    if (command == "history") {
        return runHistoryCommand(arguments);
    }
    if (command == "undo") {
        return runUndoCommand(arguments);
    }
    if (command == "show") {
        return runShowCommand(arguments);
    }
    if (command == "edit") {
        return runEditCommand(arguments);
    }
    if (command == "remove") {
        return runRemoveCommand(arguments);
    }
    if (command == "export") {
        return runExportCommand(arguments);
    }
    if (command == "import") {
        return runImportCommand(arguments);
    }
    if (command == "watch") {
        return runWatchCommand(arguments);
    }
    standardError().write("brevand-cli: unknown command \"" + command + "\"\n\n" + usage);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    // Output that cannot be written (a closed pipe, a full disk) is told once at the end; the
    // command itself always runs to its end.
    setUpConsole();
    corvella::returnFreedMemoryPromptly();
    QCoreApplication app(argc, argv);
    useBrevandIdentity();
    std::vector<std::string> arguments(argv + 1, argv + argc);
    if (arguments.empty()) {
        standardError().write(usage);
        return finishOutput(2, "the usage");
    }
    const std::string command = arguments.front();
    arguments.erase(arguments.begin());
    return finishOutput(runCommand(command, arguments), outputOf(command));
}
