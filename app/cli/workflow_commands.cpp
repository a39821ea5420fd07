/*
 * Shows, edits, removes, exports and imports stored workflows. Each command reads its arguments,
 * finds its workflows through findWorkflow or decodes them from a file, and makes its checks
 * before it asks the store to save. A refusal goes through usageError and gives 2, while an
 * unreadable list or a failed write gives 1. Changes are made by id, and the answer to a change
 * tells a workflow that is no longer there apart from a save that failed.
 */
#include "cli/workflow_commands.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>

#include <unistd.h>
#include <QJsonArray>
#include <QJsonObject>

#include "cli/console_output.h"
#include "cli/edit_options.h"
#include "cli/internal/option_reader.h"
#include "cli/json_paths.h"
#include "cli/usage_error.h"
#include "cli/whole_file.h"
#include "cli/workflow_lookup.h"
#include "corvella/fu_files.h"
#include "corvella/fu_list.h"
#include "corvella/json.h"
#include "engine/batch_texts.h"
#include "model/settings_list.h"
#include "store/brv_store.h"

namespace {

std::string yesNo(bool value) {
    return value ? "yes" : "no";
}

// Uses the stream's default format, which drops trailing zeros and keeps six significant digits:
// 2.0 gives "2 s", 0.5 gives "0.5 s".
std::string seconds(double value) {
    std::ostringstream text;
    text << value << " s";
    return text.str();
}

// The "Label: value" lines of `workflow`, each value written as batch_texts::printable does.
std::vector<std::pair<std::string, std::string>> shownSettings(const BRVWorkflow& workflow) {
    // The lines come in a fixed order, which is the order show prints them in. Patterns and
    // destinations take one line each under a repeated label, so labels are not unique and a
    // workflow without any has no such line.
    const BRVWorkflow::Preferences& preferences = workflow.preferences;
    std::vector<std::pair<std::string, std::string>> lines = {
        {"Name", workflow.name},
        {"Id", workflow.id},
        {"Description", workflow.description},
        {"Search folder", workflow.searchFolder},
        {"Enabled", yesNo(workflow.enabled)},
        {"Colour", workflow.color.toHex()},
        {"Favourite", yesNo(workflow.favorite)},
        {"Hidden in list", yesNo(workflow.hidden)},
        {"Back up originals", yesNo(preferences.backupOriginalFiles)},
        {"Zip backup", yesNo(preferences.zipBackup)},
        {"Backup folder name", preferences.backupFolderName},
        {"Keep backups", preferences.keepBackups.text()},
        {"Used dropped files", std::string(preferences.usedFilePolicy.rawValue())},
        {"Used-file subfolder", preferences.usedFileSubfolder},
        {"Replace at once", yesNo(preferences.startReplacingImmediatelyAtDrop)},
        {"Search hidden folders", yesNo(preferences.searchInHiddenFolders)},
        {"Replace read-only files", yesNo(preferences.replaceReadOnlyFiles)},
        {"Leave identical files", yesNo(preferences.skipIdentical)},
        {"Only replace older files", yesNo(preferences.onlyOlder)},
        {"Ignore case in names", yesNo(preferences.ignoreNameCase)},
    };
    for (const std::string& pattern : preferences.excludePatterns) {
        lines.emplace_back("Exclude", pattern);
    }
    for (const BRVDestFolder& destination : workflow.destFolderList) {
        // A destination may have no folder set, so the URL is tested before its path is read.
        lines.emplace_back("Destination", destination.destinationFolderUrl
                                              ? destination.destinationFolderUrl->path()
                                              : std::string("(none)"));
    }
    const corvella::KZWatchFolder::Setup& watch = workflow.watchFolder;
    lines.insert(lines.end(),
                 {{"Watch folder", watch.url ? watch.url->path() : std::string("(none)")},
                  {"Watching", yesNo(watch.active)},
                  {"Watch interval", seconds(watch.pollingInterval)},
                  {"Watch settle time", seconds(watch.modificationDateInterval)},
                  {"Watch subfolders", yesNo(watch.searchInSubfolders)},
                  {"Watch hidden folders", yesNo(watch.searchInHiddenFolders)}});
    // Joins the extensions with commas and no spaces: "png" and "jpg" give "png,jpg". An empty
    // list sets no condition and is shown as "(any)".
    std::string extensions;
    for (const std::string& extension : watch.conditions.extensions) {
        extensions += (extensions.empty() ? "" : ",") + extension;
    }
    lines.insert(
        lines.end(),
        {{"Watch extensions", extensions.empty() ? "(any)" : extensions},
         {"Watch name contains", watch.conditions.nameContains},
         {"Statistics", std::to_string(workflow.stats.filesCount) + " files, " +
                            corvella::fu_getReadableFileSizeBySize(workflow.stats.totalSize)}});
    return lines;
}

// Whether the user answers yes to `question` on the terminal; false without a terminal.
bool confirmedOnTerminal(const std::string& question) {
    if (isatty(STDIN_FILENO) == 0) {
        return false;
    }
    // Asked on standard error, so the question is still seen when standard output is redirected.
    std::fprintf(stderr, "%s [y/N] ", question.c_str());
    std::fflush(stderr);
    std::string answer;
    // At the end of input the answer stays empty, which counts as no. Only "y", "Y" and "yes"
    // agree; "Yes" or "YES" does not.
    std::getline(std::cin, answer);
    return answer == "y" || answer == "Y" || answer == "yes";
}

// The arguments of a command on one workflow: its options and the WORKFLOW word.
struct OneWorkflow {
    // The members have defaults so that a result can be made from the error alone.
    CommandArguments read = {};
    std::string workflow = {};
    std::string error = {};  // empty when the arguments are right
};
// Gives either an error or both other members, so callers test `error` first. No word and several
// words are refused alike.
OneWorkflow oneWorkflow(const std::vector<std::string>& arguments, OptionsOf command) {
    CommandArgumentsResult result = readCommandArguments(arguments, command);
    if (!result.read) {
        return {.error = std::move(result.error)};
    }
    if (result.read->words.size() != 1) {
        return {.error = "give exactly one WORKFLOW (name or id)"};
    }
    // Copied before `*result.read` is moved from in the next statement, since the word lives
    // inside it.
    std::string workflow = result.read->words.front();
    return {.read = std::move(*result.read), .workflow = std::move(workflow)};
}

// Why the settings-list text `text` read from `file` is not imported, when one of its workflows
// names a backup folder or a used-file subfolder that is no single path component (decoding would
// quietly put the default in its place):
//   "presets.json: workflow 2 (\"Site\"): usedFileSubfolder needs a single folder name, not
//    \"../up\" (it holds \"/\"); nothing was imported"
std::optional<std::string> folderNameRefusalIn(const std::string& text, const std::string& file) {
    // Text that does not parse, or is not an array, becomes an empty list here and gives no
    // refusal; runImportCommand therefore decodes the text first and reports such a file itself.
    const QJsonArray list = corvella::JU::parse(text).value_or(QJsonValue()).toArray();
    for (qsizetype index = 0; index < list.size(); ++index) {
        const QJsonObject workflow = list.at(index).toObject();
        // Stops at the first workflow with a refusal. Positions are told counting from 1, so index
        // 1 is "workflow 2", and a workflow without a name gets an empty one in the message.
        if (const auto refusal =
                BRVWorkflow::Preferences::storedFolderNameRefusal(workflow.value("preferences"))) {
            return file + ": workflow " + std::to_string(index + 1) + " (\"" +
                   corvella::stringFromJson(workflow.value("name")).value_or("") +
                   "\"): " + *refusal + "; nothing was imported";
        }
    }
    return std::nullopt;
}

}  // namespace

// Prints either the JSON form of the workflow or the lines of shownSettings. The list is checked
// for having been read before the lookup, so an unreadable list gives 1 and not an "unknown
// workflow" error.
int runShowCommand(const std::vector<std::string>& arguments) {
    const OneWorkflow given = oneWorkflow(arguments, OptionsOf::show);
    if (!given.error.empty()) {
        return usageError("show", given.error);
    }
    const bool json = given.read.format == OutputFormat::json;
    const BRVStore store;
    // The store has said on standard error why the list cannot be read.
    if (!store.storedListRead()) {
        return 1;
    }
    const WorkflowLookup lookup = findWorkflow(store, given.workflow);
    if (lookup.workflow == nullptr) {
        return usageError("show", lookup.error);
    }
    if (json) {
        standardOutput().line(withOutputPaths(lookup.workflow->toJson()).toText());
        return 0;
    }
    for (const auto& [label, value] : shownSettings(*lookup.workflow)) {
        // The value is escaped here, as it is printed; the labels are fixed text and need none.
        standardOutput().line(label + ": " + batch_texts::printable(value));
    }
    return 0;
}

// Goes through its checks from the cheapest to the ones that touch the disk: arguments, workflow,
// destinations to remove, folders. The edit itself is applied by the store in one editWorkflow
// call, so all the changed settings are saved together.
int runEditCommand(const std::vector<std::string>& arguments) {
    const EditParseResult parsed = parseEditArguments(arguments);
    if (!parsed.edit) {
        return usageError("edit", parsed.error);
    }
    const WorkflowEdit& edit = *parsed.edit;
    BRVStore store;
    const WorkflowLookup lookup = findWorkflow(store, parsed.workflow);
    if (lookup.workflow == nullptr) {
        return usageError("edit", lookup.error);
    }
    // A destination to remove must equal a stored path character for character. One that matches
    // none ends the command before any folder is made, so a mistyped path is not passed over in
    // silence.
    for (const std::string& removed : edit.removedDestinations) {
        const auto& destinations = lookup.workflow->destFolderList;
        if (std::none_of(destinations.begin(), destinations.end(),
                         [&removed](const BRVDestFolder& destination) {
                             return destination.destinationFolderUrl &&
                                    destination.destinationFolderUrl->path() == removed;
                         })) {
            return usageError("edit", "not a destination of the workflow: " + removed);
        }
    }
    // The folders are checked, and made with --create, before anything is saved.
    for (const auto& [option, folder] : {std::pair{"--search", edit.options.searchFolder},
                                         std::pair{"--watch", edit.watchFolder}}) {
        // Nothing to do when the option was not given or its folder is already there.
        if (!folder || corvella::FUList::isFolder(*folder)) {
            continue;
        }
        std::error_code error;
        if (!edit.createFolders) {
            return usageError("edit", std::string(option) + " folder not found: " + *folder +
                                          " (add --create to make it)");
        }
        // create_directories also returns false, with no error, when the folder exists by now;
        // only a false result with an error set is a failure.
        if (!std::filesystem::create_directories(*folder, error) && error) {
            return usageError("edit", "cannot make " + *folder + ": " + error.message());
        }
    }
    const std::string id = lookup.workflow->id;
    const BRVStore::SavedChange edited =
        store.editWorkflow(id, [&edit](BRVWorkflow& workflow) { edit.applyTo(workflow); });
    // The workflow was there at the lookup but may have been removed by another program since, so
    // the save reports again whether it was found.
    if (!edited.found()) {
        return usageError("edit", "no workflow with the id \"" + id + "\" any more");
    }
    // The store's alert has said on standard error why the save failed.
    if (!edited.saved) {
        return 1;
    }
    // Read again after the save because the edit may have changed the name. If the workflow cannot
    // be found any more, the word the user typed stands in.
    const BRVWorkflow* saved = store.workflow(id);
    standardOutput().line("Saved \"" +
                          batch_texts::printable(saved != nullptr ? saved->name : parsed.workflow) +
                          "\".");
    return 0;
}

// Needs either --yes or an answer on a terminal before it removes anything. A refusal or a missing
// terminal gives 2, as a usage error does.
int runRemoveCommand(const std::vector<std::string>& arguments) {
    const OneWorkflow given = oneWorkflow(arguments, OptionsOf::remove);
    if (!given.error.empty()) {
        return usageError("remove", given.error);
    }
    const bool yes = given.read.withoutAsking;
    BRVStore store;
    const WorkflowLookup lookup = findWorkflow(store, given.workflow);
    if (lookup.workflow == nullptr) {
        return usageError("remove", lookup.error);
    }
    // The id and the name are copied now, because the removal and the closing line come after the
    // point where the looked-up workflow can be relied on.
    const std::string id = lookup.workflow->id;
    const std::string name = batch_texts::printable(lookup.workflow->name);
    const std::string question = "Remove the workflow \"" + name + "\" (" + id + ")?";
    // With --yes the question is neither printed nor waited for, so scripts can run without a
    // terminal.
    if (!yes && !confirmedOnTerminal(question)) {
        // The advice to add --yes is given only without a terminal, where the question could not
        // be asked; a user who answered no is just told that nothing was removed.
        return usageError("remove", isatty(STDIN_FILENO) != 0
                                        ? "nothing removed"
                                        : "nothing removed: add --yes to remove without asking");
    }
    const BRVStore::SavedChange removed = store.removeWorkflow(id);
    if (!removed.found()) {
        return usageError("remove", "no workflow with the id \"" + id + "\" any more");
    }
    // The store's alert has said on standard error why the save failed.
    if (!removed.saved) {
        return 1;
    }
    standardOutput().line("Removed \"" + name + "\".");
    return 0;
}

// Exports the named workflows, or the whole list when no names are given. The text is built
// completely before any output, so an unknown name writes nothing, neither to the file nor to
// standard output.
int runExportCommand(const std::vector<std::string>& arguments) {
    const CommandArgumentsResult given = readCommandArguments(arguments, OptionsOf::exportList);
    if (!given.read) {
        return usageError("export", given.error);
    }
    const std::vector<std::string>& keys = given.read->words;
    const std::optional<std::string>& output = given.read->output;
    const BRVStore store;
    // The store has said on standard error why the list cannot be read.
    if (!store.storedListRead()) {
        return 1;
    }
    // Follows the order of the words, and a workflow named twice is exported twice.
    std::vector<BRVWorkflow> exported;
    for (const std::string& key : keys) {
        const WorkflowLookup lookup = findWorkflow(store, key);
        if (lookup.workflow == nullptr) {
            return usageError("export", lookup.error);
        }
        exported.push_back(*lookup.workflow);
    }
    const std::string text =
        encodeSettingsList(keys.empty() ? store.settingsList() : exported) + "\n";
    if (!output) {
        // Written without adding a line break, as the text already ends in one.
        standardOutput().write(text);
        return 0;
    }
    // An existing export is replaced only by a complete new one; if the write fails part way, the
    // old file stays.
    if (const std::error_code error = writeWholeFile(*output, text)) {
        tellWriteFailure("the export", error);
        return 1;
    }
    return 0;
}

// Accepts or refuses the file as a whole: the text must be readable, decode as a list and pass the
// folder-name check before the store is opened. One bad workflow therefore keeps the others from
// being imported too.
int runImportCommand(const std::vector<std::string>& arguments) {
    const CommandArgumentsResult given = readCommandArguments(arguments, OptionsOf::importList);
    if (!given.read) {
        return usageError("import", given.error);
    }
    if (given.read->words.size() != 1) {
        return usageError("import", "give exactly one FILE (as brevand-cli export writes it)");
    }
    const std::string& path = given.read->words.front();
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    // Inserting a buffer that yields no characters sets the stream's fail state, so an empty file
    // ends here just like one that cannot be opened.
    if (!(text << file.rdbuf())) {
        return usageError("import", "cannot read " + path);
    }
    const std::optional<std::vector<BRVWorkflow>> decoded = decodeSettingsList(text.str());
    if (!decoded) {
        return usageError("import", path +
                                        " is not a list of workflows (a JSON array of workflow "
                                        "objects, as brevand-cli export writes it)");
    }
    // Looks at the raw text and not at `decoded`, because decoding has already put the default in
    // place of an unusable folder name and the mistake can no longer be seen there.
    if (const auto refusal = folderNameRefusalIn(text.str(), path)) {
        return usageError("import", *refusal);
    }
    BRVStore store;
    const BRVStore::SavedImport imported = store.importWorkflows(*decoded);
    // The store's alert has said on standard error why the save failed.
    if (!imported.saved) {
        return 1;
    }
    // One id a line, as the store returned them, so a script can go on to use the imported
    // workflows.
    for (const std::string& id : imported.workflowIds) {
        standardOutput().line(id);
    }
    return 0;
}
