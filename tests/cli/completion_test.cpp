#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <QProcess>
#include <QStringList>

#include "cli_shell.h"
#include "support/temp_tree.h"

namespace {

// The bash completions of brevand-cli and brevand, asked as bash asks them (COMP_WORDS holds the
// words typed, COMP_CWORD the index of the last), in a tree with a home folder of its own.
class CompletionTest : public ::testing::Test {
  protected:
    struct Result {
        int status = -1;
        std::string out;
    };

    Result run(const QString& program, const QStringList& arguments) {
        QProcess process;
        clitest::runInTestHome(process, tree.path(), tree.mkdir("home"));
        process.start(program, arguments);
        process.waitForFinished(60000);
        return {process.exitCode(), process.readAllStandardOutput().toStdString()};
    }

    Result cli(const QStringList& arguments) { return run(BREVAND_CLI_PATH, arguments); }

    // What `function` of the completion `script` offers for `words` (the program's name first,
    // the last word being completed), one a line.
    std::string offered(const char* script, const char* function, const QStringList& words) {
        return run("/bin/bash", clitest::completionArguments(script, function, words)).out;
    }
    std::string offeredByCli(const QStringList& words) {
        return offered(BREVAND_COMPLETION_PATH, "_brevand_cli",
                       QStringList{BREVAND_CLI_PATH} + words);
    }

    // The batch ids of the history, newest first.
    std::vector<std::string> batchIds() {
        std::vector<std::string> ids;
        const std::string history = cli({"history"}).out;
        for (std::size_t at = 0; at < history.size();) {
            const std::size_t end = history.find('\n', at);
            ids.push_back(history.substr(at, history.find('\t', at) - at));
            at = end == std::string::npos ? history.size() : end + 1;
        }
        return ids;
    }

    testsupport::TempTree tree;
};

// -o filenames makes bash quote the names it inserts and end a folder with a slash.
TEST_F(CompletionTest, BothAreRegisteredForFileNames) {
    const struct {
        const char* script;
        const char* program;
        std::string registered;
    } cases[] = {
        {BREVAND_COMPLETION_PATH, "brevand-cli",
         "complete -o filenames -F _brevand_cli brevand-cli\n"},
        {BREVAND_WINDOW_COMPLETION_PATH, "brevand", "complete -o filenames -F _brevand brevand\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(run("/bin/bash",
                      {"-c", QString("source \"$0\"; complete -p %1").arg(c.program), c.script})
                      .out,
                  c.registered);
    }
}

// A folder or file whose name holds a space is one word, however the part typed is quoted, and
// --opt=VALUE completes its value as --opt VALUE does.
TEST_F(CompletionTest, PathsWithSpacesCompleteWhole) {
    tree.write("my dir/a.png");
    tree.write("my file.png");
    tree.mkdir("other");
    const struct {
        QStringList words;
        std::string offered;
    } cases[] = {
        {{"replace", "--search", "my"}, "my dir\n"},
        {{"replace", "--search", "my\\ d"}, "my dir\n"},
        {{"replace", "--search", "'my d"}, "my dir\n"},
        {{"replace", "--search", "=", "my"}, "my dir\n"},
        {{"replace", "--search", "=", "o"}, "other\n"},
        {{"replace", "--search", "s", "my"}, "my dir\nmy file.png\n"},
        {{"replace", "--search", "s", "my\\ dir/"}, "my dir/a.png\n"},
        {{"run", "Site", "\"my f"}, "my file.png\n"},
        {{"edit", "Site", "--dest-add", "o"}, "other\n"},
        {{"export", "--output", "my\\ f"}, "my file.png\n"},
        {{"replace", "--files-from", "=", "my\\ f"}, "my file.png\n"},
        // Nothing to offer for a name or a pattern.
        {{"replace", "--backup-name", "=", "my"}, "\n"},
        {{"replace", "--exclude", "my"}, "\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(offeredByCli(c.words), c.offered) << c.words.join('|').toStdString();
    }
}

// After undo, the batches of the history that can be undone, newest first; after undo --last, the
// workflows.
TEST_F(CompletionTest, UndoOffersTheBatchesThatCanBeUndone) {
    tree.write("search/x.png", "old");
    tree.write("drop/x.png", "new");
    ASSERT_EQ(cli({"add", "My Site", "--search", "search"}).status, 0);
    ASSERT_EQ(cli({"replace", "--search", "search", "drop/x.png"}).status, 0);
    ASSERT_EQ(cli({"run", "My Site", "drop/x.png"}).status, 0);
    // Without a backup there is nothing to put back.
    ASSERT_EQ(cli({"replace", "--search", "search", "--no-backup", "drop/x.png"}).status, 0);
    std::vector<QString> ids;
    for (const std::string& id : batchIds()) {
        ids.push_back(QString::fromStdString(id));
    }
    ASSERT_EQ(ids.size(), 3U);
    const std::string undoable = (ids[1] + "\n" + ids[2] + "\n").toStdString();
    const struct {
        QStringList words;
        std::string offered;
    } cases[] = {
        {{"undo", ""}, undoable},
        {{"undo", ids[1].chopped(1)}, (ids[1] + "\n").toStdString()},
        {{"undo", ids[0]}, "\n"},
        {{"undo", ids[1], ""}, "\n"},
        {{"undo", "--last", "My Site", ""}, "\n"},
        {{"undo", "--last", ""}, "My\\ Site\n"},
        {{"undo", "--last", "=", "M"}, "My\\ Site\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(offeredByCli(c.words), c.offered) << c.words.join('|').toStdString();
    }
}

// brevand's options, the workflows after --workflow (from the brevand-cli beside it), and files.
TEST_F(CompletionTest, TheWindowCompletesItsOptionsWorkflowsAndFiles) {
    ASSERT_EQ(
        cli({"add", "My Site", "--search", QString::fromStdString(tree.mkdir("search"))}).status,
        0);
    tree.write("my file.png");
    const QString brevand = QString(BREVAND_CLI_PATH).section('/', 0, -2) + "/brevand";
    const struct {
        QStringList words;
        std::string offered;
    } cases[] = {
        {{"--"}, "--workflow\n--background\n--help\n--version\n"},
        {{"--w"}, "--workflow\n"},
        {{"my\\ f"}, "my file.png\n"},
        {{"my file.png", "--workflow", ""}, "My\\ Site\n"},
        {{"my file.png", "--workflow", "=", "My"}, "My\\ Site\n"},
        {{"my file.png", "--workflow", "="}, "My\\ Site\n"},
        {{"my file.png", "--workflow", "Z"}, "\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(
            offered(BREVAND_WINDOW_COMPLETION_PATH, "_brevand", QStringList{brevand} + c.words),
            c.offered)
            << c.words.join('|').toStdString();
    }
}

}  // namespace
