#include "cli/internal/option_reader.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string_view>
#include <utility>

#include <QString>

#include "model/folder_name.h"
#include "model/workflow_color.h"

namespace {

// The commands that take an option, one bit each.
using Commands = unsigned;
constexpr Commands bitOf(OptionsOf command) {
    return 1U << static_cast<unsigned>(command);
}
constexpr Commands addEditReplace =
    bitOf(OptionsOf::add) | bitOf(OptionsOf::edit) | bitOf(OptionsOf::replace);
constexpr Commands replaceRun = bitOf(OptionsOf::replace) | bitOf(OptionsOf::run);
constexpr Commands editOnly = bitOf(OptionsOf::edit);

// The seconds a watch-folder interval may be given as.
constexpr double longestInterval = 1e6;

std::optional<BRVWorkflow::UsedFilePolicy> policyNamed(const std::string& name) {
    using Policy = BRVWorkflow::UsedFilePolicy;
    static const std::map<std::string, Policy::Case> policies = {
        {"ignore", Policy::ignore},
        {"trash", Policy::moveToThrash},
        {"delete", Policy::deleteFile},
        {"subfolder", Policy::putInSubfolder},
    };
    const auto found = policies.find(name);
    if (found == policies.end()) {
        return std::nullopt;
    }
    return Policy(found->second);
}

std::optional<bool> onOff(const std::string& value) {
    if (value == "on") {
        return true;
    }
    if (value == "off") {
        return false;
    }
    return std::nullopt;
}

std::optional<double> secondsNamed(const std::string& value) {
    bool isNumber = false;
    const double seconds = QString::fromStdString(value).toDouble(&isNumber);
    if (!isNumber || !std::isfinite(seconds) || seconds < 0 || seconds > longestInterval) {
        return std::nullopt;
    }
    return seconds;
}

// "png, .JPG,,gif" == {"png", "JPG", "gif"}
std::vector<std::string> extensionList(const std::string& value) {
    std::vector<std::string> extensions;
    for (const QString& part : QString::fromStdString(value).split(',')) {
        QString extension = part.trimmed();
        while (extension.startsWith('.')) {
            extension.remove(0, 1);
        }
        if (!extension.isEmpty()) {
            extensions.push_back(extension.toStdString());
        }
    }
    return extensions;
}

// A flag sets its field; an option with a value reads the word after it. Each gives an error,
// or "" when it took what it was given.
using Flag = std::string (*)(CommandArguments&);
using Valued = std::string (*)(CommandArguments&, const std::string& option,
                               const std::string& value);

// The verbosity set to `value`, refused when the other one was given.
template <Verbosity value>
std::string setVerbosity(CommandArguments& read) {
    if (read.verbosity != Verbosity::normal && read.verbosity != value) {
        return "an option and its opposite are both given";
    }
    read.verbosity = value;
    return {};
}

// A workflow switch set to `value`, refused when its opposite set it the other way.
template <std::optional<bool> WorkflowOptions::*field, bool value>
std::string setSwitch(CommandArguments& read) {
    std::optional<bool>& given = read.edit.options.*field;
    if (given && *given != value) {
        return "an option and its opposite are both given";
    }
    given = value;
    return {};
}

template <std::optional<std::string> WorkflowOptions::*field>
std::string readFolderName(CommandArguments& read, const std::string& option,
                           const std::string& value) {
    read.edit.options.*field = value;
    return folderNameRefusal(option, value).value_or(std::string());
}

template <std::optional<std::string> WorkflowEdit::*field>
std::string readText(CommandArguments& read, const std::string& /*option*/,
                     const std::string& value) {
    read.edit.*field = value;
    return {};
}

template <std::optional<bool> WorkflowEdit::*field>
std::string readOnOff(CommandArguments& read, const std::string& option, const std::string& value) {
    read.edit.*field = onOff(value);
    return read.edit.*field ? std::string() : option + " needs on or off, not \"" + value + "\"";
}

template <std::optional<double> WorkflowEdit::*field>
std::string readSeconds(CommandArguments& read, const std::string& option,
                        const std::string& value) {
    read.edit.*field = secondsNamed(value);
    return read.edit.*field
               ? std::string()
               : option + " needs a number of seconds from 0 to 1000000, not \"" + value + "\"";
}

std::string readDestination(CommandArguments& read, const std::string& /*option*/,
                            const std::string& value) {
    read.edit.options.destinations.push_back(absolutePath(value));
    return {};
}

struct Option {
    std::string_view name;
    Commands takenBy;
    std::string_view shortName = {};  // "-q" for "--quiet"
    Flag flag = nullptr;              // set for a flag
    Valued valued = nullptr;          // set for an option with a value
};

// Every option of add, edit, replace and run.
const Option options[] = {
    // The workflow options.
    {.name = "--search",
     .takenBy = addEditReplace,
     .valued =
         [](CommandArguments& read, const std::string&, const std::string& value) {
             read.edit.options.searchFolder = absolutePath(value);
             return std::string();
         }},
    {.name = "--no-backup",
     .takenBy = addEditReplace,
     .flag = setSwitch<&WorkflowOptions::backup, false>},
    {.name = "--zip", .takenBy = addEditReplace, .flag = setSwitch<&WorkflowOptions::zip, true>},
    {.name = "--backup-name",
     .takenBy = addEditReplace,
     .valued = readFolderName<&WorkflowOptions::backupName>},
    {.name = "--keep-backups",
     .takenBy = addEditReplace,
     .valued =
         [](CommandArguments& read, const std::string&, const std::string& value) {
             read.edit.options.keepBackups = retentionNamed(value);
             return read.edit.options.keepBackups
                        ? std::string()
                        : "unknown --keep-backups \"" + value +
                              "\" (use forever, a number of batches such as 10, or of days such as "
                              "30d)";
         }},
    {.name = "--policy",
     .takenBy = addEditReplace,
     .valued =
         [](CommandArguments& read, const std::string&, const std::string& value) {
             read.edit.options.policy = policyNamed(value);
             return read.edit.options.policy ? std::string()
                                             : "unknown policy \"" + value +
                                                   "\" (use ignore, trash, delete or subfolder)";
         }},
    {.name = "--subfolder",
     .takenBy = addEditReplace,
     .valued = readFolderName<&WorkflowOptions::subfolder>},
    {.name = "--dest", .takenBy = addEditReplace, .valued = readDestination},
    {.name = "--hidden",
     .takenBy = addEditReplace,
     .flag = setSwitch<&WorkflowOptions::hidden, true>},
    {.name = "--replace-read-only",
     .takenBy = addEditReplace,
     .flag = setSwitch<&WorkflowOptions::replaceReadOnly, true>},
    // The batch options.
    {.name = "--yes",
     .takenBy = replaceRun,
     .flag =
         [](CommandArguments& read) {
             read.wideSearch = WideSearchConfirmation::given;
             return std::string();
         }},
    {.name = "--dry-run",
     .takenBy = replaceRun,
     .flag =
         [](CommandArguments& read) {
             read.mode = BatchMode::dryRun;
             return std::string();
         }},
    {.name = "--json",
     .takenBy = replaceRun,
     .flag =
         [](CommandArguments& read) {
             read.format = OutputFormat::json;
             return std::string();
         }},
    {.name = "--quiet",
     .takenBy = replaceRun,
     .shortName = "-q",
     .flag = setVerbosity<Verbosity::quiet>},
    {.name = "--verbose",
     .takenBy = replaceRun,
     .shortName = "-v",
     .flag = setVerbosity<Verbosity::verbose>},
    // Edit's own: the opposites of the workflow switches, the list's fields, the destinations
    // and the watch folder.
    {.name = "--backup", .takenBy = editOnly, .flag = setSwitch<&WorkflowOptions::backup, true>},
    {.name = "--no-zip", .takenBy = editOnly, .flag = setSwitch<&WorkflowOptions::zip, false>},
    {.name = "--no-hidden",
     .takenBy = editOnly,
     .flag = setSwitch<&WorkflowOptions::hidden, false>},
    {.name = "--no-replace-read-only",
     .takenBy = editOnly,
     .flag = setSwitch<&WorkflowOptions::replaceReadOnly, false>},
    {.name = "--name",
     .takenBy = editOnly,
     .valued =
         [](CommandArguments& read, const std::string&, const std::string& value) {
             read.edit.name = value;
             return value.empty() ? std::string("--name needs a name that is not empty")
                                  : std::string();
         }},
    {.name = "--color",
     .takenBy = editOnly,
     .valued =
         [](CommandArguments& read, const std::string&, const std::string& value) {
             read.edit.color = WorkflowColor::fromHex(value);
             return read.edit.color ? std::string()
                                    : "--color needs a colour as #RRGGBB, not \"" + value + "\"";
         }},
    {.name = "--description", .takenBy = editOnly, .valued = readText<&WorkflowEdit::description>},
    {.name = "--favourite", .takenBy = editOnly, .valued = readOnOff<&WorkflowEdit::favourite>},
    {.name = "--hidden-in-list",
     .takenBy = editOnly,
     .valued = readOnOff<&WorkflowEdit::hiddenInList>},
    {.name = "--dest-add", .takenBy = editOnly, .valued = readDestination},
    {.name = "--dest-remove",
     .takenBy = editOnly,
     .valued =
         [](CommandArguments& read, const std::string&, const std::string& value) {
             read.edit.removedDestinations.push_back(absolutePath(value));
             return std::string();
         }},
    {.name = "--watch",
     .takenBy = editOnly,
     .valued =
         [](CommandArguments& read, const std::string&, const std::string& value) {
             read.edit.watchFolder = absolutePath(value);
             return std::string();
         }},
    {.name = "--watch-off",
     .takenBy = editOnly,
     .flag =
         [](CommandArguments& read) {
             read.edit.watchOff = true;
             return std::string();
         }},
    {.name = "--watch-interval",
     .takenBy = editOnly,
     .valued = readSeconds<&WorkflowEdit::watchInterval>},
    {.name = "--watch-settle",
     .takenBy = editOnly,
     .valued = readSeconds<&WorkflowEdit::watchSettle>},
    {.name = "--watch-subfolders",
     .takenBy = editOnly,
     .valued = readOnOff<&WorkflowEdit::watchSubfolders>},
    {.name = "--watch-hidden",
     .takenBy = editOnly,
     .valued = readOnOff<&WorkflowEdit::watchHidden>},
    {.name = "--watch-extensions",
     .takenBy = editOnly,
     .valued =
         [](CommandArguments& read, const std::string&, const std::string& value) {
             read.edit.watchExtensions = extensionList(value);
             return std::string();
         }},
    {.name = "--watch-name-contains",
     .takenBy = editOnly,
     .valued = readText<&WorkflowEdit::watchNameContains>},
    {.name = "--create",
     .takenBy = editOnly,
     .flag =
         [](CommandArguments& read) {
             read.edit.createFolders = true;
             return std::string();
         }},
};

bool isOptionNamed(const Option& option, const std::string& word) {
    return option.name == word || (!option.shortName.empty() && option.shortName == word);
}

bool looksLikeAnOption(const std::string& word) {
    return word.starts_with("--") ||
           std::any_of(std::begin(options), std::end(options),
                       [&word](const Option& option) { return isOptionNamed(option, word); });
}

}  // namespace

CommandArgumentsResult readCommandArguments(const std::vector<std::string>& arguments,
                                            OptionsOf command) {
    CommandArguments read;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (optionsEnded || !looksLikeAnOption(argument)) {
            read.words.push_back(argument);
            continue;
        }
        if (argument == "--") {
            optionsEnded = true;
            continue;
        }
        const auto* const option = std::find_if(
            std::begin(options), std::end(options),
            [&argument](const Option& candidate) { return isOptionNamed(candidate, argument); });
        if (option == std::end(options)) {
            return {std::nullopt, "unknown option " + argument};
        }
        if ((option->takenBy & bitOf(command)) == 0) {
            return {std::nullopt, argument + " is not an option of this command"};
        }
        std::string error;
        if (option->flag != nullptr) {
            error = option->flag(read);
        } else if (i + 1 >= arguments.size()) {
            error = argument + " needs a value";
        } else if (const std::string& value = arguments[++i]; looksLikeAnOption(value)) {
            error = argument + " needs a value before " + value;
        } else {
            error = option->valued(read, argument, value);
        }
        if (!error.empty()) {
            return {std::nullopt, error};
        }
    }
    return {std::move(read), {}};
}
