/*
 * Tests how lists of paths are read, on three levels. readPathList is given the same bytes once as
 * a file and once through a pipe that stands for standard input; droppedPathsOf joins such a list
 * to the words of the command line; and the program itself is run in a shell on a tree of old and
 * new files. The shell tests then look at the files, the printed totals and the history, to see
 * that one list makes one batch.
 */
#include "cli/path_list.h"

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "cli_shell.h"
#include "support/temp_tree.h"

namespace {

using clitest::ShellResult;
using Paths = std::vector<std::string>;

// A pipe whose read end stands for standard input, holding `text`, closed on the writing side.
class FilledPipe {
  public:
    // Writes the whole text before anyone reads, which works only while it fits into the pipe's
    // buffer; a much longer text would block here.
    explicit FilledPipe(const std::string& text) {
        if (pipe(ends_) != 0) {
            ADD_FAILURE() << "no pipe";
            return;
        }
        // A write that stores only part of the text fails the test too.
        EXPECT_EQ(write(ends_[1], text.data(), text.size()), static_cast<ssize_t>(text.size()));
        // The reader meets the end of its input only once the writing end is closed; left open,
        // reading to the end would wait forever.
        close(ends_[1]);
    }
    ~FilledPipe() { close(ends_[0]); }
    // The destructor closes the descriptor, so a copy would close it a second time.
    FilledPipe(const FilledPipe&) = delete;
    FilledPipe& operator=(const FilledPipe&) = delete;

    [[nodiscard]] int readEnd() const { return ends_[0]; }

  private:
    int ends_[2] = {-1, -1};
};

// Each path as written, whatever bytes it holds; the empty entries passed over.
TEST(PathList, ReadsEachPathAsWritten) {
    const std::string latin = "Lat\xe9in.png";  // Latin-1, no UTF-8
    // Only the chosen separator splits: the carriage return stays in " lead\r", a newline stays in
    // a name under PathSeparator::null, and a zero byte stays under PathSeparator::newline. The
    // last path needs no separator after it. Texts holding zero bytes are built with their length,
    // 13 in the longest, because a string made from the bare literal would end at the first of
    // them.
    const struct {
        std::string text;
        PathSeparator separator;
        Paths paths;
    } cases[] = {
        {"a.png\nb c.png\n", PathSeparator::newline, {"a.png", "b c.png"}},
        {"a.png\n\n" + latin, PathSeparator::newline, {"a.png", latin}},
        {" lead\r\n", PathSeparator::newline, {" lead\r"}},
        {std::string("new\nline\0-x\0\0", 13), PathSeparator::null, {"new\nline", "-x"}},
        {std::string("a\0b", 3), PathSeparator::newline, {std::string("a\0b", 3)}},
    };
    testsupport::TempTree tree;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.text));
        const PathListResult fromFile = readPathList(
            {.file = tree.write("list", c.text), .separator = c.separator}, STDIN_FILENO);
        EXPECT_EQ(fromFile.paths, c.paths) << fromFile.error;
        // Reading empties a pipe, so each case fills its own. The name "-" makes readPathList use
        // the descriptor it is handed, and the result must equal that from the file.
        const FilledPipe input(c.text);
        const PathListResult fromInput =
            readPathList({.file = "-", .separator = c.separator}, input.readEnd());
        EXPECT_EQ(fromInput.paths, c.paths) << fromInput.error;
    }
}

// A list without a path is an error and not an empty list, whether the file has no bytes or only
// separators. A file that cannot be read is told apart by the system's own reason.
TEST(PathList, AnEmptyOrUnreadableListIsRefused) {
    testsupport::TempTree tree;
    const struct {
        std::string file;
        PathSeparator separator;
        std::string error;
    } cases[] = {
        {tree.write("empty", ""), PathSeparator::newline,
         "--files-from " + tree.path("empty") + " lists no path"},
        {tree.write("blank", "\n\n"), PathSeparator::newline,
         "--files-from " + tree.path("blank") + " lists no path"},
        {tree.write("nul", std::string("\0\0", 2)), PathSeparator::null,
         "--files-from " + tree.path("nul") + " lists no path"},
        {tree.path("gone"), PathSeparator::newline,
         "--files-from cannot read " + tree.path("gone") + ": No such file or directory"},
        {tree.mkdir("folder"), PathSeparator::newline,
         "--files-from cannot read " + tree.path("folder") + ": Is a directory"},
    };
    for (const auto& c : cases) {
        const PathListResult result =
            readPathList({.file = c.file, .separator = c.separator}, STDIN_FILENO);
        // An error leaves no list at all, so a caller cannot mistake it for one with zero paths.
        EXPECT_EQ(result.paths, std::nullopt);
        EXPECT_EQ(result.error, c.error);
    }
}

TEST(PathList, DroppedPathsAreTheWordsThenTheListMadeAbsolute) {
    testsupport::TempTree tree;
    const std::string list = tree.write("list", "b.png\n/abs/c.png\n");
    const std::string here = std::filesystem::current_path().string();
    // The words come first and the list after them. Relative paths are joined to the current
    // folder and absolute ones are left alone; with no separator given, the list is split at
    // newlines.
    EXPECT_EQ(droppedPathsOf({"a.png"}, {.file = list}).paths,
              (Paths{here + "/a.png", here + "/b.png", "/abs/c.png"}));
    // Without a list the words alone are enough, and "./x/.." is folded away although the test
    // makes no folder x.
    EXPECT_EQ(droppedPathsOf({"./x/../a.png"}, {}).paths, (Paths{here + "/a.png"}));
    // A list that fails makes the whole call fail, even though a good word was given.
    EXPECT_EQ(droppedPathsOf({"a.png"}, {.file = tree.path("gone")}).error,
              "--files-from cannot read " + tree.path("gone") + ": No such file or directory");
}

// `find … -print0 | brevand-cli replace -0 --files-from - …` is one batch: one backup folder,
// one record naming every file, a name that is no UTF-8 among them.
class PathListProgram : public clitest::CliShellTest {
  protected:
    // Every file holds three bytes, which gives the totals below: 9 bytes for three files, 6 for
    // two.
    void SetUp() override {
        tree.write("search/a/x.png", "old");
        tree.write("search/b/Lat\xe9in.png", "old");
        tree.write("search/c/new\nline.png", "old");
        tree.write("drop/x.png", "new");
        tree.write("drop/Lat\xe9in.png", "new");
        tree.write("drop/new\nline.png", "new");
    }
    QJsonArray history() {
        return QJsonDocument::fromJson(
                   QByteArray::fromStdString(shell("\"$0\" history --json").out))
            .array();
    }
};

TEST_F(PathListProgram, NulSeparatedStandardInputIsOneBatch) {
    // The names reach the program through the pipe byte for byte, so the newline and the byte that
    // is no UTF-8 survive, which they would not as lines or as text.
    const ShellResult result =
        shell("find drop -type f -print0 | \"$0\" replace -0 --files-from - --search search -q");
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "replaced 3 files (9 bytes) for 3 dropped files\n");
    EXPECT_EQ(tree.read("search/a/x.png"), "new");
    EXPECT_EQ(tree.read("search/b/Lat\xe9in.png"), "new");
    EXPECT_EQ(tree.read("search/c/new\nline.png"), "new");
    const QJsonArray records = history();
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(records[0]["replaced"].toInt(), 3);
    // Counts the backup folders directly inside the search folder; a run split into several
    // batches would leave more than one.
    int backups = 0;
    for (const auto& entry : std::filesystem::directory_iterator(tree.path("search"))) {
        backups += entry.path().filename().string().starts_with("Backup Files") ? 1 : 0;
    }
    EXPECT_EQ(backups, 1);
}

TEST_F(PathListProgram, ALineSeparatedFileAddsToThePaths) {
    tree.write("list", "drop/Lat\xe9in.png\n");
    const ShellResult result = shell("\"$0\" run --files-from=list Site drop/x.png");
    EXPECT_EQ(result.status, 2);  // no such workflow: the list is read before
    ASSERT_EQ(shell("\"$0\" add Site --search search").status, 0);
    const ShellResult ran = shell("\"$0\" run --files-from=list -q Site drop/x.png");
    EXPECT_EQ(ran.status, 0) << ran.err;
    EXPECT_EQ(ran.out, "replaced 2 files (6 bytes) for 2 dropped files\n");
    EXPECT_EQ(tree.read("search/b/Lat\xe9in.png"), "new");
    // Neither the list nor the words name this dropped file, so its match must stay old.
    EXPECT_EQ(tree.read("search/c/new\nline.png"), "old");
    // The earlier run that ended with status 2 must have left no record.
    EXPECT_EQ(history().size(), 1);
}

TEST_F(PathListProgram, AnEmptyListChangesNothing) {
    // The command ":" prints nothing, so standard input ends at once.
    const ShellResult result = shell(": | \"$0\" replace --files-from - --search search");
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "brevand-cli replace: --files-from - lists no path\n");
    EXPECT_EQ(tree.read("search/a/x.png"), "old");
    EXPECT_EQ(history().size(), 0);
}

}  // namespace
