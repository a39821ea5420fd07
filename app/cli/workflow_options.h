#pragma once

#include <optional>
#include <string>
#include <vector>

#include "model/brv_workflow.h"

// The workflow options of brevand-cli, read from its arguments.
struct WorkflowOptions {
    std::optional<std::string> searchFolder;
    std::optional<bool> backup;
    std::optional<bool> zip;
    std::optional<std::string> backupName;
    std::optional<BRVWorkflow::UsedFilePolicy> policy;
    std::optional<std::string> subfolder;
    std::vector<std::string> destinations;
    std::optional<bool> hidden;
    std::optional<bool> replaceReadOnly;

    // Sets the fields given here on `workflow`; destinations are added to its list.
    void applyTo(BRVWorkflow& workflow) const;
};

// Arguments split into workflow options and the remaining words (paths, names).
struct ParsedArguments {
    WorkflowOptions options;
    std::vector<std::string> words;
};

// Reads "--search DIR", "--no-backup", "--zip", "--backup-name TEXT",
// "--policy ignore|trash|delete|subfolder", "--subfolder TEXT", "--dest DIR" (repeatable),
// "--hidden" and "--replace-read-only" in any order among other words; "--" ends the options.
// Folder paths are made absolute. An unknown option, a missing value or an unknown policy is an
// error (the message).
struct [[nodiscard]] ParseResult {
    std::optional<ParsedArguments> parsed;
    std::string error;
};
ParseResult parseWorkflowArguments(const std::vector<std::string>& arguments);
