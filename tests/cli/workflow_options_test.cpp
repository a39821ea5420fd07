#include "cli/workflow_options.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

TEST(WorkflowArguments, OptionsInAnyOrderAmongPaths) {
    const ParseResult result = parseWorkflowArguments(
        {"a.png", "--search", "/s",        "--no-backup", "--zip",    "--backup-name",
         "Old",   "--policy", "subfolder", "--subfolder", "Done",     "--dest",
         "/d1",   "b.png",    "--dest",    "/d2",         "--hidden", "--replace-read-only",
         "--",    "--literal"});
    ASSERT_TRUE(result.parsed) << result.error;
    const ParsedArguments& parsed = *result.parsed;
    EXPECT_EQ(parsed.words, (std::vector<std::string>{"a.png", "b.png", "--literal"}));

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
    ASSERT_EQ(workflow.destFolderList.size(), 2u);
    EXPECT_EQ(workflow.destFolderList[1].destinationFolderUrl->path(), "/d2");
}

TEST(WorkflowArguments, DefaultsAreThoseOfANewWorkflow) {
    const ParseResult result = parseWorkflowArguments({"x"});
    ASSERT_TRUE(result.parsed);
    BRVWorkflow workflow("w");
    const BRVWorkflow::Preferences before = workflow.preferences;
    result.parsed->options.applyTo(workflow);
    EXPECT_EQ(workflow.preferences, before);
}

TEST(WorkflowArguments, Errors) {
    const struct {
        std::vector<std::string> arguments;
        std::string error;
    } cases[] = {
        {{"--bogus"}, "unknown option --bogus"},
        {{"--search"}, "--search needs a value"},
        {{"--policy", "Trash"},
         "unknown policy \"Trash\" (use ignore, trash, delete or subfolder)"},
    };
    for (const auto& c : cases) {
        const ParseResult result = parseWorkflowArguments(c.arguments);
        EXPECT_FALSE(result.parsed);
        EXPECT_EQ(result.error, c.error);
    }
}

}  // namespace
