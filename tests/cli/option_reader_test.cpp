#include "cli/internal/option_reader.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// What a command made of its arguments, as comparable text: the error, or the workflow the
// options give and the words left.
std::string readAs(OptionsOf command, const std::vector<std::string>& arguments) {
    const CommandArgumentsResult result = readCommandArguments(arguments, command);
    if (!result.read) {
        return "error: " + result.error;
    }
    BRVWorkflow workflow("w");
    workflow.id = "id";
    workflow.creationDate = workflow.lastUseDate = QDateTime();
    result.read->edit.options.applyTo(workflow);
    for (BRVDestFolder& destination : workflow.destFolderList) {
        destination.id = "destination";
    }
    std::string words;
    for (const std::string& word : result.read->words) {
        words += " [" + word + "]";
    }
    return workflow.toJson().toText() + words;
}

// add, edit and replace read every workflow option the same way, whatever follows it: an option
// where its value belongs is refused by all of them, not taken as the value by one and read as an
// option by another.
TEST(OptionReader, EveryCommandReadsTheSameOptionsTheSameWay) {
    const struct {
        std::vector<std::string> arguments;
        std::string error;  // empty: read
    } cases[] = {
        {{"W", "--backup-name", "--zip"}, "--backup-name needs a value before --zip"},
        {{"W", "--backup-name", "--no-backup"}, "--backup-name needs a value before --no-backup"},
        {{"W", "--search", "--hidden", "s"}, "--search needs a value before --hidden"},
        {{"W", "--dest", "--", "d"}, "--dest needs a value before --"},
        {{"W", "--subfolder", "--frobnicate"}, "--subfolder needs a value before --frobnicate"},
        {{"W", "--policy"}, "--policy needs a value"},
        {{"W", "--zip", "--backup-name", "Old", "--dest", "d", "--", "--zip"}, ""},
        {{"--hidden", "W", "--keep-backups", "3", "--replace-read-only", "-x"}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        const std::string added = readAs(OptionsOf::add, c.arguments);
        EXPECT_EQ(added.starts_with("error: "), !c.error.empty()) << added;
        if (!c.error.empty()) {
            EXPECT_EQ(added, "error: " + c.error);
        }
        EXPECT_EQ(readAs(OptionsOf::edit, c.arguments), added);
        EXPECT_EQ(readAs(OptionsOf::replace, c.arguments), added);
    }
}

// Edit's own options and the batch options follow the same rule.
TEST(OptionReader, NoValueIsAnOption) {
    const struct {
        OptionsOf command;
        std::vector<std::string> arguments;
        std::string error;
    } cases[] = {
        {OptionsOf::edit, {"W", "--name", "--backup"}, "--name needs a value before --backup"},
        {OptionsOf::edit, {"W", "--search", "--create"}, "--search needs a value before --create"},
        {OptionsOf::edit,
         {"W", "--watch", "--watch-off"},
         "--watch needs a value before --watch-off"},
        {OptionsOf::edit, {"W", "--description", "--"}, "--description needs a value before --"},
        {OptionsOf::edit,
         {"W", "--dest-add", "--no-zip"},
         "--dest-add needs a value before --no-zip"},
        {OptionsOf::replace, {"--search", "--yes", "x"}, "--search needs a value before --yes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        const CommandArgumentsResult result = readCommandArguments(c.arguments, c.command);
        EXPECT_FALSE(result.read);
        EXPECT_EQ(result.error, c.error);
    }
}

TEST(OptionReader, EachCommandTakesItsOwnOptions) {
    const struct {
        OptionsOf command;
        std::string option;
        bool taken;
    } cases[] = {
        {OptionsOf::add, "--zip", true},        {OptionsOf::add, "--no-zip", false},
        {OptionsOf::add, "--yes", false},       {OptionsOf::add, "--create", false},
        {OptionsOf::edit, "--zip", true},       {OptionsOf::edit, "--no-zip", true},
        {OptionsOf::edit, "--dry-run", false},  {OptionsOf::replace, "--hidden", true},
        {OptionsOf::replace, "--json", true},   {OptionsOf::replace, "--backup", false},
        {OptionsOf::run, "--yes", true},        {OptionsOf::run, "--zip", false},
        {OptionsOf::run, "--watch-off", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.option);
        const CommandArgumentsResult result = readCommandArguments({"W", c.option}, c.command);
        EXPECT_EQ(result.read.has_value(), c.taken);
        EXPECT_EQ(result.error, c.taken ? "" : c.option + " is not an option of this command");
    }
    EXPECT_EQ(readCommandArguments({"--frobnicate"}, OptionsOf::run).error,
              "unknown option --frobnicate");
}

// A switch given twice the same way is taken; given with its opposite it is refused.
TEST(OptionReader, AnOptionAndItsOppositeContradict) {
    const CommandArgumentsResult twice =
        readCommandArguments({"W", "--zip", "--zip"}, OptionsOf::edit);
    ASSERT_TRUE(twice.read) << twice.error;
    EXPECT_EQ(twice.read->edit.options.zip, true);
    for (const auto& [first, second] :
         {std::pair{"--zip", "--no-zip"}, std::pair{"--backup", "--no-backup"},
          std::pair{"--no-hidden", "--hidden"},
          std::pair{"--replace-read-only", "--no-replace-read-only"}}) {
        SCOPED_TRACE(first);
        EXPECT_EQ(readCommandArguments({"W", first, second}, OptionsOf::edit).error,
                  "an option and its opposite are both given");
    }
}

}  // namespace
