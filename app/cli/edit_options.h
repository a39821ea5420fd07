#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cli/workflow_options.h"
#include "model/brv_workflow.h"
#include "model/workflow_color.h"

// What `brevand-cli edit` changes in a stored workflow: the options of `add` and their opposites,
// the list's fields, the destinations and the watch folder. Fields not given stay as they are.
struct WorkflowEdit {
    WorkflowOptions options;  // add's options; --dest (or --dest-add) appends a destination
    std::optional<std::string> name;
    std::optional<WorkflowColor> color;
    std::optional<std::string> description;
    std::optional<bool> favourite;
    std::optional<bool> hiddenInList;
    std::vector<std::string> removedDestinations;     // absolute paths
    std::vector<std::string> removedExcludePatterns;  // taken out before new ones are added
    std::optional<std::string> watchFolder;           // an absolute path
    bool watchOff = false;
    std::optional<double> watchInterval;  // seconds
    std::optional<double> watchSettle;    // seconds
    std::optional<bool> watchSubfolders;
    std::optional<bool> watchHidden;
    std::optional<std::vector<std::string>> watchExtensions;
    std::optional<std::string> watchNameContains;
    // Whether the search and watch folders given are made when missing (--create).
    bool createFolders = false;

    // Sets everything given here on `workflow`: its fields, its destinations (removed ones
    // taken out, new ones appended) and its watch folder's settings (--watch DIR also switches
    // it on, --watch-off off).
    void applyTo(BRVWorkflow& workflow) const;
};

// Reads edit's arguments: one WORKFLOW word and, in any order, add's options
// (parseWorkflowArguments) and "--backup", "--no-zip", "--no-hidden", "--no-replace-read-only",
// "--no-skip-identical", "--no-only-older", "--no-ignore-case",
// "--name TEXT",
// "--color #RRGGBB", "--description TEXT", "--favourite on|off", "--hidden-in-list on|off",
// "--dest-add DIR", "--dest-remove DIR", "--exclude-add PATTERN" (as --exclude),
// "--exclude-remove PATTERN", "--watch DIR", "--watch-off",
// "--watch-interval SECONDS", "--watch-settle SECONDS", "--watch-subfolders on|off",
// "--watch-hidden on|off", "--watch-extensions LIST" (comma-separated, "" for any),
// "--watch-name-contains TEXT" and "--create", each read as add reads its options. A value that is
// not one of its kind is an error:
//   parseEditArguments({"Site", "--color", "red"}).error
//       == "--color needs a colour as #RRGGBB, not \"red\""
//   parseEditArguments({"Site", "--watch-interval", "-5"}).error
//       == "--watch-interval needs a number of seconds from 0 to 1000000, not \"-5\""
struct [[nodiscard]] EditParseResult {
    std::optional<WorkflowEdit> edit;
    std::string workflow;  // the WORKFLOW word
    std::string error;
};
EditParseResult parseEditArguments(const std::vector<std::string>& arguments);
