/*
 * Each test feeds argument lists to readCommandArguments for one or more commands and checks the
 * outcome, which is either the options and words that were read or the error text. Two helpers
 * flatten that outcome into one string so that a table row can state it: readAs applies the
 * options to a workflow and prints its JSON, while summaryOf lists the fields that were set in an
 * order of its own. The last test walks the option table of every command instead, checking that
 * names and short letters are unique within a command.
 */
#include "cli/internal/option_reader.h"

#include <algorithm>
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
    // The id and the dates are overwritten with constants because the texts of separate calls are
    // compared with each other; a value that differed from one workflow to the next would make
    // equal options look different.
    BRVWorkflow workflow("w");
    workflow.id = "id";
    workflow.creationDate = workflow.lastUseDate = QDateTime();
    result.read->edit.options.applyTo(workflow);
    // The destinations come from the options, so their ids can only be levelled after applyTo has
    // run.
    for (BRVDestFolder& destination : workflow.destFolderList) {
        destination.id = "destination";
    }
    // The brackets keep the limits of each word visible, so that two words never look like one
    // word with a space in it.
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
    // Rows with an error show that whatever begins with "--" is refused as a value, even the bare
    // "--". The last two rows must be read: in the first of them the "--zip" before "--" is an
    // option and the one after it a plain word, and in the second "-x" is let through although it
    // stands among options.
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
        // The result for add is the yardstick. It is checked against the table here, and edit and
        // replace need only equal it below, errors included, so these messages cannot name the
        // command.
        const std::string added = readAs(OptionsOf::add, c.arguments);
        // Success and failure must both match the row: a list that is read where an error is
        // expected fails here, and so does the reverse.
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
    // The options that stand where a value belongs are ones the command itself takes, or the bare
    // "--". Reading one as a value would silently lose a switch: "--name --backup" would name the
    // workflow "--backup" and leave the backup setting alone.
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

// An option that belongs to some other command gets a different message from one that no command
// has. Both point to the help of the command that was typed, so the user lands on the list of
// options that do apply.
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
        // A result that was read must have an empty error, so the two halves of the result never
        // contradict each other.
        EXPECT_EQ(result.error, c.taken ? ""
                                        : c.option +
                                              " is not an option of this command; see "
                                              "'brevand-cli " +
                                              std::string(commandName(c.command)) + " --help'");
    }
    // No command has this name, hence "unknown option" rather than "not an option of this
    // command".
    EXPECT_EQ(readCommandArguments({"--frobnicate"}, OptionsOf::run).error,
              "unknown option --frobnicate; see 'brevand-cli run --help'");
}

// add, edit and replace take --ignore-case and set it; only edit takes it back.
TEST(OptionReader, IgnoreCaseIsAWorkflowSwitch) {
    for (const OptionsOf command : {OptionsOf::add, OptionsOf::edit, OptionsOf::replace}) {
        const CommandArgumentsResult result = readCommandArguments({"W", "--ignore-case"}, command);
        ASSERT_TRUE(result.read) << result.error;
        EXPECT_EQ(result.read->edit.options.ignoreNameCase, true);
        // The comparison covers both sides at once: edit must accept the negative spelling, and
        // add and replace must refuse it.
        EXPECT_EQ(readCommandArguments({"W", "--no-ignore-case"}, command).read.has_value(),
                  command == OptionsOf::edit);
    }
    EXPECT_EQ(readCommandArguments({"W", "--no-ignore-case"}, OptionsOf::edit)
                  .read->edit.options.ignoreNameCase,
              false);
    EXPECT_FALSE(readCommandArguments({"W", "--ignore-case"}, OptionsOf::run).read);
}

// A switch given twice the same way is taken; given with its opposite it is refused.
TEST(OptionReader, AnOptionAndItsOppositeContradict) {
    // Repeating a switch is harmless because both say the same; an option that takes a value is
    // treated more strictly and is refused the second time, as RefusesWithOneLine shows for
    // --output.
    const CommandArgumentsResult twice =
        readCommandArguments({"W", "--zip", "--zip"}, OptionsOf::edit);
    ASSERT_TRUE(twice.read) << twice.error;
    EXPECT_EQ(twice.read->edit.options.zip, true);
    // Some pairs begin with the positive spelling and some with the negative one, so the refusal
    // cannot depend on which comes first.
    for (const auto& [first, second] :
         {std::pair{"--zip", "--no-zip"}, std::pair{"--backup", "--no-backup"},
          std::pair{"--no-hidden", "--hidden"},
          std::pair{"--replace-read-only", "--no-replace-read-only"},
          std::pair{"--skip-identical", "--no-skip-identical"},
          std::pair{"--no-only-older", "--only-older"},
          std::pair{"--ignore-case", "--no-ignore-case"}}) {
        // The expected error is the same for every pair and names no option, so the trace is what
        // tells which pair failed.
        SCOPED_TRACE(first);
        EXPECT_EQ(readCommandArguments({"W", first, second}, OptionsOf::edit).error,
                  "an option and its opposite are both given");
    }
}

// What readCommandArguments made of `arguments` for `command`, as one line: the error, or
// the fields the options set and the words left.
std::string summaryOf(OptionsOf command, const std::vector<std::string>& arguments) {
    const CommandArgumentsResult result = readCommandArguments(arguments, command);
    if (!result.read) {
        return "error: " + result.error;
    }
    const CommandArguments& read = *result.read;
    std::string summary;
    // Puts one space between fields and none before the first, so the expected strings can be
    // compared exactly.
    const auto add = [&summary](const std::string& field) {
        summary += (summary.empty() ? "" : " ") + field;
    };
    if (read.help == HelpRequest::asked) {
        add("help");
    }
    if (read.mode == BatchMode::dryRun) {
        add("dry-run");
    }
    // Two separate fields both print as "yes", since -y is accepted by commands that keep the
    // answer in different places. The summary therefore does not tell which of the two was set.
    if (read.wideSearch == WideSearchConfirmation::given || read.withoutAsking) {
        add("yes");
    }
    if (read.verbosity != Verbosity::normal) {
        add(read.verbosity == Verbosity::quiet ? "quiet" : "verbose");
    }
    if (read.format == OutputFormat::json) {
        add("json");
    }
    if (read.namesOnly) {
        add("names");
    }
    if (read.pathList.file) {
        add("files-from=" + *read.pathList.file);
    }
    if (read.pathList.separator == PathSeparator::null) {
        add("null");
    }
    // These values are optional, and each is printed only when it was given. Their order here
    // decides the expected strings: "--sea /s --dry x" is summed up as "dry-run search=/s [x]",
    // because the mode is added earlier.
    for (const auto& [name, value] :
         {std::pair{"search", read.edit.options.searchFolder},
          std::pair{"backup-name", read.edit.options.backupName}, std::pair{"name", read.edit.name},
          std::pair{"output", read.output}, std::pair{"last", read.lastOf}}) {
        if (value) {
            add(std::string(name) + "=" + *value);
        }
    }
    // The switch has three states: not given prints nothing, while given on or off prints "zip" or
    // "no-zip".
    if (read.edit.options.zip) {
        add(*read.edit.options.zip ? "zip" : "no-zip");
    }
    for (const std::string& word : read.words) {
        add("[" + word + "]");
    }
    return summary;
}

// The customary spellings: "--opt=value" and "--opt value", short options alone and together,
// a long option by a prefix that names only it, words that begin with "-" but are no options.
TEST(OptionReader, ReadsEveryCustomarySpelling) {
    // Some rows mark the limits of a rule. "--backup-name=a=b" is split at the first "=", leaving
    // "a=b" as the value. "-nyv" stands for three switches. "--name -n" takes "-n" as the name, as
    // only a leading "--" bars a value. "-x", "-5" and "-" are words for replace, and "--search"
    // is still read as an option after them.
    const struct {
        OptionsOf command;
        std::vector<std::string> arguments;
        std::string read;
    } cases[] = {
        {OptionsOf::replace, {"--search=/s", "x"}, "search=/s [x]"},
        {OptionsOf::replace, {"--search", "/s", "x"}, "search=/s [x]"},
        {OptionsOf::replace, {"--search=", "x"}, "search=" + absolutePath("") + " [x]"},
        {OptionsOf::replace, {"--backup-name=a=b", "x"}, "backup-name=a=b [x]"},
        {OptionsOf::replace, {"-n", "-y", "-q", "x"}, "dry-run yes quiet [x]"},
        {OptionsOf::run, {"W", "-nyv", "x"}, "dry-run yes verbose [W] [x]"},
        {OptionsOf::run, {"-0", "--files-from", "-", "W"}, "files-from=- null [W]"},
        {OptionsOf::run, {"W", "-0n", "--files-from=list"}, "dry-run files-from=list null [W]"},
        {OptionsOf::replace, {"--sea", "/s", "--dry", "x"}, "dry-run search=/s [x]"},
        {OptionsOf::replace, {"-x", "-5", "-", "--search", "/s"}, "search=/s [-x] [-5] [-]"},
        {OptionsOf::replace, {"x", "--", "-n", "--zip"}, "[x] [-n] [--zip]"},
        {OptionsOf::edit, {"W", "--name", "-n"}, "name=-n [W]"},
        {OptionsOf::edit, {"W", "--zip", "--name=New"}, "name=New zip [W]"},
        {OptionsOf::remove, {"-y", "W"}, "yes [W]"},
        {OptionsOf::list, {"--names"}, "names"},
        {OptionsOf::list, {"--js"}, "json"},
        {OptionsOf::show, {"W", "--json"}, "json [W]"},
        {OptionsOf::history, {"--json", "W"}, "json [W]"},
        {OptionsOf::exportList, {"--output=out.json", "A", "B"}, "output=out.json [A] [B]"},
        {OptionsOf::undo, {"--last", "Site"}, "last=Site"},
        {OptionsOf::undo, {"--last=-x"}, "last=-x"},
        {OptionsOf::importList, {"-x.json"}, "[-x.json]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        // The expected text follows the order of summaryOf, not that of the arguments; a new row
        // has to be written that way.
        EXPECT_EQ(summaryOf(c.command, c.arguments), c.read);
    }
}

// Each refusal is one line that names the option as the table spells it.
TEST(OptionReader, RefusesWithOneLine) {
    // "--sea" is reported as "--search" and "-yn" as "-n", the one letter that remove does not
    // take. A value joined by "=" may not begin with "--" either. "--hid" fits two options of edit
    // and is refused with both listed, whereas "--hidden" written in full is taken, although it
    // also begins "--hidden-in-list".
    const struct {
        OptionsOf command;
        std::vector<std::string> arguments;
        std::string error;
    } cases[] = {
        {OptionsOf::replace, {"--zip=yes", "x"}, "--zip takes no value"},
        {OptionsOf::replace,
         {"--backup-name=--zip", "x"},
         "--backup-name needs a value that does not begin with --, not \"--zip\""},
        {OptionsOf::replace, {"x", "--sea"}, "--search needs a value"},
        {OptionsOf::edit,
         {"W", "--hid"},
         "ambiguous option --hid (--hidden, --hidden-in-list); see 'brevand-cli edit --help'"},
        {OptionsOf::add,
         {"N", "-n"},
         "-n is not an option of this command; see 'brevand-cli add --help'"},
        {OptionsOf::remove,
         {"W", "-yn"},
         "-n is not an option of this command; see 'brevand-cli remove --help'"},
        {OptionsOf::show,
         {"W", "--names"},
         "--names is not an option of this command; see 'brevand-cli show --help'"},
        {OptionsOf::watch,
         {"--frobnicate=1"},
         "unknown option --frobnicate; see 'brevand-cli watch --help'"},
        {OptionsOf::list, {"--json", "--names"}, "give --names or --json, not both"},
        {OptionsOf::list, {"--names", "--json"}, "give --names or --json, not both"},
        {OptionsOf::exportList, {"--output", "a", "--output", "b"}, "--output is given twice"},
        {OptionsOf::run,
         {"W", "--files-from", "a", "--files-from=b"},
         "--files-from is given twice"},
        {OptionsOf::undo, {"--last"}, "--last needs a value"},
        {OptionsOf::undo, {"--last", "--json"}, "--last needs a value before --json"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        // The prefix is added by summaryOf; the table holds the bare message.
        EXPECT_EQ(summaryOf(c.command, c.arguments), "error: " + c.error);
    }
}

// --help (or -h) is seen by every command wherever it stands among the options, even after a
// mistake, and not as a value nor after "--".
TEST(OptionReader, HelpIsSeenByEveryCommand) {
    // Going through everyCommand means that a command added to that list is tested here without a
    // change.
    for (const OptionsOf command : everyCommand()) {
        SCOPED_TRACE(std::string(commandName(command)));
        EXPECT_EQ(summaryOf(command, {"--help"}), "help");
        EXPECT_EQ(summaryOf(command, {"-h"}), "help");
        // The unknown option alone would be an error, yet the abbreviated "--he" after it still
        // wins. Only the start is compared, since summaryOf puts "help" first and other fields or
        // words may follow.
        EXPECT_TRUE(summaryOf(command, {"--frobnicate", "W", "--he"}).starts_with("help"));
    }
    // The h inside a group of short options counts as well, and the n beside it is still read.
    EXPECT_EQ(summaryOf(OptionsOf::run, {"-nh", "W"}), "help dry-run [W]");
    // Here "--help" stands where the value of --name belongs, so it is refused like any other
    // option and is not taken as a call for help.
    EXPECT_EQ(summaryOf(OptionsOf::edit, {"W", "--name", "--help"}),
              "error: --name needs a value before --help");
    EXPECT_EQ(summaryOf(OptionsOf::show, {"--", "--help"}), "[--help]");
}

// The table gives each command each option once, and every command is named by its word.
TEST(OptionReader, EachCommandTakesEachOptionOnce) {
    for (const OptionsOf command : everyCommand()) {
        SCOPED_TRACE(std::string(commandName(command)));
        // commandNamed must undo commandName, or a command could not be reached by the word its
        // own messages print.
        EXPECT_EQ(commandNamed(commandName(command)), command);
        // Both lists start empty for each command, as different commands may share an option; only
        // a repeat within one command is an error.
        std::vector<std::string_view> names;
        std::vector<char> shortNames;
        for (const OptionDescription& option : optionsOf(command)) {
            EXPECT_EQ(std::ranges::count(names, option.name), 0) << option.name;
            names.push_back(option.name);
            // Zero means that the option has no short letter. Without this check the second such
            // option of a command would count as a duplicate.
            if (option.shortName != 0) {
                EXPECT_EQ(std::ranges::count(shortNames, option.shortName), 0) << option.shortName;
                shortNames.push_back(option.shortName);
            }
        }
    }
    EXPECT_EQ(commandNamed("frobnicate"), std::nullopt);
}

}  // namespace
