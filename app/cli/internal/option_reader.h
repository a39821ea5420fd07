#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cli/edit_options.h"
#include "cli/workflow_options.h"

// The commands that read options from one table: each option is read the same way by every
// command that takes it.
enum class OptionsOf { add, edit, replace, run };

// Everything add, edit, replace and run read from their arguments.
struct CommandArguments {
    WorkflowEdit edit;  // edit.options: the workflow options of add, edit and replace
    WideSearchConfirmation wideSearch = WideSearchConfirmation::notGiven;
    BatchMode mode = BatchMode::carryOut;
    OutputFormat format = OutputFormat::text;
    Verbosity verbosity = Verbosity::normal;
    std::vector<std::string> words;  // the paths and names, in their order
};

// Reads the options `command` takes (see parseWorkflowArguments and parseEditArguments for
// each), in any order among other words; "--" ends the options. An option's value is the word
// after it and never begins with "--": a missing value is refused rather than the next option
// taken for it. An unknown option, one `command` does not take, a bad value, or an option whose
// opposite is also given is an error (the message):
//   readCommandArguments({"--backup-name", "--zip"}, OptionsOf::add).error
//       == "--backup-name needs a value before --zip"
//   readCommandArguments({"W", "--zip", "--no-zip"}, OptionsOf::edit).error
//       == "an option and its opposite are both given"
struct [[nodiscard]] CommandArgumentsResult {
    std::optional<CommandArguments> read;
    std::string error;
};
CommandArgumentsResult readCommandArguments(const std::vector<std::string>& arguments,
                                            OptionsOf command);
