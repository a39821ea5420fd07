/*
 * Turns brevand-cli arguments into settings and lays those settings over a workflow.
 * parseWorkflowArguments has readCommandArguments do the reading, then refuses combinations that
 * contradict each other and moves the rest into a ParsedArguments. The WorkflowOptions in it holds
 * just what was given, so applyTo can change those settings and leave the others of the workflow
 * alone. The functions share no state, and failures come back as values: an error text from the
 * parser, an empty optional from retentionNamed, the unchanged path from absolutePath.
 */
#include "cli/workflow_options.h"

#include <algorithm>
#include <filesystem>
#include <utility>

#include <QString>

#include "cli/internal/option_reader.h"
#include "corvella/file_url.h"
#include "model/folder_name.h"

std::optional<BackupRetention> retentionNamed(const std::string& text) {
    using Rule = BackupRetention::Rule;
    if (text == "forever") {
        return BackupRetention{Rule::allBatches};
    }
    // A closing "d" selects the rule and is cut off before the number is read: "30d" gives 30 with
    // Rule::days, "10" gives 10 with Rule::lastBatches. A lone "d" leaves an empty text, which is
    // no number.
    const bool days = text.ends_with('d');
    bool isNumber = false;
    const int count =
        QString::fromStdString(days ? text.substr(0, text.size() - 1) : text).toInt(&isNumber);
    // toInt accepts a leading plus sign, so "+5" has to be refused by its text. Zero, negative
    // numbers and numbers too large for an int are refused here too.
    if (!isNumber || count < 1 || text.starts_with('+')) {
        return std::nullopt;
    }
    return BackupRetention{days ? Rule::days : Rule::lastBatches, count};
}

void WorkflowOptions::applyTo(BRVWorkflow& workflow) const {
    if (searchFolder) {
        workflow.searchFolder = *searchFolder;
    }
    auto& preferences = workflow.preferences;
    // An option that was not given falls back to the workflow's present value, so an explicit
    // false still differs from silence.
    preferences.backupOriginalFiles = backup.value_or(preferences.backupOriginalFiles);
    preferences.zipBackup = zip.value_or(preferences.zipBackup);
    // A name that would lead out of its folder never reaches the workflow.
    const auto takeFolderName = [](const std::optional<std::string>& given, std::string& name) {
        if (given && isSinglePathComponent(*given)) {
            name = *given;
        }
    };
    takeFolderName(backupName, preferences.backupFolderName);
    preferences.usedFilePolicy = policy.value_or(preferences.usedFilePolicy);
    takeFolderName(subfolder, preferences.usedFileSubfolder);
    preferences.searchInHiddenFolders = hidden.value_or(preferences.searchInHiddenFolders);
    preferences.replaceReadOnlyFiles = replaceReadOnly.value_or(preferences.replaceReadOnlyFiles);
    preferences.skipIdentical = skipIdentical.value_or(preferences.skipIdentical);
    preferences.onlyOlder = onlyOlder.value_or(preferences.onlyOlder);
    preferences.ignoreNameCase = ignoreNameCase.value_or(preferences.ignoreNameCase);
    preferences.keepBackups = keepBackups.value_or(preferences.keepBackups);
    // The search runs on the growing list, so a pattern given twice in the options is also added
    // once.
    for (const std::string& pattern : excludePatterns) {
        if (std::find(preferences.excludePatterns.begin(), preferences.excludePatterns.end(),
                      pattern) == preferences.excludePatterns.end()) {
            preferences.excludePatterns.push_back(pattern);
        }
    }
    for (const std::string& destination : destinations) {
        workflow.destFolderList.push_back({.destinationFolderUrl = corvella::url(destination)});
    }
}

std::string absolutePath(const std::string& path) {
    std::error_code error;
    const auto absolute = std::filesystem::absolute(path, error);
    // The path is normalized as text, without looking at the disk: "/a/link/../b" becomes "/a/b"
    // even where link leads elsewhere, and the folder need not exist.
    return error ? path : absolute.lexically_normal().string();
}

ParseResult parseWorkflowArguments(const std::vector<std::string>& arguments,
                                   AcceptedOptions accepted) {
    // The switch has no default; `all` breaks out of it to the return below, which stands for
    // replace.
    const OptionsOf command = [accepted] {
        switch (accepted) {
            case AcceptedOptions::workflowOptions:
                return OptionsOf::add;
            case AcceptedOptions::batchOptions:
                return OptionsOf::run;
            case AcceptedOptions::all:
                break;
        }
        return OptionsOf::replace;
    }();
    CommandArgumentsResult result = readCommandArguments(arguments, command);
    if (!result.read) {
        return {std::nullopt, std::move(result.error)};
    }
    CommandArguments& read = *result.read;
    // With --json standard output holds the one document alone: no statuses, no actions.
    if (read.format == OutputFormat::json && read.verbosity == Verbosity::verbose) {
        return {std::nullopt,
                "--verbose and --json do not go together (--json prints the result "
                "alone)"};
    }
    // This comes after the check above, which could no longer see --verbose once the verbosity was
    // overwritten.
    if (read.format == OutputFormat::json) {
        read.verbosity = Verbosity::quiet;
    }
    if (read.pathList.separator == PathSeparator::null && !read.pathList.file) {
        return {std::nullopt, "--null needs --files-from FILE"};
    }
    if (read.asking == MatchAsking::eachMatch && read.mode == BatchMode::dryRun) {
        return {std::nullopt,
                "--interactive and --dry-run do not go together (a dry run changes nothing, so "
                "it asks nothing)"};
    }
    // Without --files-from the optional is empty and compares unequal to "-", so --interactive
    // alone passes.
    if (read.asking == MatchAsking::eachMatch && read.pathList.file == "-") {
        return {std::nullopt,
                "--interactive reads its answers from standard input, so --files-from cannot "
                "read it (give the list as a file)"};
    }
    return {ParsedArguments{.options = std::move(read.edit.options),
                            .wideSearch = read.wideSearch,
                            .mode = read.mode,
                            .format = read.format,
                            .verbosity = read.verbosity,
                            .pathList = std::move(read.pathList),
                            .asking = read.asking,
                            .words = std::move(read.words)},
            {}};
}
