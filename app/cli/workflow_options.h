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
    std::optional<bool> skipIdentical;
    std::optional<bool> onlyOlder;
    std::optional<bool> ignoreNameCase;
    std::optional<BackupRetention> keepBackups;
    // Exclusion patterns (--exclude, repeatable), each usable (exclusionPatternFault).
    std::vector<std::string> excludePatterns;

    // Sets the fields given here on `workflow`; destinations are added to its list, exclusion
    // patterns to its own unless it has them already. A backup or
    // subfolder name that is no single path component (which parseWorkflowArguments refuses) is
    // not taken: the workflow keeps its own.
    void applyTo(BRVWorkflow& workflow) const;
};

// Whether "--yes" was given: the go-ahead for a batch whose search folder is the root folder or
// the home folder (BRVWorkflow::wideSearchWarning).
enum class WideSearchConfirmation { notGiven, given };

// Whether "--dry-run" was given: the batch is planned and shown, and changes nothing.
enum class BatchMode { carryOut, dryRun };
// Whether "--json" was given: what is shown is printed as one JSON document.
enum class OutputFormat { text, json };
// How much of a batch is told on standard output: "-q"/"--quiet" only the closing line, by default
// each status besides, "-v"/"--verbose" each action done besides. Failures go to standard error
// whatever it is.
enum class Verbosity { quiet, normal, verbose };

// Whether "-i"/"--interactive" was given (replace): the person is asked on the terminal about
// each file the batch would replace, and the batch replaces the ones they chose.
enum class MatchAsking { never, eachMatch };

// How the paths of "--files-from FILE" are separated: one a line, or each ended by a NUL byte
// ("-0"/"--null", as `find -print0` writes them).
enum class PathSeparator { newline, null };
// Where more dropped paths are read from: none, a file, or "-" for standard input.
struct PathListSource {
    std::optional<std::string> file;
    PathSeparator separator = PathSeparator::newline;
};

// The "Keep Backups" rule `text` names: "forever", "10" (the last 10 batches), "30d" (the last 30
// days); none for anything else.
//   retentionNamed("30d") == BackupRetention{BackupRetention::Rule::days, 30}
std::optional<BackupRetention> retentionNamed(const std::string& text);

// `path` made absolute against the working folder, "." and ".." taken out as written:
//   absolutePath("d/x.png") == "/home/me/d/x.png" (working in /home/me)
std::string absolutePath(const std::string& path);

// Arguments split into workflow options, the batch options and the remaining words (paths,
// names).
struct ParsedArguments {
    WorkflowOptions options;
    WideSearchConfirmation wideSearch = WideSearchConfirmation::notGiven;
    BatchMode mode = BatchMode::carryOut;
    OutputFormat format = OutputFormat::text;
    Verbosity verbosity = Verbosity::normal;
    PathListSource pathList;
    MatchAsking asking = MatchAsking::never;
    std::vector<std::string> words;
};

// The options a command takes: add the workflow options, run only the batch options ("--yes",
// "--dry-run", "--json", "--quiet", "--verbose", "--files-from", "--null"), replace both.
enum class AcceptedOptions { workflowOptions, batchOptions, all };

// Reads "--search DIR", "--no-backup", "--zip", "--backup-name TEXT",
// "--keep-backups forever|N|Nd" (all, the last N batches' or the last N days'),
// "--policy ignore|trash|delete|subfolder", "--subfolder TEXT", "--dest DIR" (repeatable),
// "--hidden", "--replace-read-only", "--skip-identical", "--only-older", "--ignore-case",
// "--exclude PATTERN" (repeatable), "-y"/"--yes",
// "-n"/"--dry-run", "--json", "-q"/"--quiet",
// "-v"/"--verbose", "--files-from FILE" and "-0"/"--null", as far as `accepted` takes them, the
// way readCommandArguments reads every command's options. Folder paths are made absolute. An
// unknown or not accepted option, a missing value (a value never begins with "--"), an unknown
// policy, a backup or subfolder name that is no single path component (folderNameRefusal),
// "--json" with "--verbose", "--null" without "--files-from", and "--interactive" with
// "--dry-run" or with "--files-from -" are errors (the message; "--json"
// alone makes the batch quiet, as standard output holds its document alone); edit
// reads the same options the same way (parseEditArguments):
//   parseWorkflowArguments({"--zip", "x"}, AcceptedOptions::batchOptions).error
//       == "--zip is not an option of this command; see 'brevand-cli run --help'"
//   parseWorkflowArguments({"N", "--backup-name", "--zip"}, AcceptedOptions::workflowOptions)
//       .error == "--backup-name needs a value before --zip"
//   parseWorkflowArguments({"--subfolder", "../up", "x"}, AcceptedOptions::all).error
//       == "--subfolder needs a single folder name, not \"../up\" (it holds \"/\")"
//   parseWorkflowArguments({"--exclude", "a[b", "x"}, AcceptedOptions::all).error
//       == "--exclude cannot use \"a[b\": its \"[\" has no closing \"]\""
struct [[nodiscard]] ParseResult {
    std::optional<ParsedArguments> parsed;
    std::string error;
};
ParseResult parseWorkflowArguments(const std::vector<std::string>& arguments,
                                   AcceptedOptions accepted);
