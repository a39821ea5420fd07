// brevand-cli replace --interactive on a real terminal: script(1) gives it one, and the answers
// are typed into it.
#include "cli/replace_command.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <QStandardPaths>

#include <gtest/gtest.h>

#include "cli_shell.h"
#include "journal/journal_folder.h"

namespace {

class InteractiveReplaceTest : public clitest::CliShellTest {
  protected:
    void SetUp() override {
        if (QStandardPaths::findExecutable("script").isEmpty()) {
            GTEST_SKIP() << "script(1) of util-linux is not installed, so no terminal can be given";
        }
        for (const char* folder : {"a", "b", "c", "d"}) {
            tree.write(std::string("s/") + folder + "/x.png", "old");
        }
        tree.write("drop/x.png", "new!");
    }

    // replace --interactive with `options` on drop/x.png, in a terminal of script(1) into which
    // `answers` are typed.
    clitest::ShellResult replaceOnTerminal(const std::string& answers, const std::string& options) {
        return shell("printf '" + answers + "' | CLI=\"$0\" script -q -e -c '\"$CLI\" replace " +
                     options + " --search s drop/x.png' /dev/null");
    }

    // The files asked about, in the order they were asked.
    static std::vector<std::string> askedAbout(const std::string& printed) {
        std::vector<std::string> asked;
        const std::string question = "Replace ";
        for (std::size_t at = printed.find(question); at != std::string::npos;
             at = printed.find(question, at + 1)) {
            const std::size_t end = printed.find("? [y,n,a,q] ", at);
            if (end == std::string::npos) {
                break;
            }
            asked.push_back(printed.substr(at + question.size(), end - at - question.size()));
        }
        return asked;
    }
};

// y replaces the first file asked about, n leaves the second, a replaces the third and the one
// after it without asking: one batch, in which the file left has no backup.
TEST_F(InteractiveReplaceTest, YesNoAndAllChooseTheFilesReplaced) {
    const clitest::ShellResult result = replaceOnTerminal("y\\nn\\na\\n", "-i");
    EXPECT_EQ(result.status, 0) << result.out << result.err;
    const std::vector<std::string> asked = askedAbout(result.out);
    ASSERT_EQ(asked.size(), 3u) << result.out;
    std::vector<std::string> every;
    for (const char* folder : {"a", "b", "c", "d"}) {
        every.push_back(tree.path(std::string("s/") + folder + "/x.png"));
    }
    for (const std::string& file : asked) {
        EXPECT_NE(std::ranges::find(every, file), every.end()) << file;
    }
    const std::vector<BatchRecord> records =
        readBatchRecords(tree.path("home/.local/share/brevand/journal"));
    ASSERT_EQ(records.size(), 1u);
    const std::string backup = records.front().header.backupFolder;
    for (const std::string& file : every) {
        const bool left = file == asked[1];
        EXPECT_EQ(tree.read(file.substr(tree.path().size() + 1)), left ? "old" : "new!") << file;
        EXPECT_EQ(std::filesystem::exists(backup + "/" + file.substr(tree.path("s").size() + 1)),
                  !left)
            << file;
    }
    EXPECT_NE(result.out.find("replaced 3 files (9 bytes) for 1 dropped files, 1 file not chosen"),
              std::string::npos)
        << result.out;
    EXPECT_EQ(records.front().header.notChosen, 1);
    EXPECT_NE(shell("\"$0\" history").out.find("replaced 3 files (9 bytes), 1 file not chosen"),
              std::string::npos);
}

// q leaves the file asked about and all the rest, the ones answered y being still replaced;
// with no y at all nothing is replaced, and nothing is backed up.
TEST_F(InteractiveReplaceTest, QuitLeavesTheRest) {
    const clitest::ShellResult result = replaceOnTerminal("q\\n", "--interactive --no-backup");
    EXPECT_EQ(result.status, 0) << result.out << result.err;
    EXPECT_EQ(askedAbout(result.out).size(), 1u) << result.out;
    for (const char* folder : {"a", "b", "c", "d"}) {
        EXPECT_EQ(tree.read(std::string("s/") + folder + "/x.png"), "old") << folder;
    }
    EXPECT_NE(result.out.find("replaced 0 files (0 bytes) for 1 dropped files, 4 files not chosen"),
              std::string::npos)
        << result.out;
}

// Files already up to date are left without a question, a name in another case is asked about
// while case is ignored, and the closing line tells each file once.
TEST_F(InteractiveReplaceTest, FilesUpToDateAreNotAskedAbout) {
    tree.write("s/b/x.png", "new!");
    tree.write("s/d/x.png", "new!");
    tree.write("s/e/X.PNG", "old");
    const clitest::ShellResult result =
        replaceOnTerminal("y\\nn\\na\\n", "-i --skip-identical --ignore-case");
    EXPECT_EQ(result.status, 0) << result.out << result.err;
    std::vector<std::string> asked = askedAbout(result.out);
    ASSERT_EQ(asked.size(), 3u) << result.out;
    const std::string left = asked[1];
    std::ranges::sort(asked);
    EXPECT_EQ(asked, (std::vector<std::string>{tree.path("s/a/x.png"), tree.path("s/c/x.png"),
                                               tree.path("s/e/X.PNG")}));
    for (const std::string& file : asked) {
        EXPECT_EQ(tree.read(file.substr(tree.path().size() + 1)), file == left ? "old" : "new!")
            << file;
    }
    EXPECT_NE(result.out.find("replaced 2 files (6 bytes) for 1 dropped files, 2 already up to "
                              "date, 1 file not chosen"),
              std::string::npos)
        << result.out;
}

// Without a terminal to ask on, it refuses at once and changes nothing, keeping no record.
TEST_F(InteractiveReplaceTest, WithoutATerminalItRefusesAtOnce) {
    const clitest::ShellResult result =
        shell("printf 'a\\n' | \"$0\" replace -i --search s drop/x.png");
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err,
              "brevand-cli replace: --interactive asks on a terminal, and standard input is not "
              "one\n");
    EXPECT_EQ(result.out, "");
    for (const char* folder : {"a", "b", "c", "d"}) {
        EXPECT_EQ(tree.read(std::string("s/") + folder + "/x.png"), "old") << folder;
    }
    EXPECT_FALSE(tree.exists("home/.local/share/brevand/journal"));
}

}  // namespace
