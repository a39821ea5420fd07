/*
 * Checks the help texts from two sides. The plain tests call commandUsage, programUsage and
 * optionWords directly and pin their wording; the fixture tests run the program through a shell
 * and pin which text comes out, on which stream and with which status. The shell tests take the
 * directly built usage as their expected output, so a change of wording has to be made in the
 * plain tests, while the error lines are spelled out in full here.
 */
#include "cli/command_help.h"

#include <string>

#include <gtest/gtest.h>

#include "cli_shell.h"

namespace {

using clitest::ShellResult;

// A command's usage is its synopsis, what it does and each option it takes, from the table.
TEST(CommandHelp, UsageOfACommand) {
    // Compared whole, so order, wrapping and columns count too. The entry for -- appears because
    // show takes a word that is not an option; watch, which takes none, has no such entry.
    EXPECT_EQ(commandUsage(OptionsOf::show),
              "Usage: brevand-cli show WORKFLOW [--json]\n"
              "Every setting of a stored workflow (a name or an id).\n"
              "\n"
              "Options:\n"
              "      --json                the workflow as it is stored, in JSON\n"
              "  -h, --help                print this usage\n"
              "  --                        ends the options: every word after it is a NAME or\n"
              "                            PATH (a value never begins with --: write ./--x for\n"
              "                            a path so named)\n");
    EXPECT_EQ(commandUsage(OptionsOf::watch),
              "Usage: brevand-cli watch\n"
              "Keeps every active watch folder of the stored workflows working until Ctrl-C.\n"
              "\n"
              "Options:\n"
              "  -h, --help                print this usage\n");
    const std::string run = commandUsage(OptionsOf::run);
    // Descriptions start at column 28, and a wrapped one continues there: two spaces, the 13
    // characters of "-n, --dry-run" and 13 spaces of padding.
    EXPECT_NE(run.find("\n  -n, --dry-run             print every action the batch would take "
                       "and change\n                            nothing\n"),
              std::string::npos)
        << run;
    EXPECT_NE(run.find("\n      --files-from FILE     "), std::string::npos) << run;
    EXPECT_EQ(run.find("--search"), std::string::npos) << run;
}

// The program's usage names every command and the options of replace and edit, each once.
TEST(CommandHelp, UsageOfTheProgram) {
    const std::string usage = programUsage();
    for (const OptionsOf command : everyCommand()) {
        EXPECT_NE(usage.find("\n  brevand-cli " + std::string(commandName(command))),
                  std::string::npos)
            << commandName(command);
    }
    // The space or line end after each name keeps a longer option from matching. --watch-interval
    // SECONDS ends its line because it reaches column 30, past the 28 where descriptions start.
    for (const char* option : {"\n  -y, --yes ", "\n      --replace-read-only ",
                               "\n      --watch-interval SECONDS\n", "\n  -0, --null "}) {
        const std::size_t found = usage.find(option);
        EXPECT_NE(found, std::string::npos) << option;
        // Searches on from one past the first hit. If there was none, npos + 1 wraps to 0 and the
        // whole text is searched again, so only the expectation above fails.
        EXPECT_EQ(usage.find(option, found + 1), std::string::npos) << option;
    }
}

// One word a line, long names before short ones, with --help and -h included; --last has no short
// form and so adds one word only.
TEST(CommandHelp, OptionWordsForTheCompletion) {
    EXPECT_EQ(optionWords(OptionsOf::show), "--json\n--help\n-h\n");
    EXPECT_EQ(optionWords(OptionsOf::undo), "--last\n--help\n-h\n");
    EXPECT_EQ(optionWords(OptionsOf::remove), "--yes\n--help\n-y\n-h\n");
}

// The command line: a command's usage on standard output with status 0, however it is asked
// for; an unknown command or option one line on standard error with status 2.
using CommandHelpProgram = clitest::CliShellTest;

TEST_F(CommandHelpProgram, EachWayOfAskingPrintsTheCommandsUsage) {
    const std::string usage = commandUsage(OptionsOf::replace);
    // --help wins even after an unknown option, which without it is an error (see
    // AMistakeIsOneLine), and it may also stand before the command.
    for (const char* script :
         {"\"$0\" replace --help", "\"$0\" replace -h", "\"$0\" help replace",
          "\"$0\" replace --search=s --frobnicate x --help", "\"$0\" --help replace"}) {
        SCOPED_TRACE(script);
        const ShellResult result = shell(script);
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.out, usage);
        EXPECT_EQ(result.err, "");
    }
    const ShellResult program = shell("\"$0\" help");
    EXPECT_EQ(program.status, 0);
    EXPECT_EQ(program.out, programUsage());
    EXPECT_EQ(shell("\"$0\" __options history").out, "--json\n--help\n-h\n");
}

TEST_F(CommandHelpProgram, AMistakeIsOneLine) {
    // --help does not rescue an unknown command. The escape byte made by printf must come back as
    // the text \x1b, so that a mistyped word cannot steer the terminal. An option known to another
    // command gets a different message from one known to none, and conflicts name the long form:
    // -v is told as --verbose, -0 as --null.
    const struct {
        const char* script;
        std::string error;
    } cases[] = {
        {"\"$0\" frobnicate --help",
         "brevand-cli: unknown command \"frobnicate\"; see 'brevand-cli --help'\n"},
        {"\"$0\" \"$(printf 'bad\\033[2J')\"",
         "brevand-cli: unknown command \"bad\\x1b[2J\"; see 'brevand-cli --help'\n"},
        {"\"$0\" help frobnicate",
         "brevand-cli help: give one COMMAND; see 'brevand-cli --help'\n"},
        {"\"$0\" replace --search=. --frobnicate x",
         "brevand-cli replace: unknown option --frobnicate; see 'brevand-cli replace --help'\n"},
        {"\"$0\" list --zip",
         "brevand-cli list: --zip is not an option of this command; see 'brevand-cli list "
         "--help'\n"},
        {"\"$0\" history -q",
         "brevand-cli history: -q is not an option of this command; see 'brevand-cli history "
         "--help'\n"},
        {"\"$0\" replace --search=. --json -v x",
         "brevand-cli replace: --verbose and --json do not go together (--json prints the result "
         "alone)\n"},
        {"\"$0\" run Site -0 x", "brevand-cli run: --null needs --files-from FILE\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        const ShellResult result = shell(c.script);
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, c.error);
    }
}

// replace tells -i and its answers; run, which does not take it, does not.
TEST(CommandHelp, ReplaceTellsTheInteractiveAnswers) {
    const std::string replace = commandUsage(OptionsOf::replace);
    EXPECT_NE(replace.find("\n  -i, --interactive         ask on the terminal about each file "
                           "before anything\n"),
              std::string::npos)
        << replace;
    EXPECT_NE(replace.find("y replaces it, n"), std::string::npos) << replace;
    EXPECT_EQ(commandUsage(OptionsOf::run).find("--interactive"), std::string::npos);
    // The line ends on both sides make this a whole word of the list, not part of a longer one.
    EXPECT_NE(optionWords(OptionsOf::replace).find("\n--interactive\n"), std::string::npos);
}

}  // namespace
