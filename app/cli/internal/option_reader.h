#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/edit_options.h"
#include "cli/workflow_options.h"

// The commands of brevand-cli. Every one reads its options from one table, each option the same
// way by every command that takes it.
enum class OptionsOf {
    replace,
    add,
    list,
    show,
    edit,
    remove,
    exportList,
    importList,
    run,
    history,
    undo,
    watch,
};

// Every command, in the order the usage lists them.
const std::vector<OptionsOf>& everyCommand();

// The word that names `command` on the command line:
//   commandName(OptionsOf::exportList) == "export"
std::string_view commandName(OptionsOf command);

// The command `word` names; none for a word that names no command:
//   commandNamed("import") == OptionsOf::importList
std::optional<OptionsOf> commandNamed(std::string_view word);

// Whether "--help" or "-h" was given.
enum class HelpRequest { notAsked, asked };

// Everything a command reads from its arguments.
struct CommandArguments {
    WorkflowEdit edit;  // edit.options: the workflow options of add, edit and replace
    WideSearchConfirmation wideSearch = WideSearchConfirmation::notGiven;
    BatchMode mode = BatchMode::carryOut;
    OutputFormat format = OutputFormat::text;
    Verbosity verbosity = Verbosity::normal;
    PathListSource pathList;  // replace and run: "--files-from FILE", "-0"/"--null"
    // replace: "-i"/"--interactive"
    MatchAsking asking = MatchAsking::never;
    HelpRequest help = HelpRequest::notAsked;
    bool namesOnly = false;             // list --names
    bool withoutAsking = false;         // remove --yes
    std::optional<std::string> output;  // export --output FILE
    std::optional<std::string> lastOf;  // undo --last WORKFLOW
    std::vector<std::string> words;     // the paths and names, in their order
};

// Reads the options `command` takes, in any order among other words, through getopt_long: an
// option's value as "--opt VALUE" or "--opt=VALUE", a long option by any prefix naming only it,
// the short ones ("-n", "-q", "-v", "-y", "-0", "-i", "-h") alone or together ("-nq"); "--" ends
// the options. A word beginning with "-" that is no run of short options ("-x", "-5") is a word. A
// value never begins with "--": a missing value is refused rather than the next option taken
// for it. An unknown option, one `command` does not take, a value given to a flag, a bad value,
// or an option whose opposite is also given is an error (the message). "--help" is seen even
// after an error, and the error is then dropped:
//   readCommandArguments({"--backup-name", "--zip"}, OptionsOf::add).error
//       == "--backup-name needs a value before --zip"
//   readCommandArguments({"W", "--zip", "--no-zip"}, OptionsOf::edit).error
//       == "an option and its opposite are both given"
//   readCommandArguments({"--frobnicate"}, OptionsOf::run).error
//       == "unknown option --frobnicate; see 'brevand-cli run --help'"
// getopt_long keeps its state in globals: call it from one thread at a time.
struct [[nodiscard]] CommandArgumentsResult {
    std::optional<CommandArguments> read;
    std::string error;
};
CommandArgumentsResult readCommandArguments(const std::vector<std::string>& arguments,
                                            OptionsOf command);

// One option as a command's usage shows it.
struct OptionDescription {
    std::string_view name;       // "--dry-run"
    char shortName = 0;          // 'n', or 0 for none
    std::string_view valueName;  // "DIR"; empty for a flag
    std::string_view help;       // what it does
};

// The options `command` takes, in the table's order:
//   optionsOf(OptionsOf::watch).front().name == "--help"
std::vector<OptionDescription> optionsOf(OptionsOf command);
