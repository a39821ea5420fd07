#include "cli/console_output.h"

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>

#include "support/ignored_sigpipe.h"
#include "support/small_file_system.h"
#include "support/strace_probe.h"
#include "support/temp_tree.h"

namespace {

using testsupport::IgnoredSigpipe;
using testsupport::TempTree;

TEST(ConsoleStream, WritesEachLineAsItComes) {
    TempTree tree;
    const std::string path = tree.path("out.txt");
    ConsoleStream stream(open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
    stream.line("Seeking Folder: search");
    // Flushed at once: another reader sees it before the stream is closed.
    EXPECT_EQ(tree.read("out.txt"), "Seeking Folder: search\n");
    stream.write("done");
    EXPECT_EQ(stream.close(), std::error_code());
    stream.line("after the close");
    EXPECT_EQ(tree.read("out.txt"), "Seeking Folder: search\ndone");
}

TEST(ConsoleStream, AReaderGoneStopsThePrintingWithEpipe) {
    const IgnoredSigpipe ignored;
    int ends[2];
    ASSERT_EQ(pipe2(ends, O_CLOEXEC), 0);
    ConsoleStream stream(ends[1]);
    stream.line("first");
    char first[6] = {};
    ASSERT_EQ(read(ends[0], first, sizeof first), 6);
    close(ends[0]);
    for (int i = 0; i < 1000; ++i) {
        stream.line("line " + std::to_string(i));
    }
    EXPECT_EQ(stream.close(), std::error_code(EPIPE, std::generic_category()));
}

TEST(ConsoleStream, AFullDeviceIsEnospc) {
    ConsoleStream stream(open("/dev/full", O_WRONLY | O_CLOEXEC));
    stream.line("[]");
    EXPECT_EQ(stream.close(), std::error_code(ENOSPC, std::generic_category()));
}

// A descriptor that is not open gets /dev/null, so that no file opened afterwards receives the
// stream's bytes, and the stream fails.
TEST(ConsoleStream, ADescriptorNotOpenFailsWithEbadfAndIsTakenByDevNull) {
    const int unused = dup(STDERR_FILENO);
    ASSERT_GE(unused, 0);
    close(unused);
    ConsoleStream stream(unused);
    EXPECT_NE(fcntl(unused, F_GETFD), -1);
    TempTree tree;
    const std::string path = tree.path("later.txt");
    const int later = open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    EXPECT_NE(later, unused);
    stream.line("lost");
    EXPECT_EQ(stream.close(), std::error_code(EBADF, std::generic_category()));
    close(later);
    EXPECT_EQ(tree.read("later.txt"), "");
}

// brevand-cli run from a shell, as a pipeline or a redirection gives it its output.
class ConsoleOutputProgramTest : public ::testing::Test {
  protected:
    struct Result {
        int status;
        std::string out;
        std::string err;
    };

    // Runs `script` in bash with $CLI the program, working in `place` of the tree with a home
    // folder of its own there.
    Result shell(const std::string& script, const std::string& place = ".") {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("HOME", QString::fromStdString(tree.mkdir(place + "/home")));
        environment.insert("CLI", BREVAND_CLI_PATH);
        environment.remove("XDG_CONFIG_HOME");
        environment.remove("XDG_DATA_HOME");
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(QString::fromStdString(tree.mkdir(place)));
        process.start("/bin/bash", {"-c", QString::fromStdString(script)});
        process.waitForFinished(120000);
        return {process.exitCode(), process.readAllStandardOutput().toStdString(),
                process.readAllStandardError().toStdString()};
    }

    // The recorded batches, newest first.
    QJsonArray history() {
        const Result listed = shell("\"$CLI\" history --json");
        return QJsonDocument::fromJson(QByteArray::fromStdString(listed.out)).array();
    }

    TempTree tree;
};

// Every command's output to a full disk ends with one line saying so and status 1.
TEST_F(ConsoleOutputProgramTest, OutputToAFullDeviceEndsWithOneLineAndStatusOne) {
    tree.write("search/a/x.png", "old");
    tree.write("drop/x.png", "new");
    ASSERT_EQ(shell("\"$CLI\" add Site --search search").status, 0);
    ASSERT_EQ(shell("\"$CLI\" replace --search search drop/x.png").status, 0);
    const struct {
        std::string command;
        std::string what;
    } cases[] = {
        {"export", "the export"},
        {"list", "the list"},
        {"list --json", "the list"},
        {"show --json Site", "the workflow"},
        {"history", "the history"},
        {"history --json", "the history"},
        {"run --dry-run --json Site drop/x.png", "the batch's lines"},
        {"replace --search search --no-backup drop/x.png", "the batch's lines"},
    };
    for (const auto& [command, what] : cases) {
        SCOPED_TRACE(command);
        const Result result = shell("\"$CLI\" " + command + " >/dev/full");
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.err, "brevand-cli: writing " + what + ": No space left on device\n");
    }
}

// A reader that stops after the first line stops the printing, not the batch: all 600 matches
// are replaced, and the record says so.
TEST_F(ConsoleOutputProgramTest, ABatchPipedIntoHeadFinishesAndItsRecordSaysSo) {
    constexpr int kMatches = 600;
    for (int i = 0; i < kMatches; ++i) {
        tree.write("search/" + std::to_string(i) + "/x.png", "old");
    }
    tree.write("drop/x.png", "new");
    const Result result = shell(
        "\"$CLI\" replace --search search drop/x.png | head -1; echo \"${PIPESTATUS[0]}\" >&2");
    EXPECT_EQ(result.out.find('\n'), result.out.size() - 1) << result.out;
    EXPECT_EQ(result.err, "brevand-cli: writing the batch's lines: Broken pipe\n1\n");
    for (int i = 0; i < kMatches; ++i) {
        ASSERT_EQ(tree.read("search/" + std::to_string(i) + "/x.png"), "new") << i;
    }
    const QJsonArray batches = history();
    ASSERT_EQ(batches.size(), 1);
    EXPECT_EQ(batches[0]["replaced"].toInt(), kMatches);
    EXPECT_FALSE(batches[0]["interrupted"].toBool());
    EXPECT_EQ(batches[0]["failures"].toInt(), 0);
    EXPECT_TRUE(batches[0]["undoPossible"].toBool());
}

// A closed standard error neither stops the batch nor makes it claim success.
TEST_F(ConsoleOutputProgramTest, AClosedStandardErrorEndsWithStatusOneAfterTheBatch) {
    tree.write("search/a/x.png", "old");
    tree.write("drop/x.png", "new");
    tree.write("dest/y.png", "taken");
    tree.write("drop/y.png", "mine");
    const Result result =
        shell("\"$CLI\" replace --search search --dest dest drop/x.png drop/y.png 2>&-");
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(tree.read("search/a/x.png"), "new");
    EXPECT_NE(result.out.find("replaced 1 files (3 bytes) for 2 dropped files, 1 failure\n"),
              std::string::npos)
        << result.out;
}

// Each kind of failure goes to standard error, never to standard output; quiet, standard output
// holds the closing line alone.
TEST_F(ConsoleOutputProgramTest, EachFailureKindOnStandardErrorAndNotInQuietOutput) {
    const struct {
        std::string kind;
        std::function<void(TempTree&, const std::string&)> arrange;
        std::string options;
        std::string failure;
        std::string closing;
    } cases[] = {
        {"a destination copy",
         [](TempTree& files, const std::string& in) { files.write(in + "dest/y.png", "taken"); },
         "--dest dest", "Could not copy ",
         "replaced 0 files (0 bytes) for 1 dropped files, 1 failure"},
        {"a read-only match",
         [](TempTree& files, const std::string& in) {
             std::filesystem::permissions(files.write(in + "search/a/y.png", "old"),
                                          std::filesystem::perms::owner_read);
         },
         "", "Could not replace ", "replaced 0 files (0 bytes) for 1 dropped files, 1 failure"},
        {"the record",
         [](TempTree& files, const std::string& in) {
             files.write(in + "home/.local/share/brevand/journal", "not a folder");
         },
         "--no-backup", "Could not keep a record of this batch",
         "replaced 0 files (0 bytes) for 1 dropped files, 1 failure"},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto& [kind, arrange, options, failure, closing] = cases[i];
        SCOPED_TRACE(kind);
        // Each case in a folder of its own, with its own home.
        const std::string in = std::to_string(i) + "/";
        tree.mkdir(in + "search");
        tree.write(in + "drop/y.png", "new");
        arrange(tree, in);
        for (const std::string verbosity : {"", "-q"}) {
            SCOPED_TRACE(verbosity);
            const Result result = shell(
                "\"$CLI\" replace " + verbosity + " --search search " + options + " drop/y.png",
                in);
            EXPECT_EQ(result.status, 1);
            EXPECT_NE(result.err.find(failure), std::string::npos) << result.err;
            EXPECT_EQ(result.out.find("Could not"), std::string::npos) << result.out;
            if (verbosity == "-q") {
                EXPECT_EQ(result.out, closing + "\n");
            } else {
                EXPECT_TRUE(result.out.ends_with("\n" + closing + "\n")) << result.out;
            }
        }
    }
}

// Verbose, every action carried out comes before the closing line; quiet, the closing line alone.
TEST_F(ConsoleOutputProgramTest, VerboseTellsEveryActionAndQuietNone) {
    tree.write("search/a/x.png", "old");
    tree.write("search/b/x.png", "older");
    tree.write("drop/x.png", "new");
    tree.write("drop/y.png", "unmatched");
    tree.mkdir("dest");
    const Result verbose =
        shell("\"$CLI\" replace -v --search search --no-backup --dest dest drop/x.png drop/y.png");
    EXPECT_EQ(verbose.status, 0) << verbose.err;
    const std::string actions =
        "replaced " + tree.path("search/a/x.png") + " with " + tree.path("drop/x.png") +
        "\nreplaced " + tree.path("search/b/x.png") + " with " + tree.path("drop/x.png") +
        "\ncopied " + tree.path("drop/y.png") + " to " + tree.path("dest/y.png") +
        "\nreplaced 2 files (8 bytes) for 2 dropped files\n";
    EXPECT_TRUE(verbose.out.ends_with(actions)) << verbose.out;
    EXPECT_EQ(verbose.err, "");
    std::filesystem::remove(tree.path("dest/y.png"));
    const Result quiet = shell(
        "\"$CLI\" replace -q --search search --no-backup --dest dest "
        "drop/x.png drop/y.png");
    EXPECT_EQ(quiet.status, 0) << quiet.err;
    EXPECT_EQ(quiet.out, "replaced 2 files (6 bytes) for 2 dropped files\n");
    EXPECT_EQ(quiet.err, "");
}

// export --output on a disk that fills up part way leaves the file it would replace as it was,
// and nothing of its own beside it.
TEST_F(ConsoleOutputProgramTest, ExportToAFullDiskLeavesTheOldFileIntact) {
    const std::string folder = tree.mkdir("small");
    const testsupport::SmallFileSystem small(folder, 256 * 1024);
    if (!small.mounted()) {
        GTEST_SKIP() << testsupport::SmallFileSystem::kWhyNot;
    }
    tree.mkdir("search");
    for (int i = 0; i < 8; ++i) {
        ASSERT_EQ(shell("\"$CLI\" add Site" + std::to_string(i) + " --search search").status, 0);
    }
    tree.write("small/presets.json", "[\"old\"]\n");
    small.fillUntil(512);
    const Result result = shell("\"$CLI\" export --output small/presets.json");
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "brevand-cli: writing the export: No space left on device\n");
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(tree.read("small/presets.json"), "[\"old\"]\n");
    EXPECT_EQ(testsupport::namesIn(folder), (std::vector<std::string>{".filler", "presets.json"}));
    // With room, the export takes its place whole.
    std::filesystem::remove(folder + "/.filler");
    EXPECT_EQ(shell("\"$CLI\" export --output small/presets.json").status, 0);
    EXPECT_EQ(tree.read("small/presets.json"), shell("\"$CLI\" export").out);
}

// A dropped file that cannot be read (a read error injected for real) is a failure like any other:
// on standard error, counted in the closing line, and never on quiet standard output.
TEST_F(ConsoleOutputProgramTest, AnUnreadableDroppedFileIsOnStandardError) {
    if (const std::string problem = testsupport::straceProblem(); !problem.empty()) {
        GTEST_SKIP() << problem;
    }
    tree.write("search/a/y.png", "old");
    tree.write("drop/y.png", "new");
    const Result result = shell(
        "strace -f -qq -o /dev/null -P \"$PWD/drop/y.png\" -e trace=openat -e "
        "inject=openat:error=EIO \"$CLI\" replace -q --search search drop/y.png");
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "replaced 0 files (0 bytes) for 1 dropped files, 1 failure\n");
    EXPECT_EQ(result.err, "Could not replace " + tree.path("search/a/y.png") + ": Cannot copy \"" +
                              tree.path("drop/y.png") + "\" to \"" + tree.path("search/a/y.png") +
                              "\": cannot open the source: Input/output error\n");
    EXPECT_EQ(tree.read("search/a/y.png"), "old");
}

}  // namespace
