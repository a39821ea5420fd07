// brevand-cli: Brevand's batch engine from the command line.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <QCoreApplication>

#include "cli/command_help.h"
#include "cli/console_output.h"
#include "cli/journal_commands.h"
#include "cli/replace_command.h"
#include "cli/store_commands.h"
#include "cli/usage_error.h"
#include "cli/workflow_commands.h"
#include "corvella/process_memory.h"
#include "engine/batch_texts.h"
#include "project_version.h"
#include "store/app_identity.h"

namespace {

// What a command writes on standard output, as a failed write names it.
std::string_view outputOf(const std::string& command) {
    static const std::map<std::string, std::string_view, std::less<>> outputs = {
        {"replace", "the batch's lines"}, {"run", "the batch's lines"},
        {"undo", "the undo's lines"},     {"list", "the list"},
        {"show", "the workflow"},         {"history", "the history"},
        {"export", "the export"},         {"watch", "the watch's lines"},
    };
    // Commands with no entry, such as add or remove, and unknown words get the general name.
    const auto found = outputs.find(command);
    return found != outputs.end() ? found->second : "the output";
}

// help [COMMAND]: the usage of the program, or of one command.
int runHelpCommand(const std::vector<std::string>& arguments) {
    if (arguments.empty()) {
        standardOutput().write(programUsage());
        return 0;
    }
    const std::optional<OptionsOf> command = commandNamed(arguments.front());
    // The count matters even when the first word is good: "help run add" is refused, not answered
    // for run.
    if (arguments.size() != 1 || !command) {
        return usageError("help", "give one COMMAND; see 'brevand-cli --help'");
    }
    standardOutput().write(commandUsage(*command));
    return 0;
}

// Carries out one command line and returns its exit status. The words handled first are not in the
// table of commands, so they must be tested before commandNamed, which would leave them to the
// unknown command message.
int runCommand(const std::string& word, const std::vector<std::string>& arguments) {
    // The words after it count too, so "--help run" prints the same as "help run".
    if (word == "--help" || word == "-h" || word == "help") {
        return runHelpCommand(arguments);
    }
    if (word == "--version") {
        standardOutput().line(std::string("brevand-cli ") + projectVersion);
        return 0;
    }
    // For the bash completion: the options of a command, one a line.
    if (word == "__options") {
        // The count is tested before front() is called, since front() of an empty vector is
        // undefined.
        const std::optional<OptionsOf> command =
            arguments.size() == 1 ? commandNamed(arguments.front()) : std::nullopt;
        if (!command) {
            return usageError("__options", "give one COMMAND");
        }
        standardOutput().write(optionWords(*command));
        return 0;
    }
    const std::optional<OptionsOf> command = commandNamed(word);
    if (!command) {
        standardError().line("brevand-cli: unknown command \"" + batch_texts::printable(word) +
                             "\"; see 'brevand-cli --help'");
        return 2;
    }
    // Help is answered here, before any command function is called, so "undo --last W --help"
    // prints the usage and takes nothing back. runHistoryCommand and runUndoCommand do not look at
    // the help request themselves and rely on this.
    if (asksForHelp(arguments, *command)) {
        standardOutput().write(commandUsage(*command));
        return 0;
    }
    // There is no default case, so a compiler that warns about unhandled enumerators can point out
    // a new command missing here. The return after the switch is reached only by a value that is
    // none of them.
    switch (*command) {
        case OptionsOf::replace:
            return runReplaceCommand(arguments);
        case OptionsOf::add:
            return runAddCommand(arguments);
        case OptionsOf::list:
            return runListCommand(arguments);
        case OptionsOf::show:
            return runShowCommand(arguments);
        case OptionsOf::edit:
            return runEditCommand(arguments);
        case OptionsOf::remove:
            return runRemoveCommand(arguments);
        case OptionsOf::exportList:
            return runExportCommand(arguments);
        case OptionsOf::importList:
            return runImportCommand(arguments);
        case OptionsOf::run:
            return runRunCommand(arguments);
        case OptionsOf::history:
            return runHistoryCommand(arguments);
        case OptionsOf::undo:
            return runUndoCommand(arguments);
        case OptionsOf::watch:
            return runWatchCommand(arguments);
    }
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    // Output that cannot be written (a closed pipe, a full disk) is told once at the end; the
    // command itself always runs to its end.
    setUpConsole();
    corvella::returnFreedMemoryPromptly();
    // QCoreApplication takes argc by reference and may remove arguments meant for Qt, so the
    // arguments are copied only after it exists.
    QCoreApplication app(argc, argv);
    useBrevandIdentity();
    std::vector<std::string> arguments(argv + 1, argv + argc);
    // A missing command is an error: the usage goes to standard error with status 2, whereas
    // "--help" writes it to standard output with status 0.
    if (arguments.empty()) {
        standardError().write(programUsage());
        return finishOutput(2, "the usage");
    }
    const std::string command = arguments.front();
    // From here on the list holds only what follows the command's name, which is what the command
    // functions expect.
    arguments.erase(arguments.begin());
    // The command has run to its end before finishOutput is entered, because its status is an
    // argument of that call.
    return finishOutput(runCommand(command, arguments), outputOf(command));
}
