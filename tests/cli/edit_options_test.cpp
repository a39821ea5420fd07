/*
 * Tests how the words given to the edit command become changes to a workflow. parseEditArguments
 * returns either an edit or an error text; the tests apply the edit to a workflow whose starting
 * values they know and compare the fields afterwards. Refused input is checked by its full message
 * instead. The last test gives the same words to parseWorkflowArguments as well and requires both
 * parsers to agree, on the error or on the JSON of the resulting workflow.
 */
#include "cli/edit_options.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

TEST(EditArguments, EveryOptionChangesItsField) {
    // The workflow's own name may stand among the options: --name takes "Web" as its value, so
    // "Site" is the one word left over and names the workflow to edit.
    const EditParseResult result = parseEditArguments({"--name",      "Web",
                                                       "Site",        "--color",
                                                       "#112233",     "--description",
                                                       "Pictures",    "--favourite",
                                                       "on",          "--hidden-in-list",
                                                       "on",          "--no-zip",
                                                       "--backup",    "--dest-remove",
                                                       "/d1",         "--dest-add",
                                                       "/d3",         "--dest",
                                                       "/d4",         "--watch",
                                                       "/in",         "--watch-interval",
                                                       "2.5",         "--watch-settle",
                                                       "0",           "--watch-subfolders",
                                                       "on",          "--watch-hidden",
                                                       "on",          "--watch-extensions",
                                                       "png, .JPG,,", "--watch-name-contains",
                                                       "shot",        "--search",
                                                       "/s2",         "--policy",
                                                       "trash"});
    ASSERT_TRUE(result.edit) << result.error;
    EXPECT_EQ(result.workflow, "Site");

    BRVWorkflow workflow("Site");
    // Both flags start opposite to what --backup and --no-zip ask for, so an option that did
    // nothing would be noticed.
    workflow.preferences.backupOriginalFiles = false;
    workflow.preferences.zipBackup = true;
    for (const char* path : {"/d1", "/d2"}) {
        workflow.destFolderList.push_back({.destinationFolderUrl = corvella::url(path)});
    }
    result.edit->applyTo(workflow);
    EXPECT_EQ(workflow.name, "Web");
    // The option takes six digits without an alpha part; the stored colour is opaque, which toHex
    // writes as the final FF.
    EXPECT_EQ(workflow.color.toHex(), "#112233FF");
    EXPECT_EQ(workflow.description, "Pictures");
    EXPECT_TRUE(workflow.favorite);
    EXPECT_TRUE(workflow.hidden);
    EXPECT_EQ(workflow.searchFolder, "/s2");
    EXPECT_TRUE(workflow.preferences.backupOriginalFiles);
    EXPECT_FALSE(workflow.preferences.zipBackup);
    EXPECT_EQ(workflow.preferences.usedFilePolicy, BRVWorkflow::UsedFilePolicy::moveToThrash);
    std::vector<std::string> destinations;
    for (const BRVDestFolder& destination : workflow.destFolderList) {
        destinations.push_back(destination.destinationFolderUrl->path());
    }
    // Starting from /d1 and /d2, --dest-remove takes out /d1 and leaves /d2 in place, then
    // --dest-add and --dest both append, in the order given. Neither of the two replaces the list.
    EXPECT_EQ(destinations, (std::vector<std::string>{"/d2", "/d3", "/d4"}));
    const corvella::KZWatchFolder::Setup& watch = workflow.watchFolder;
    EXPECT_EQ(watch.url->path(), "/in");
    // No separate switch was given: --watch with a folder sets the folder and also turns watching
    // on.
    EXPECT_TRUE(watch.active);
    EXPECT_EQ(watch.pollingInterval, 2.5);
    // Zero is a valid number of seconds, the lower end of the accepted range, and must not be
    // mistaken for a value that was not given.
    EXPECT_EQ(watch.modificationDateInterval, 0);
    EXPECT_TRUE(watch.searchInSubfolders);
    EXPECT_TRUE(watch.searchInHiddenFolders);
    // The list "png, .JPG,," is split at the commas; the blank and the leading dot are dropped,
    // empty pieces vanish, and the letter case is kept.
    EXPECT_EQ(watch.conditions.extensions, (std::vector<std::string>{"png", "JPG"}));
    EXPECT_EQ(watch.conditions.nameContains, "shot");
}

// Nothing given changes nothing; --watch-off switches the watch folder off and keeps its folder.
// Patterns are removed first, then added: "--exclude-remove X --exclude X" keeps X, at the end.
TEST(EditArguments, ExcludePatternsAreRemovedThenAdded) {
    // The order on the command line does not matter between the two kinds. Removing *.bak and .git
    // leaves node_modules, then tmp and .git are appended, although the removal of .git is the
    // last option given. The old .git at the front is gone, so the pattern appears once, at the
    // end. Removing "absent", which the list does not hold, is no error.
    const EditParseResult result = parseEditArguments(
        {"Site", "--exclude-remove", "*.bak", "--exclude-add", "tmp", "--exclude", ".git",
         "--exclude-remove", "absent", "--exclude-remove", ".git"});
    ASSERT_TRUE(result.edit) << result.error;
    BRVWorkflow workflow("Site");
    workflow.preferences.excludePatterns = {".git", "*.bak", "node_modules"};
    result.edit->applyTo(workflow);
    EXPECT_EQ(workflow.preferences.excludePatterns,
              (std::vector<std::string>{"node_modules", "tmp", ".git"}));
}

// --ignore-case turns "Ignore case in names" on, --no-ignore-case off; neither leaves it.
TEST(EditArguments, IgnoreCaseIsTurnedOnAndOff) {
    // Both stored states run against all three argument lists, six runs in all. The third list
    // holds an unrelated option, so its expected value is the stored one; the other two must win
    // over either state, also when the flag already has the wanted value.
    for (const bool stored : {false, true}) {
        for (const auto& [arguments, expected] :
             {std::pair{std::vector<std::string>{"Site", "--ignore-case"}, true},
              std::pair{std::vector<std::string>{"Site", "--no-ignore-case"}, false},
              std::pair{std::vector<std::string>{"Site", "--zip"}, stored}}) {
            SCOPED_TRACE(testing::PrintToString(arguments));
            const EditParseResult result = parseEditArguments(arguments);
            ASSERT_TRUE(result.edit) << result.error;
            BRVWorkflow workflow("Site");
            workflow.preferences.ignoreNameCase = stored;
            result.edit->applyTo(workflow);
            EXPECT_EQ(workflow.preferences.ignoreNameCase, expected);
        }
    }
}

TEST(EditArguments, OnlyWhatIsGivenChanges) {
    BRVWorkflow workflow("Site");
    workflow.watchFolder.url = corvella::url("/in");
    workflow.watchFolder.active = true;
    // Comparing the whole JSON text catches a change in any field that toJson writes, not just in
    // those a test would think to list.
    const std::string before = workflow.toJson().toText();
    // A workflow name with no options is accepted and gives an edit that does nothing, rather than
    // an error.
    const EditParseResult none = parseEditArguments({"Site"});
    ASSERT_TRUE(none.edit) << none.error;
    none.edit->applyTo(workflow);
    EXPECT_EQ(workflow.toJson().toText(), before);

    const EditParseResult off = parseEditArguments({"Site", "--watch-off"});
    ASSERT_TRUE(off.edit) << off.error;
    off.edit->applyTo(workflow);
    EXPECT_FALSE(workflow.watchFolder.active);
    EXPECT_EQ(workflow.watchFolder.url->path(), "/in");
}

// The two match choices are turned on as add turns them on, and off by their "--no-" forms; what
// is not given keeps its state.
TEST(EditArguments, MatchChoicesAreTurnedOnAndOff) {
    // The two flags in a row are the states expected after the edit, not the starting ones.
    const struct {
        std::vector<std::string> arguments;
        bool skipIdentical;
        bool onlyOlder;
    } cases[] = {
        {{"Site", "--skip-identical"}, true, false},
        {{"Site", "--only-older"}, false, true},
        {{"Site", "--skip-identical", "--only-older"}, true, true},
        {{"Site", "--no-skip-identical"}, false, true},
        {{"Site", "--no-only-older"}, true, false},
        {{"Site", "--no-skip-identical", "--no-only-older"}, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        const EditParseResult result = parseEditArguments(c.arguments);
        ASSERT_TRUE(result.edit) << result.error;
        BRVWorkflow workflow("Site");
        // The starting state is the opposite of what the row asks for: both flags start on for a
        // "--no-" row and off otherwise. "--no-skip-identical" alone thus ends as off and on,
        // which shows that the other flag was left alone. A new row needs an option as its second
        // word, and its options must all turn on or all turn off.
        const bool turningOff = c.arguments[1].starts_with("--no-");
        workflow.preferences.skipIdentical = turningOff;
        workflow.preferences.onlyOlder = turningOff;
        result.edit->applyTo(workflow);
        EXPECT_EQ(workflow.preferences.skipIdentical, c.skipIdentical);
        EXPECT_EQ(workflow.preferences.onlyOlder, c.onlyOlder);
    }
}

TEST(EditArguments, BadValuesAreRefusedWithTheReason) {
    // Messages are compared whole, so a change of wording has to be made here too. A known option
    // standing where a value belongs counts as a missing value, and the message names it:
    // "--backup-name --zip" is refused before --zip. A value such as "-5" is still read as a value
    // and fails on its range instead. "--yes" gets a message different from that of the unknown
    // "--frobnicate". No workflow and two workflows give the same error.
    const struct {
        std::vector<std::string> arguments;
        std::string error;
    } cases[] = {
        {{"Site", "--color", "red"}, "--color needs a colour as #RRGGBB, not \"red\""},
        {{"Site", "--watch-interval", "-5"},
         "--watch-interval needs a number of seconds from 0 to 1000000, not \"-5\""},
        {{"Site", "--watch-settle", "soon"},
         "--watch-settle needs a number of seconds from 0 to 1000000, not \"soon\""},
        {{"Site", "--watch-interval", "inf"},
         "--watch-interval needs a number of seconds from 0 to 1000000, not \"inf\""},
        {{"Site", "--favourite", "yes"}, "--favourite needs on or off, not \"yes\""},
        {{"Site", "--name", ""}, "--name needs a name that is not empty"},
        {{"Site", "--name"}, "--name needs a value"},
        {{"Site", "--zip", "--no-zip"}, "an option and its opposite are both given"},
        {{"Site", "--watch", "/in", "--watch-off"}, "give --watch DIR or --watch-off, not both"},
        {{"Site", "--policy", "keep"},
         "unknown policy \"keep\" (use ignore, trash, delete or subfolder)"},
        {{"Site", "--backup-name", "../../escaped"},
         "--backup-name needs a single folder name, not \"../../escaped\" (it holds \"/\")"},
        {{"Site", "--subfolder", ".."},
         "--subfolder needs a single folder name, not \"..\" (\"..\" is the folder above)"},
        {{"Site", "--yes"},
         "--yes is not an option of this command; see 'brevand-cli edit --help'"},
        {{"Site", "--backup-name", "--zip"}, "--backup-name needs a value before --zip"},
        {{"Site", "--backup-name", "--backup"}, "--backup-name needs a value before --backup"},
        {{"Site", "--frobnicate"}, "unknown option --frobnicate; see 'brevand-cli edit --help'"},
        {{"Site", "--exclude-add", "/abs"},
         "--exclude-add cannot use \"/abs\": it begins with \"/\": a pattern with a path is read "
         "inside the search folder"},
        {{}, "give exactly one WORKFLOW (name or id)"},
        {{"Site", "Other"}, "give exactly one WORKFLOW (name or id)"},
    };
    for (const auto& c : cases) {
        const EditParseResult result = parseEditArguments(c.arguments);
        // A refused command line yields no edit at all, not one holding the options that were read
        // before the bad one.
        EXPECT_FALSE(result.edit);
        EXPECT_EQ(result.error, c.error);
    }
}

}  // namespace

// edit reads add's options as add reads them, even where one of edit's own options stands where
// a value belongs: both refuse it alike instead of one taking it as the value.
TEST(EditArguments, AddsOptionsAreReadAsAddReadsThem) {
    // The test does not state which sequences are valid; it only demands the same outcome from
    // both parsers. To cover a new option, add a sequence with it in the place of a value and one
    // where it is used properly.
    const std::vector<std::string> sequences[] = {
        {"--backup-name", "--zip"},        {"--backup-name", "--backup"},
        {"--search", "--create", "/s"},    {"--dest", "--no-zip", "/d"},
        {"--subfolder", "--name", "Web"},  {"--zip", "--backup-name", "Old", "--dest", "/d"},
        {"--policy", "trash", "--hidden"},
    };
    for (const std::vector<std::string>& sequence : sequences) {
        SCOPED_TRACE(testing::PrintToString(sequence));
        std::vector<std::string> arguments = {"Site"};
        arguments.insert(arguments.end(), sequence.begin(), sequence.end());
        const ParseResult added =
            parseWorkflowArguments(arguments, AcceptedOptions::workflowOptions);
        const EditParseResult edited = parseEditArguments(arguments);
        EXPECT_EQ(edited.error, added.error);
        // This has to stop the test on a mismatch: past the check below, both results are
        // dereferenced, and only this equality ensures that the edit exists when the other parse
        // succeeded.
        ASSERT_EQ(edited.edit.has_value(), added.parsed.has_value());
        if (!added.parsed) {
            continue;
        }
        // The other parser leaves the workflow's name among its free words, whereas edit takes it
        // as the workflow to change.
        EXPECT_EQ(added.parsed->words, std::vector<std::string>{"Site"});
        BRVWorkflow byAdd("Site");
        BRVWorkflow byEdit("Site");
        // Identity and dates belong to each workflow object, not to the options, so they are made
        // equal before the JSON texts are compared.
        byEdit.id = byAdd.id;
        byEdit.creationDate = byAdd.creationDate;
        byEdit.lastUseDate = byAdd.lastUseDate;
        added.parsed->options.applyTo(byAdd);
        edited.edit->applyTo(byEdit);
        // Destinations added by the two edits are separate objects with ids of their own; one
        // fixed id leaves only differences that come from the options.
        for (BRVWorkflow* workflow : {&byAdd, &byEdit}) {
            for (BRVDestFolder& destination : workflow->destFolderList) {
                destination.id = "destination";
            }
        }
        EXPECT_EQ(byEdit.toJson().toText(), byAdd.toJson().toText());
    }
}
