#include "cli/workflow_options.h"

#include <filesystem>
#include <functional>
#include <map>

#include <QString>

#include "corvella/file_url.h"
#include "model/folder_name.h"

namespace {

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

}  // namespace

std::optional<BackupRetention> retentionNamed(const std::string& text) {
    using Rule = BackupRetention::Rule;
    if (text == "forever") {
        return BackupRetention{Rule::allBatches};
    }
    const bool days = text.ends_with('d');
    bool isNumber = false;
    const int count =
        QString::fromStdString(days ? text.substr(0, text.size() - 1) : text).toInt(&isNumber);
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
    preferences.keepBackups = keepBackups.value_or(preferences.keepBackups);
    for (const std::string& destination : destinations) {
        workflow.destFolderList.push_back({.destinationFolderUrl = corvella::url(destination)});
    }
}

std::optional<std::string> wideSearchRefusal(const BRVWorkflow& workflow,
                                             const std::string& homeFolder,
                                             WideSearchConfirmation confirmation) {
    if (confirmation == WideSearchConfirmation::given) {
        return std::nullopt;
    }
    const std::optional<std::string> warning = workflow.wideSearchWarning(homeFolder);
    if (!warning) {
        return std::nullopt;
    }
    return *warning + "; add --yes to go ahead";
}

std::string absolutePath(const std::string& path) {
    std::error_code error;
    const auto absolute = std::filesystem::absolute(path, error);
    return error ? path : absolute.lexically_normal().string();
}

ParseResult parseWorkflowArguments(const std::vector<std::string>& arguments,
                                   AcceptedOptions accepted) {
    ParsedArguments parsed;
    WorkflowOptions& options = parsed.options;
    using Setter = std::function<std::string(const std::string&)>;  // returns an error or ""
    const auto folderNameOf = [](std::optional<std::string>& field, const std::string& option) {
        return Setter([&field, option](const std::string& v) {
            field = v;
            return folderNameRefusal(option, v).value_or(std::string());
        });
    };
    const std::map<std::string, Setter> valued = {
        {"--search",
         [&](const std::string& v) {
             options.searchFolder = absolutePath(v);
             return std::string();
         }},
        {"--backup-name", folderNameOf(options.backupName, "--backup-name")},
        {"--subfolder", folderNameOf(options.subfolder, "--subfolder")},
        {"--dest",
         [&](const std::string& v) {
             options.destinations.push_back(absolutePath(v));
             return std::string();
         }},
        {"--keep-backups",
         [&](const std::string& v) {
             options.keepBackups = retentionNamed(v);
             return options.keepBackups ? std::string()
                                        : "unknown --keep-backups \"" + v +
                                              "\" (use forever, a number of batches such as 10, "
                                              "or of days such as 30d)";
         }},
        {"--policy",
         [&](const std::string& v) {
             options.policy = policyNamed(v);
             return options.policy
                        ? std::string()
                        : "unknown policy \"" + v + "\" (use ignore, trash, delete or subfolder)";
         }},
    };
    const std::map<std::string, std::function<void()>> flags = {
        {"--no-backup", [&] { options.backup = false; }},
        {"--zip", [&] { options.zip = true; }},
        {"--hidden", [&] { options.hidden = true; }},
        {"--replace-read-only", [&] { options.replaceReadOnly = true; }},
        {"--yes", [&] { parsed.wideSearch = WideSearchConfirmation::given; }},
        {"--dry-run", [&] { parsed.mode = BatchMode::dryRun; }},
        {"--json", [&] { parsed.format = OutputFormat::json; }},
    };
    const auto isAccepted = [accepted](const std::string& option) {
        const bool batchOption = option == "--yes" || option == "--dry-run" || option == "--json";
        switch (accepted) {
            case AcceptedOptions::workflowOptions:
                return !batchOption;
            case AcceptedOptions::batchOptions:
                return batchOption;
            case AcceptedOptions::all:
                break;
        }
        return true;
    };

    bool optionsEnded = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (optionsEnded || argument.rfind("--", 0) != 0) {
            parsed.words.push_back(argument);
            continue;
        }
        if (argument == "--") {
            optionsEnded = true;
            continue;
        }
        const auto flag = flags.find(argument);
        const auto setter = valued.find(argument);
        if (flag == flags.end() && setter == valued.end()) {
            return {std::nullopt, "unknown option " + argument};
        }
        if (!isAccepted(argument)) {
            return {std::nullopt, argument + " is not an option of this command"};
        }
        if (flag != flags.end()) {
            flag->second();
            continue;
        }
        if (i + 1 >= arguments.size()) {
            return {std::nullopt, argument + " needs a value"};
        }
        if (std::string error = setter->second(arguments[++i]); !error.empty()) {
            return {std::nullopt, error};
        }
    }
    return {std::move(parsed), {}};
}
