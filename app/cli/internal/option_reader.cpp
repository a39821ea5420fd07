/*
 * Turns the words typed after a brevand-cli command into one CommandArguments or a refusal text,
 * and lists a command's options for its usage. Both jobs read one table, whose rows name an
 * option, the commands that take it and the function that writes its field. readCommandArguments
 * gives getopt_long the long names of the whole table and a copy of the words, finds the row for
 * what comes back and calls its function on the shared CommandArguments. The first refusal is
 * kept, but a request for help overrides it. getopt_long keeps its state in process-wide globals,
 * so two reads must not run at once.
 */
#include "cli/internal/option_reader.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <string_view>
#include <utility>

#include <getopt.h>
#include <QString>

#include "corvella/exclude_patterns.h"
#include "model/folder_name.h"
#include "model/workflow_color.h"

namespace {

// The commands that take an option, one bit each.
using Commands = unsigned;
// The enumerator's value is the bit's place, so it must stay below the width of unsigned. A value
// of 3 would give 1 << 3 = 8; several commands are joined with |.
constexpr Commands bitOf(OptionsOf command) {
    return 1U << static_cast<unsigned>(command);
}
constexpr Commands addEditReplace =
    bitOf(OptionsOf::add) | bitOf(OptionsOf::edit) | bitOf(OptionsOf::replace);
constexpr Commands replaceRun = bitOf(OptionsOf::replace) | bitOf(OptionsOf::run);
constexpr Commands editOnly = bitOf(OptionsOf::edit);
// Besides matching any command's bit, this value marks a row that readCommandArguments still runs
// after an error. Another row given it would be run then too.
constexpr Commands everyOne = ~0U;

struct CommandName {
    OptionsOf command;
    std::string_view word;
};
// Lookups in both directions and the order of everyCommand come from this table. commandName reads
// the entry it finds without testing for the end, so a command needs its row here before it is
// passed there.
constexpr std::array commandNames = {
    CommandName{OptionsOf::replace, "replace"},   CommandName{OptionsOf::add, "add"},
    CommandName{OptionsOf::list, "list"},         CommandName{OptionsOf::show, "show"},
    CommandName{OptionsOf::edit, "edit"},         CommandName{OptionsOf::remove, "remove"},
    CommandName{OptionsOf::exportList, "export"}, CommandName{OptionsOf::importList, "import"},
    CommandName{OptionsOf::run, "run"},           CommandName{OptionsOf::history, "history"},
    CommandName{OptionsOf::undo, "undo"},         CommandName{OptionsOf::watch, "watch"},
};

// The seconds a watch-folder interval may be given as.
constexpr double longestInterval = 1e6;

// The match is exact, letter case included: "trash" gives moveToThrash, "Trash" gives nothing. The
// refusal text of --policy spells the four words by hand and has to follow a change to this map.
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

// Exact words again: "On", "yes" and "" give nullopt, which readOnOff turns into a refusal.
std::optional<bool> onOff(const std::string& value) {
    if (value == "on") {
        return true;
    }
    if (value == "off") {
        return false;
    }
    return std::nullopt;
}

// Both ends of the range count: "0" and "1e6" are accepted, "-1" and "1000001" are not.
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
    // split keeps empty parts, so "" gives one empty part and "png,,gif" one in the middle. The
    // test at the end of the loop drops them, and "" ends as an empty list.
    for (const QString& part : QString::fromStdString(value).split(',')) {
        QString extension = part.trimmed();
        // Only leading dots go, however many: "..png" becomes "png" and ".tar.gz" becomes
        // "tar.gz". A part made of dots alone ends up empty and is dropped.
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
    // normal stands for neither option given, so --quiet twice passes while --quiet with --verbose
    // is refused in either order.
    if (read.verbosity != Verbosity::normal && read.verbosity != value) {
        return "an option and its opposite are both given";
    }
    read.verbosity = value;
    return {};
}

// A workflow switch set to `value`, refused when its opposite set it the other way.
template <std::optional<bool> WorkflowOptions::*field, bool value>
std::string setSwitch(CommandArguments& read) {
    // Empty means that neither option of the pair was read, which is kept apart from false. After
    // --zip the field is true: a second --zip agrees with it and passes, --no-zip wants false and
    // is refused.
    std::optional<bool>& given = read.edit.options.*field;
    if (given && *given != value) {
        return "an option and its opposite are both given";
    }
    given = value;
    return {};
}

// The name is stored even when folderNameRefusal objects. The refusal then makes
// readCommandArguments return no arguments at all, unless --help was asked for as well.
template <std::optional<std::string> WorkflowOptions::*field>
std::string readFolderName(CommandArguments& read, const std::string& option,
                           const std::string& value) {
    read.edit.options.*field = value;
    return folderNameRefusal(option, value).value_or(std::string());
}

// A repeated option overwrites the earlier text. An empty value is stored as "", which differs
// from an option that was not given.
template <std::optional<std::string> WorkflowEdit::*field>
std::string readText(CommandArguments& read, const std::string& /*option*/,
                     const std::string& value) {
    read.edit.*field = value;
    return {};
}

// A word other than on or off empties the field, and that emptiness brings the refusal. So
// --favourite on followed by --favourite maybe is refused, not left at on.
template <std::optional<bool> WorkflowEdit::*field>
std::string readOnOff(CommandArguments& read, const std::string& option, const std::string& value) {
    read.edit.*field = onOff(value);
    return read.edit.*field ? std::string() : option + " needs on or off, not \"" + value + "\"";
}

template <std::optional<double> WorkflowEdit::*field>
std::string readSeconds(CommandArguments& read, const std::string& option,
                        const std::string& value) {
    read.edit.*field = secondsNamed(value);
    // The upper limit is written out by hand in this message and must change together with
    // longestInterval.
    return read.edit.*field
               ? std::string()
               : option + " needs a number of seconds from 0 to 1000000, not \"" + value + "\"";
}

// Serves --exclude and --exclude-add, which fill the same list; `option` is the name the refusal
// shows. A pattern with a fault is not added.
std::string readExcludePattern(CommandArguments& read, const std::string& option,
                               const std::string& value) {
    if (const auto fault = corvella::exclusionPatternFault(value)) {
        return option + " cannot use \"" + value + "\": " + *fault;
    }
    read.edit.options.excludePatterns.push_back(value);
    return {};
}

// Serves --dest and --dest-add alike. Repeats add up in the order typed, and a folder given twice
// is in the list twice.
std::string readDestination(CommandArguments& read, const std::string& /*option*/,
                            const std::string& value) {
    read.edit.options.destinations.push_back(absolutePath(value));
    return {};
}

// list prints the whole lines, the names or JSON: one of them.
std::string listNamesOnly(CommandArguments& read) {
    // This function and listAsJson each set their own field and then look at the other's, so
    // whichever option comes second is refused, in either order.
    read.namesOnly = true;
    return read.format == OutputFormat::json ? "give --names or --json, not both" : "";
}
std::string listAsJson(CommandArguments& read) {
    read.format = OutputFormat::json;
    return read.namesOnly ? "give --names or --json, not both" : "";
}

// For commands with no --names to clash with; list has listAsJson instead.
std::string printAsJson(CommandArguments& read) {
    read.format = OutputFormat::json;
    return {};
}

// A row sets exactly one of `flag` and `valued`. Whether getopt_long demands a value depends on
// `valued`, and readCommandArguments calls it whenever `flag` is null, so a row with neither would
// end in a call through a null pointer. A short name suits flags alone, because the letters are
// handed over without the ':' that asks for a value.
struct Option {
    // Spelled with its leading "--". Names are compared in this form, and the two characters are
    // cut off for getopt_long.
    std::string_view name;
    // Results of bitOf joined with |, or everyOne.
    Commands takenBy;
    // 0 when there is none. It must not be '?' or ':', which getopt_long returns for its failures.
    char shortName = 0;               // 'q' for "-q"
    std::string_view valueName = {};  // "DIR" for an option with a value, empty for a flag
    std::string_view help = {};       // what the usage tells of it
    Flag flag = nullptr;              // set for a flag
    Valued valued = nullptr;          // set for an option with a value
};

// Every option of every command. A name has one row for each meaning it has; no command takes
// two rows of one name.
const Option options[] = {
    // The workflow options.
    {.name = "--search",
     .takenBy = addEditReplace,
     .valueName = "DIR",
     .help = "the folder searched for files of the same name",
     .valued =
         [](CommandArguments& read, const std::string&, const std::string& value) {
             // A second --search replaces the first, unlike --files-from, --output and --last,
             // which refuse a repeat.
             read.edit.options.searchFolder = absolutePath(value);
             return std::string();
         }},
    {.name = "--no-backup",
     .takenBy = addEditReplace,
     .help = "overwrite without backing up the overwritten files",
     .flag = setSwitch<&WorkflowOptions::backup, false>},
    {.name = "--zip",
     .takenBy = addEditReplace,
     .help = "zip the backup folder (kept when the zip cannot be made)",
     .flag = setSwitch<&WorkflowOptions::zip, true>},
    {.name = "--backup-name",
     .takenBy = addEditReplace,
     .valueName = "TEXT",
     .help = "name of the dated backup folder (\"Backup Files\"), a single folder name (no "
             "\"/\", not \".\" or \"..\")",
     .valued = readFolderName<&WorkflowOptions::backupName>},
    {.name = "--keep-backups",
     .takenBy = addEditReplace,
     .valueName = "RULE",
     .help = "keep the backups of: forever (default), the last N batches (N), or the last N "
             "days (Nd); older ones are removed after a batch",
     .valued =
         [](CommandArguments& read, const std::string&, const std::string& value) {
             // The result goes straight into the field; an empty one means the rule was not
             // understood and brings the refusal.
             read.edit.options.keepBackups = retentionNamed(value);
             return read.edit.options.keepBackups
                        ? std::string()
                        : "unknown --keep-backups \"" + value +
                              "\" (use forever, a number of batches such as 10, or of days such as "
                              "30d)";
         }},
    {.name = "--policy",
     .takenBy = addEditReplace,
     .valueName = "POLICY",
     .help = "what to do with used dropped files afterwards: ignore (default), trash, delete or "
             "subfolder",
     .valued =
         [](CommandArguments& read, const std::string&, const std::string& value) {
             read.edit.options.policy = policyNamed(value);
             return read.edit.options.policy ? std::string()
                                             : "unknown policy \"" + value +
                                                   "\" (use ignore, trash, delete or subfolder)";
         }},
    {.name = "--subfolder",
     .takenBy = addEditReplace,
     .valueName = "TEXT",
     .help = "subfolder name for --policy subfolder (\"Replaced Files\"), a single folder name too",
     .valued = readFolderName<&WorkflowOptions::subfolder>},
    {.name = "--dest",
     .takenBy = addEditReplace,
     .valueName = "DIR",
     .help = "copy files that match nothing into DIR (repeatable)",
     .valued = readDestination},
    {.name = "--hidden",
     .takenBy = addEditReplace,
     .help = "also search hidden folders",
     .flag = setSwitch<&WorkflowOptions::hidden, true>},
    {.name = "--replace-read-only",
     .takenBy = addEditReplace,
     .help = "also replace files their owner may not write (mode 0444)",
     .flag = setSwitch<&WorkflowOptions::replaceReadOnly, true>},
    {.name = "--skip-identical",
     .takenBy = addEditReplace,
     .help = "leave files that already hold the dropped file's bytes as they are (no backup)",
     .flag = setSwitch<&WorkflowOptions::skipIdentical, true>},
    {.name = "--only-older",
     .takenBy = addEditReplace,
     .help = "replace only files older than the dropped file (modification time)",
     .flag = setSwitch<&WorkflowOptions::onlyOlder, true>},
    {.name = "--ignore-case",
     .takenBy = addEditReplace,
     .help = "match names that differ only in letter case (Logo.PNG replaces logo.png)",
     .flag = setSwitch<&WorkflowOptions::ignoreNameCase, true>},
    {.name = "--exclude",
     .takenBy = addEditReplace,
     .valueName = "PATTERN",
     .help = "leave out folders and files matching PATTERN: a name (node_modules, *.bak) at any "
             "depth, or with a \"/\" a path inside the search folder (build/*); repeatable",
     .valued = readExcludePattern},
    // The batch options.
    {.name = "--yes",
     .takenBy = replaceRun,
     .shortName = 'y',
     .help = "go ahead although the search folder is the root folder, your home folder or a "
             "folder holding it",
     .flag =
         [](CommandArguments& read) {
             // Not the field that remove's --yes sets. The same name and letter answer another
             // question there, hence a row for each.
             read.wideSearch = WideSearchConfirmation::given;
             return std::string();
         }},
    {.name = "--dry-run",
     .takenBy = replaceRun,
     .shortName = 'n',
     .help = "print every action the batch would take and change nothing",
     .flag =
         [](CommandArguments& read) {
             read.mode = BatchMode::dryRun;
             return std::string();
         }},
    {.name = "--json",
     .takenBy = replaceRun,
     .help = "print the batch's result as one JSON object, as history --json tells it (with "
             "--dry-run, its plan)",
     .flag = printAsJson},
    {.name = "--quiet",
     .takenBy = replaceRun,
     .shortName = 'q',
     .help = "print only the closing line (failures still go to standard error)",
     .flag = setVerbosity<Verbosity::quiet>},
    {.name = "--verbose",
     .takenBy = replaceRun,
     .shortName = 'v',
     .help = "also print every action done",
     .flag = setVerbosity<Verbosity::verbose>},
    {.name = "--files-from",
     .takenBy = replaceRun,
     .valueName = "FILE",
     .help = "also apply the paths FILE lists, one a line, taken as written (\"-\": standard "
             "input)",
     .valued =
         [](CommandArguments& read, const std::string& option, const std::string& value) {
             // Refused rather than overwritten, so a first list of paths is not dropped unnoticed.
             if (read.pathList.file) {
                 return option + " is given twice";
             }
             read.pathList.file = value;
             return std::string();
         }},
    {.name = "--null",
     .takenBy = replaceRun,
     .shortName = '0',
     .help = "with --files-from: each path ends with a NUL byte instead (find -print0)",
     .flag =
         [](CommandArguments& read) {
             // Sets the separator and nothing else: --null without --files-from is not refused
             // here.
             read.pathList.separator = PathSeparator::null;
             return std::string();
         }},
    {.name = "--interactive",
     .takenBy = bitOf(OptionsOf::replace),
     .shortName = 'i',
     .help = "ask on the terminal about each file before anything is replaced: y replaces it, n "
             "leaves it, a replaces it and all the rest, q leaves it and all the rest (those "
             "answered y are still replaced); then one batch replaces the files chosen",
     .flag =
         [](CommandArguments& read) {
             read.asking = MatchAsking::eachMatch;
             return std::string();
         }},
    // Edit's own: the opposites of the workflow switches, the list's fields, the destinations
    // and the watch folder.
    {.name = "--backup",
     .takenBy = editOnly,
     .help = "back up the overwritten files",
     .flag = setSwitch<&WorkflowOptions::backup, true>},
    {.name = "--no-zip",
     .takenBy = editOnly,
     .help = "leave the backup folder unzipped",
     .flag = setSwitch<&WorkflowOptions::zip, false>},
    {.name = "--no-hidden",
     .takenBy = editOnly,
     .help = "leave hidden folders out of the search",
     .flag = setSwitch<&WorkflowOptions::hidden, false>},
    {.name = "--no-replace-read-only",
     .takenBy = editOnly,
     .help = "leave files their owner may not write as they are",
     .flag = setSwitch<&WorkflowOptions::replaceReadOnly, false>},
    {.name = "--no-skip-identical",
     .takenBy = editOnly,
     .help = "replace files that already hold the dropped file's bytes too",
     .flag = setSwitch<&WorkflowOptions::skipIdentical, false>},
    {.name = "--no-only-older",
     .takenBy = editOnly,
     .help = "replace files whatever their modification time",
     .flag = setSwitch<&WorkflowOptions::onlyOlder, false>},
    {.name = "--no-ignore-case",
     .takenBy = editOnly,
     .help = "match only names of the same letter case",
     .flag = setSwitch<&WorkflowOptions::ignoreNameCase, false>},
    {.name = "--name",
     .takenBy = editOnly,
     .valueName = "TEXT",
     .help = "the workflow's new name",
     .valued =
         [](CommandArguments& read, const std::string&, const std::string& value) {
             // --name= and --name "" both arrive as an empty value and are refused. A name of
             // blanks alone passes this test.
             read.edit.name = value;
             return value.empty() ? std::string("--name needs a name that is not empty")
                                  : std::string();
         }},
    {.name = "--color",
     .takenBy = editOnly,
     .valueName = "#RRGGBB",
     .help = "its colour",
     .valued =
         [](CommandArguments& read, const std::string&, const std::string& value) {
             read.edit.color = WorkflowColor::fromHex(value);
             return read.edit.color ? std::string()
                                    : "--color needs a colour as #RRGGBB, not \"" + value + "\"";
         }},
    {.name = "--description",
     .takenBy = editOnly,
     .valueName = "TEXT",
     .help = "its description",
     .valued = readText<&WorkflowEdit::description>},
    {.name = "--favourite",
     .takenBy = editOnly,
     .valueName = "on|off",
     .help = "whether it is a favourite",
     .valued = readOnOff<&WorkflowEdit::favourite>},
    {.name = "--hidden-in-list",
     .takenBy = editOnly,
     .valueName = "on|off",
     .help = "whether the list hides it",
     .valued = readOnOff<&WorkflowEdit::hiddenInList>},
    {.name = "--dest-add",
     .takenBy = editOnly,
     .valueName = "DIR",
     .help = "add a destination folder (as --dest does)",
     .valued = readDestination},
    {.name = "--exclude-add",
     .takenBy = editOnly,
     .valueName = "PATTERN",
     .help = "add an exclusion pattern (as --exclude does)",
     .valued = readExcludePattern},
    {.name = "--exclude-remove",
     .takenBy = editOnly,
     .valueName = "PATTERN",
     .help = "remove an exclusion pattern",
     .valued =
         [](CommandArguments& read, const std::string&, const std::string& value) {
             // Not put through exclusionPatternFault as an added pattern is: any text is taken and
             // recorded.
             read.edit.removedExcludePatterns.push_back(value);
             return std::string();
         }},
    {.name = "--dest-remove",
     .takenBy = editOnly,
     .valueName = "DIR",
     .help = "remove a destination folder",
     .valued =
         [](CommandArguments& read, const std::string&, const std::string& value) {
             // The path goes through the same absolutePath as one from --dest-add, so both options
             // write a folder in one form.
             read.edit.removedDestinations.push_back(absolutePath(value));
             return std::string();
         }},
    {.name = "--watch",
     .takenBy = editOnly,
     .valueName = "DIR",
     .help = "watch DIR (and switch the watch folder on)",
     .valued =
         [](CommandArguments& read, const std::string&, const std::string& value) {
             read.edit.watchFolder = absolutePath(value);
             return std::string();
         }},
    {.name = "--watch-off",
     .takenBy = editOnly,
     .help = "switch the watch folder off",
     .flag =
         [](CommandArguments& read) {
             read.edit.watchOff = true;
             return std::string();
         }},
    {.name = "--watch-interval",
     .takenBy = editOnly,
     .valueName = "SECONDS",
     .help = "how often the watch folder is looked at",
     .valued = readSeconds<&WorkflowEdit::watchInterval>},
    {.name = "--watch-settle",
     .takenBy = editOnly,
     .valueName = "SECONDS",
     .help = "how long a new file must stay unchanged before it is applied",
     .valued = readSeconds<&WorkflowEdit::watchSettle>},
    {.name = "--watch-subfolders",
     .takenBy = editOnly,
     .valueName = "on|off",
     .help = "whether the watch folder's subfolders are watched too",
     .valued = readOnOff<&WorkflowEdit::watchSubfolders>},
    {.name = "--watch-hidden",
     .takenBy = editOnly,
     .valueName = "on|off",
     .help = "whether its hidden folders are watched too",
     .valued = readOnOff<&WorkflowEdit::watchHidden>},
    {.name = "--watch-extensions",
     .takenBy = editOnly,
     .valueName = "LIST",
     .help = "the extensions watched, e.g. \"png,jpg\" (\"\" for any)",
     .valued =
         [](CommandArguments& read, const std::string&, const std::string& value) {
             read.edit.watchExtensions = extensionList(value);
             return std::string();
         }},
    {.name = "--watch-name-contains",
     .takenBy = editOnly,
     .valueName = "TEXT",
     .help = "only files whose name holds TEXT are applied",
     .valued = readText<&WorkflowEdit::watchNameContains>},
    {.name = "--create",
     .takenBy = editOnly,
     .help = "make a missing --search or --watch folder instead of refusing it",
     .flag =
         [](CommandArguments& read) {
             // Recorded for whoever applies the edit; this row makes no folder itself.
             read.edit.createFolders = true;
             return std::string();
         }},
    // The options of the other commands.
    {.name = "--names",
     .takenBy = bitOf(OptionsOf::list),
     .help = "only the names, one a line",
     .flag = listNamesOnly},
    {.name = "--json",
     .takenBy = bitOf(OptionsOf::list),
     .help = "the list as a JSON array",
     .flag = listAsJson},
    {.name = "--json",
     .takenBy = bitOf(OptionsOf::show),
     .help = "the workflow as it is stored, in JSON",
     .flag = printAsJson},
    {.name = "--json",
     .takenBy = bitOf(OptionsOf::history),
     .help = "the batches as a JSON array",
     .flag = printAsJson},
    {.name = "--yes",
     .takenBy = bitOf(OptionsOf::remove),
     .shortName = 'y',
     .help = "remove it without asking",
     .flag =
         [](CommandArguments& read) {
             read.withoutAsking = true;
             return std::string();
         }},
    {.name = "--output",
     .takenBy = bitOf(OptionsOf::exportList),
     .valueName = "FILE",
     .help = "write FILE, whole or not at all, instead of standard output",
     .valued =
         [](CommandArguments& read, const std::string& option, const std::string& value) {
             if (read.output) {
                 return option + " is given twice";
             }
             read.output = value;
             return std::string();
         }},
    {.name = "--last",
     .takenBy = bitOf(OptionsOf::undo),
     .valueName = "WORKFLOW",
     .help = "undo the newest batch of WORKFLOW (a name or an id)",
     .valued =
         [](CommandArguments& read, const std::string& option, const std::string& value) {
             if (read.lastOf) {
                 return option + " is given twice";
             }
             read.lastOf = value;
             return std::string();
         }},
    {.name = "--help",
     .takenBy = everyOne,
     .shortName = 'h',
     .help = "print this usage",
     .flag =
         [](CommandArguments& read) {
             read.help = HelpRequest::asked;
             return std::string();
         }},
};

bool takes(OptionsOf command, const Option& option) {
    return (option.takenBy & bitOf(command)) != 0;
}

// Asks the whole table, not one command's rows. So -n given to list still counts as an option and
// is refused as one list does not take, instead of passing as a word. Rows without a letter hold
// 0, and the test for 0 keeps a NUL character from matching them.
bool isShortOption(char letter) {
    return letter != 0 && std::ranges::any_of(options, [letter](const Option& option) {
               return option.shortName == letter;
           });
}

// "-nq" is a run of short options; "-x", "-5" and "-" are words.
bool isShortOptionRun(std::string_view word) {
    // One letter outside the table makes the whole word plain text: "-nq" is a run, "-nx" is not,
    // as no row has x. The length test keeps "-" out, whose empty rest would satisfy all_of.
    return word.size() > 1 && word[0] == '-' && word[1] != '-' &&
           std::ranges::all_of(word.substr(1), isShortOption);
}

// Whether getopt_long would read `word` as options: "--…", and a run of short options.
bool looksLikeOptions(std::string_view word) {
    // "--" alone counts too, which lets getopt_long see it as the end of the options.
    return word.starts_with("--") || isShortOptionRun(word);
}

// Every long name of the table, in its order, each once.
const std::vector<std::string_view>& everyLongName() {
    // Built on the first call and kept, so the returned reference stays valid. A name's place in
    // this list also gives its number for getopt_long, counted from firstOptionNumber.
    static const std::vector<std::string_view> names = [] {
        std::vector<std::string_view> all;
        for (const Option& option : options) {
            // --json has four rows but gets one entry. Listed again under a second number, it
            // would make a shortened "--js" ambiguous.
            if (std::ranges::find(all, option.name) == all.end()) {
                all.push_back(option.name);
            }
        }
        return all;
    }();
    return names;
}

// Why `word` (as typed, any "=VALUE" taken off), which `command` does not take, is refused.
std::string refusalOf(const std::string& word, OptionsOf command) {
    const bool isLong = word.starts_with("--");
    // Tells an option that some other command takes from one that none takes. A short option comes
    // as two characters, such as "-n", so its letter is word[1].
    const bool known = std::ranges::any_of(options, [&](const Option& option) {
        return isLong ? option.name == word : word.size() == 2 && option.shortName == word[1];
    });
    // getopt_long accepts the beginning of a long name when it fits one name, so a beginning that
    // is refused fits several or none. "--dest-" fits --dest-add and --dest-remove and gives
    // "ambiguous option --dest- (--dest-add, --dest-remove)"; "--bogus" fits none and is unknown.
    std::vector<std::string_view> prefixed;
    for (const std::string_view name : everyLongName()) {
        if (isLong && name.starts_with(word)) {
            prefixed.push_back(name);
        }
    }
    std::string refusal;
    if (known) {
        refusal = word + " is not an option of this command";
    } else if (prefixed.size() > 1) {
        refusal = "ambiguous option " + word + " (";
        for (const std::string_view name : prefixed) {
            // The names differ from one another, so the comparison with back() holds for the last
            // one alone and closes the bracket there.
            refusal += std::string(name) + (name == prefixed.back() ? ")" : ", ");
        }
    } else {
        refusal = "unknown option " + word;
    }
    return refusal + "; see 'brevand-cli " + std::string(commandName(command)) + " --help'";
}

// The arguments as getopt_long reads them: a program name first, and a word beginning with "-"
// that is no option given as "", so that getopt_long reads it as a word. `arguments` stay the
// words' own text.
class GetoptArguments {
  public:
    // Makes one text for each argument, shifted by one place for the program name: texts_[i]
    // belongs to arguments_[i - 1]. textAt, optionAt and argument count on that shift.
    explicit GetoptArguments(const std::vector<std::string>& arguments) : arguments_(arguments) {
        texts_.emplace_back("brevand-cli");
        for (const std::string& argument : arguments) {
            // getopt_long would take "-5" for an option. Given "" it reports a plain word, or uses
            // it as the value of the option before, and textAt puts "-5" back. "-" needs no swap,
            // being a plain word to getopt_long already.
            texts_.push_back(argument.starts_with('-') && argument != "-" &&
                                     !looksLikeOptions(argument)
                                 ? std::string()
                                 : argument);
        }
        // A loop of its own, run once texts_ has its final size. Growing the vector moves its
        // strings, and a short string may hold its characters inside itself, so pointers taken
        // earlier could dangle. For the same reason a copy of this object would still point into
        // the texts_ of the first.
        for (std::string& text : texts_) {
            pointers_.push_back(text.data());
        }
        // argv ends with a null pointer, which count() leaves out.
        pointers_.push_back(nullptr);
    }

    [[nodiscard]] int count() const { return static_cast<int>(texts_.size()); }
    [[nodiscard]] char** vector() { return pointers_.data(); }

    // The argument `text` points into, as given: a whole word, or the VALUE of "--opt=VALUE".
    [[nodiscard]] std::string textAt(const char* text) const {
        // Compares addresses, not characters: several arguments may have become "", and equal
        // words may stand in different places. It starts at 1 to pass over the program name.
        for (std::size_t index = 1; index < texts_.size(); ++index) {
            if (text == texts_[index].data()) {
                return arguments_[index - 1];
            }
        }
        // No whole word begins at this address, so `text` is the part after the "=" of a long
        // option. Such words are handed over unchanged and need no translation.
        return text;
    }
    // Whether `text` is a whole word, not the VALUE of "--opt=VALUE".
    [[nodiscard]] bool isWholeWord(const char* text) const {
        return std::ranges::any_of(texts_,
                                   [text](const std::string& word) { return word.data() == text; });
    }
    // The argument at `index` (1 for the first), "=VALUE" taken off.
    [[nodiscard]] std::string optionAt(int index) const {
        // getopt_long does not reorder the words when its short names begin with "-", so its index
        // still fits arguments_. Index 0, the program name, has no argument and makes at() throw.
        const std::string& word = arguments_.at(static_cast<std::size_t>(index - 1));
        // Without a "=" find gives npos and the whole word is returned; "--foo=3" gives "--foo".
        return word.substr(0, word.find('='));
    }
    // The argument at `index` (1 for the first), as given.
    [[nodiscard]] const std::string& argument(int index) const {
        return arguments_.at(static_cast<std::size_t>(index - 1));
    }

  private:
    // A reference, so the vector given to the constructor has to outlive this object.
    const std::vector<std::string>& arguments_;
    // pointers_ leads into these strings, so they must stay unchanged once the constructor is
    // done.
    std::vector<std::string> texts_;
    std::vector<char*> pointers_;
};

// The value getopt_long gives `option` refused when it begins with "--": an option where the
// value belongs means the value was left out.
std::string valueRefusal(const Option& option, const std::string& value, bool wholeWord) {
    // A single "-" passes: --files-from - keeps its value, and --keep-backups -5 gets as far as
    // retentionNamed.
    if (!value.starts_with("--")) {
        return {};
    }
    const std::string name(option.name);
    // --dest --hidden takes "--hidden" as the value, and the message says that --dest needs a
    // value before --hidden. In --dest=--hidden a value was clearly meant, so the message tells
    // what is wrong with it.
    return wholeWord ? name + " needs a value before " + value
                     : name + " needs a value that does not begin with --, not \"" + value + "\"";
}

// getopt_long's number for the table's first long name (everyLongName), the next one's the
// number after it: above every character, so no short option has one of them.
constexpr int firstOptionNumber = 0x100;

}  // namespace

// The commands in the order of commandNames, gathered on the first call; the reference stays valid
// after it.
const std::vector<OptionsOf>& everyCommand() {
    static const std::vector<OptionsOf> commands = [] {
        std::vector<OptionsOf> all;
        for (const CommandName& name : commandNames) {
            all.push_back(name.command);
        }
        return all;
    }();
    return commands;
}

std::string_view commandName(OptionsOf command) {
    return std::ranges::find(commandNames, command, &CommandName::command)->word;
}

// The whole word must match, letter case included: "rep" and "Replace" give nullopt. Commands
// cannot be shortened, while getopt_long lets long options be.
std::optional<OptionsOf> commandNamed(std::string_view word) {
    const auto* const found = std::ranges::find(commandNames, word, &CommandName::word);
    return found != commandNames.end() ? std::optional(found->command) : std::nullopt;
}

// `arguments` holds no program name; GetoptArguments puts one in front. The result has either the
// arguments and an empty error, or nullopt and the refusal to show. Options and plain words may be
// mixed, and the words keep the order they were typed in.
CommandArgumentsResult readCommandArguments(const std::vector<std::string>& arguments,
                                            OptionsOf command) {
    // Every long name of the table, each once: a name only another command takes is refused as
    // such, never read as the prefix of one this command takes ("--backup" for "--backup-name").
    const std::vector<std::string_view>& names = everyLongName();
    // Owns the names without their "--", since longOptions holds bare pointers into these strings.
    // It is filled completely before the first c_str() is taken, because growing could move them.
    std::vector<std::string> longNames;
    std::vector<struct option> longOptions;
    for (const std::string_view name : names) {
        longNames.emplace_back(name.substr(2));
    }
    for (std::size_t index = 0; index < names.size(); ++index) {
        // The first row of a name speaks for all its rows on whether a value is required, so rows
        // sharing a name must agree; the four of --json are all flags.
        const auto* const first = std::ranges::find(options, names[index], &Option::name);
        longOptions.push_back({longNames[index].c_str(),
                               first->valued != nullptr ? required_argument : no_argument, nullptr,
                               firstOptionNumber + static_cast<int>(index)});
    }
    // getopt_long is given no length and stops at this entry of zeros.
    longOptions.push_back({nullptr, 0, nullptr, 0});
    std::string shortNames = "-:";  // every word in its order; ':' for a missing value
    for (const Option& option : options) {
        // Letters of this command alone go in. One that belongs to another command comes back as
        // '?' with the letter in optopt, and is refused from there.
        if (takes(command, option) && option.shortName != 0) {
            shortNames += option.shortName;
        }
    }
    // The option getopt_long's `number` stands for, as typed, and the row of it `command` takes.
    const auto optionNumbered = [&names,
                                 command](int number) -> std::pair<std::string, const Option*> {
        // Undoes the numbering given to longOptions: 0x102 is names[2], "--zip".
        if (number >= firstOptionNumber) {
            const std::string_view name =
                names.at(static_cast<std::size_t>(number - firstOptionNumber));
            const auto* const row = std::ranges::find_if(options, [&](const Option& option) {
                return option.name == name && takes(command, option);
            });
            // A null row means that the option exists but `command` does not take it.
            return {std::string(name), row != std::end(options) ? row : nullptr};
        }
        // Also reached with 1, getopt_long's number for a plain word. No row has that letter, and
        // the loop below deals with the word before it looks at the row.
        const char letter = static_cast<char>(number);
        const auto* const row = std::ranges::find_if(options, [&](const Option& option) {
            return option.shortName == letter && takes(command, option);
        });
        return {std::string("-") + letter, row != std::end(options) ? row : nullptr};
    };

    GetoptArguments given(arguments);
    CommandArguments read;
    std::string error;
    // Keeps getopt_long from printing messages of its own; the refusals are worded below.
    opterr = 0;
    optind = 0;  // glibc starts afresh
    for (int found = 0; (found = getopt_long(given.count(), given.vector(), shortNames.c_str(),
                                             longOptions.data(), nullptr)) != -1;) {
        std::string refusal;
        const bool failed = found == '?' || found == ':';
        // After a failure optopt holds the number of the option concerned, or 0 for a long name
        // that is unknown or ambiguous.
        const int number = failed ? optopt : found;
        // With 0 there is no number to look up, so the name is taken from the word just read.
        // optind already points past that word, hence the - 1.
        const auto [typed, option] =
            number > 0 ? optionNumbered(number)
                       : std::pair<std::string, const Option*>(given.optionAt(optind - 1), nullptr);
        // The leading "-" of the short names makes getopt_long return 1 for a plain word, with the
        // word in optarg.
        if (found == 1) {
            read.words.push_back(given.textAt(optarg));
        } else if (option == nullptr) {
            // Comes before the branches about values: --dest given to list without a DIR is
            // refused as no option of list, not for the missing value.
            refusal = refusalOf(typed, command);
        } else if (found == ':') {
            refusal = std::string(option->name) + " needs a value";
        } else if (found == '?') {
            // With a row that the command takes, '?' leaves one case: a flag written with a value,
            // such as --quiet=3.
            refusal = std::string(option->name) + " takes no value";
        } else if (option->flag != nullptr) {
            // After an error only --help is still looked for.
            if (error.empty() || option->takenBy == everyOne) {
                refusal = option->flag(read);
            }
        } else if (error.empty()) {
            // optarg may point at the "" that took the place of a word like "-5", so the value is
            // read through textAt.
            const std::string value = given.textAt(optarg);
            refusal = valueRefusal(*option, value, given.isWholeWord(optarg));
            if (refusal.empty()) {
                refusal = option->valued(read, std::string(option->name), value);
            }
        }
        // The first refusal stands. The loop still runs to the end, since a later --help overrides
        // it.
        if (error.empty()) {
            error = std::move(refusal);
        }
    }
    // The words after "--".
    for (int index = optind; index < given.count(); ++index) {
        read.words.push_back(given.argument(index));
    }
    // Help goes before the error. `read` may then be partly filled or hold a refused value, so a
    // caller has to look at `help` before the other fields.
    if (read.help == HelpRequest::asked) {
        return {std::move(read), {}};
    }
    if (!error.empty()) {
        return {std::nullopt, std::move(error)};
    }
    return {std::move(read), {}};
}

// Rows come out in table order, so moving a row moves its place in the result, and --help, the
// last row, comes last. A name with several rows appears once, with the help text of the row that
// `command` takes.
std::vector<OptionDescription> optionsOf(OptionsOf command) {
    std::vector<OptionDescription> described;
    for (const Option& option : options) {
        if (takes(command, option)) {
            described.push_back({.name = option.name,
                                 .shortName = option.shortName,
                                 .valueName = option.valueName,
                                 .help = option.help});
        }
    }
    return described;
}
