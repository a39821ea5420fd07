/*
 * Checks the way from a command line to a workflow. parseWorkflowArguments turns the words into a
 * ParseResult, which holds either the parsed arguments or an error text, and applyTo then writes
 * the parsed options onto a BRVWorkflow. The AcceptedOptions value decides which options a command
 * takes, and which command's help an error points to. The tables compare whole messages, so a
 * change of wording in the parser has to be made here too.
 */
#include "cli/workflow_options.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/temp_tree.h"

namespace {

TEST(WorkflowArguments, OptionsInAnyOrderAmongPaths) {
    // Paths stand before and between the options, and a lone "--" comes near the end. Nothing
    // after it is read as an option, so "--literal" becomes the third word and not an unknown
    // option.
    const ParseResult result = parseWorkflowArguments({"a.png",
                                                       "--search",
                                                       "/s",
                                                       "--no-backup",
                                                       "--zip",
                                                       "--backup-name",
                                                       "Old",
                                                       "--policy",
                                                       "subfolder",
                                                       "--subfolder",
                                                       "Done",
                                                       "--dest",
                                                       "/d1",
                                                       "b.png",
                                                       "--dest",
                                                       "/d2",
                                                       "--hidden",
                                                       "--replace-read-only",
                                                       "--skip-identical",
                                                       "--only-older",
                                                       "--yes",
                                                       "--",
                                                       "--literal"},
                                                      AcceptedOptions::all);
    // The optional is empty after an error, so this has to stop the test before the dereference
    // below; it prints the parser's own message.
    ASSERT_TRUE(result.parsed) << result.error;
    const ParsedArguments& parsed = *result.parsed;
    EXPECT_EQ(parsed.words, (std::vector<std::string>{"a.png", "b.png", "--literal"}));
    // The confirmation that --yes gives is kept beside the options, not in them, so applyTo is not
    // what carries it.
    EXPECT_EQ(parsed.wideSearch, WideSearchConfirmation::given);

    BRVWorkflow workflow("w");
    parsed.options.applyTo(workflow);
    EXPECT_EQ(workflow.searchFolder, "/s");
    EXPECT_FALSE(workflow.preferences.backupOriginalFiles);
    EXPECT_TRUE(workflow.preferences.zipBackup);
    EXPECT_EQ(workflow.preferences.backupFolderName, "Old");
    EXPECT_EQ(workflow.preferences.usedFilePolicy, BRVWorkflow::UsedFilePolicy::putInSubfolder);
    EXPECT_EQ(workflow.preferences.usedFileSubfolder, "Done");
    EXPECT_TRUE(workflow.preferences.searchInHiddenFolders);
    EXPECT_TRUE(workflow.preferences.replaceReadOnlyFiles);
    EXPECT_TRUE(workflow.preferences.skipIdentical);
    EXPECT_TRUE(workflow.preferences.onlyOlder);
    // Must stop the test on a wrong size, since the next check indexes the list. Each --dest adds
    // a folder and does not replace the one before: /d1 and /d2 give two entries, in the order
    // given, with /d2 at index 1.
    ASSERT_EQ(workflow.destFolderList.size(), 2u);
    EXPECT_EQ(workflow.destFolderList[1].destinationFolderUrl->path(), "/d2");
}

TEST(WorkflowArguments, DefaultsAreThoseOfANewWorkflow) {
    const ParseResult result = parseWorkflowArguments({"x"}, AcceptedOptions::all);
    ASSERT_TRUE(result.parsed);
    EXPECT_EQ(result.parsed->wideSearch, WideSearchConfirmation::notGiven);
    BRVWorkflow workflow("w");
    // A copy from before applyTo, compared as a whole afterwards: an option that was not given has
    // to leave the workflow's value alone, not write a default of the parser over it.
    const BRVWorkflow::Preferences before = workflow.preferences;
    result.parsed->options.applyTo(workflow);
    EXPECT_EQ(workflow.preferences, before);
}

// add takes no --yes nor --dry-run (it starts no batch), run no workflow option (its workflow
// is stored).
TEST(WorkflowArguments, EachCommandTakesItsOwnOptions) {
    // A known option given to the wrong command and an option no command knows get different
    // messages: --zip is "not an option of this command", --bogus is "unknown". The hint names run
    // for batchOptions and add for workflowOptions. After "--", even --yes is a plain word, which
    // is why the second case is accepted.
    const struct {
        std::vector<std::string> arguments;
        AcceptedOptions accepted;
        std::string error;  // empty: accepted
    } cases[] = {
        {{"Site", "--yes", "x.png"}, AcceptedOptions::batchOptions, ""},
        {{"Site", "--", "--yes"}, AcceptedOptions::batchOptions, ""},
        {{"Site", "--zip", "x.png"},
         AcceptedOptions::batchOptions,
         "--zip is not an option of this command; see 'brevand-cli run --help'"},
        {{"Site", "--search", "/s", "x.png"},
         AcceptedOptions::batchOptions,
         "--search is not an option of this command; see 'brevand-cli run --help'"},
        {{"Name", "--replace-read-only"}, AcceptedOptions::workflowOptions, ""},
        {{"Name", "--skip-identical", "--only-older"}, AcceptedOptions::workflowOptions, ""},
        {{"Site", "--skip-identical", "x.png"},
         AcceptedOptions::batchOptions,
         "--skip-identical is not an option of this command; see 'brevand-cli run --help'"},
        {{"Name", "--yes"},
         AcceptedOptions::workflowOptions,
         "--yes is not an option of this command; see 'brevand-cli add --help'"},
        {{"--bogus"},
         AcceptedOptions::batchOptions,
         "unknown option --bogus; see 'brevand-cli run --help'"},
        {{"Site", "--dry-run", "--json", "x.png"}, AcceptedOptions::batchOptions, ""},
        {{"Name", "--dry-run"},
         AcceptedOptions::workflowOptions,
         "--dry-run is not an option of this command; see 'brevand-cli add --help'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        const ParseResult result = parseWorkflowArguments(c.arguments, c.accepted);
        // A result has parsed arguments or an error text, not both and not neither, so an empty
        // expected error also says that the parse succeeded.
        EXPECT_EQ(result.parsed.has_value(), c.error.empty());
        EXPECT_EQ(result.error, c.error);
    }
}

TEST(WorkflowArguments, Errors) {
    // An option that needs a value does not take a following option, or "--", as that value:
    // "--backup-name --zip" is an error and not a folder called "--zip". An empty string does
    // count as a value, and is then refused by the rule for folder names or patterns. Policy names
    // are matched by case, so "Trash" is unknown though "trash" is listed.
    const struct {
        std::vector<std::string> arguments;
        std::string error;
    } cases[] = {
        {{"--bogus"}, "unknown option --bogus; see 'brevand-cli replace --help'"},
        {{"--search"}, "--search needs a value"},
        {{"--policy", "Trash"},
         "unknown policy \"Trash\" (use ignore, trash, delete or subfolder)"},
        {{"--backup-name", "../../escaped", "x"},
         "--backup-name needs a single folder name, not \"../../escaped\" (it holds \"/\")"},
        {{"--subfolder", "../../usedout", "x"},
         "--subfolder needs a single folder name, not \"../../usedout\" (it holds \"/\")"},
        {{"--backup-name", "..", "x"},
         "--backup-name needs a single folder name, not \"..\" (\"..\" is the folder above)"},
        {{"--subfolder", ".", "x"},
         "--subfolder needs a single folder name, not \".\" (\".\" is the folder itself)"},
        {{"--subfolder", "", "x"},
         "--subfolder needs a single folder name, not \"\" (it is empty)"},
        {{"--backup-name", "--zip", "x"}, "--backup-name needs a value before --zip"},
        {{"--search", "--", "x"}, "--search needs a value before --"},
        {{"--exclude", "a[b", "x"}, "--exclude cannot use \"a[b\": its \"[\" has no closing \"]\""},
        {{"--exclude", "", "x"}, "--exclude cannot use \"\": it is empty"},
        {{"--exclude", "build/", "x"},
         "--exclude cannot use \"build/\": it ends with \"/\": name the folder without it"},
    };
    for (const auto& c : cases) {
        // With all options accepted, no case can fail for belonging to another command, and the
        // hint for an unknown option names replace.
        const ParseResult result = parseWorkflowArguments(c.arguments, AcceptedOptions::all);
        EXPECT_FALSE(result.parsed);
        EXPECT_EQ(result.error, c.error);
    }
}

// --exclude is repeatable; a pattern the workflow has already is not added twice.
TEST(WorkflowArguments, ExcludePatternsAddUpInOrder) {
    const ParseResult result = parseWorkflowArguments(
        {"--exclude", "node_modules", "x", "--exclude", "*.bak", "--exclude", "build/*"},
        AcceptedOptions::all);
    ASSERT_TRUE(result.parsed) << result.error;
    // The parser keeps the patterns in the order given, even with a path between them. It knows
    // nothing of the workflow, so "*.bak" is still here; leaving out what the workflow already has
    // is up to applyTo.
    EXPECT_EQ(result.parsed->options.excludePatterns,
              (std::vector<std::string>{"node_modules", "*.bak", "build/*"}));
    BRVWorkflow workflow("Site");
    // Shares "*.bak" with the options. The workflow's own patterns stay first and in their order,
    // then the new ones follow: two of its own and three given make four, not five.
    workflow.preferences.excludePatterns = {"*.bak", ".git"};
    result.parsed->options.applyTo(workflow);
    EXPECT_EQ(workflow.preferences.excludePatterns,
              (std::vector<std::string>{"*.bak", ".git", "node_modules", "build/*"}));
}

// Options set by hand, past the parser, still never give the workflow a folder name that leads
// out of its folder: it keeps its own.
TEST(WorkflowArguments, AFolderNameThatLeadsOutIsNeverApplied) {
    BRVWorkflow workflow("w");
    workflow.preferences.backupFolderName = "Old";
    workflow.preferences.usedFileSubfolder = "Done";
    // Covers a way up, the folder above, the folder itself, no name and an absolute path. The
    // empty name matters too: it must be passed over, not clear the name the workflow has.
    for (const char* name : {"../../escaped", "..", ".", "", "/tmp/out"}) {
        SCOPED_TRACE(name);
        // New options for each name, but the same workflow throughout, so "Old" and "Done" have to
        // outlast every one of them.
        WorkflowOptions options;
        options.backupName = name;
        options.subfolder = name;
        options.applyTo(workflow);
        EXPECT_EQ(workflow.preferences.backupFolderName, "Old");
        EXPECT_EQ(workflow.preferences.usedFileSubfolder, "Done");
    }
    // The other half of the check: without it, an applyTo that never wrote these two fields would
    // pass the loop above.
    WorkflowOptions sound;
    sound.backupName = "Saved";
    sound.subfolder = "Used";
    sound.applyTo(workflow);
    EXPECT_EQ(workflow.preferences.backupFolderName, "Saved");
    EXPECT_EQ(workflow.preferences.usedFileSubfolder, "Used");
}

TEST(WorkflowArguments, KeepBackupsNamesARule) {
    using Rule = BackupRetention::Rule;
    // A bare number counts batches and a number with "d" counts days, so "10" is the last 10
    // batches and "30d" is 30 days. Zero is refused and does not mean keeping none. A sign, a unit
    // without a number, another unit and an empty text give no rule either.
    const struct {
        const char* text;
        std::optional<BackupRetention> retention;
    } cases[] = {
        {"forever", BackupRetention{Rule::allBatches}},
        {"10", BackupRetention{Rule::lastBatches, 10}},
        {"30d", BackupRetention{Rule::days, 30}},
        {"0", std::nullopt},
        {"-3", std::nullopt},
        {"+3", std::nullopt},
        {"d", std::nullopt},
        {"3w", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(retentionNamed(c.text), c.retention) << c.text;
    }
    // The same rule by way of the command line: "5" has to pass through the parser and applyTo and
    // arrive in the preferences as the last 5 batches.
    const ParseResult result =
        parseWorkflowArguments({"--keep-backups", "5", "x"}, AcceptedOptions::all);
    ASSERT_TRUE(result.parsed) << result.error;
    BRVWorkflow workflow("w");
    result.parsed->options.applyTo(workflow);
    EXPECT_EQ(workflow.preferences.keepBackups, (BackupRetention{Rule::lastBatches, 5}));
}

// -i asks about each file of a batch that replaces: not of a dry run, nor with the paths on the
// standard input it reads its answers from; only replace takes it.
TEST(WorkflowArguments, InteractiveGoesWithABatchThatReplaces) {
    // Short options can be joined: "-in" is -i with the short form of --dry-run, and fails just as
    // the two would apart. --files-from clashes only when its value is "-", for standard input; a
    // list in a named file leaves that free for the answers. A clash is reported with the long
    // names, but an option the command does not take is reported as it was typed, "-i".
    const struct {
        std::vector<std::string> arguments;
        AcceptedOptions accepted;
        std::string error;  // empty: accepted, asking about each match
    } cases[] = {
        {{"-i", "x.png"}, AcceptedOptions::all, ""},
        {{"--interactive", "--json", "--files-from", "list.txt"}, AcceptedOptions::all, ""},
        {{"-iq", "x.png"}, AcceptedOptions::all, ""},
        {{"-in", "x.png"},
         AcceptedOptions::all,
         "--interactive and --dry-run do not go together (a dry run changes nothing, so it asks "
         "nothing)"},
        {{"-i", "--files-from", "-"},
         AcceptedOptions::all,
         "--interactive reads its answers from standard input, so --files-from cannot read it "
         "(give the list as a file)"},
        {{"Site", "-i", "x.png"},
         AcceptedOptions::batchOptions,
         "-i is not an option of this command; see 'brevand-cli run --help'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        const ParseResult result = parseWorkflowArguments(c.arguments, c.accepted);
        EXPECT_EQ(result.error, c.error);
        // Only an accepted command line has parsed arguments to look into; for the others the
        // message is the whole result.
        if (c.error.empty()) {
            ASSERT_TRUE(result.parsed);
            EXPECT_EQ(result.parsed->asking, MatchAsking::eachMatch);
        }
    }
    // Without -i the parser must say never, so that asking is something the user has to request.
    EXPECT_EQ(parseWorkflowArguments({"x.png"}, AcceptedOptions::all).parsed->asking,
              MatchAsking::never);
}

}  // namespace
