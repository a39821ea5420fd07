/*
 * Checks what ConsoleReporter writes, byte for byte. Plain text is captured by pointing its two
 * streams at files of a temporary tree, telling it one fixed batch and comparing the files'
 * contents at two verbosities. The progress bar is drawn on a terminal alone, so its test opens a
 * pseudo-terminal, gives the terminal end to the reporter as its error stream and reads the drawn
 * bytes back from the master end.
 */
#include "cli/console_reporter.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "corvella/unique_fd.h"
#include "support/temp_tree.h"

namespace {

// The newline that ends the phase becomes a space, while a later one is escaped: in the last case
// it comes out as a backslash and "n". An empty sub-phase adds no trailing space.
TEST(ConsoleReporter, StatusLineJoinsPhaseAndSubPhase) {
    EXPECT_EQ(ConsoleReporter::statusLine("Replacing:\nx.png", "[1 of 1, 2 copies]"),
              "Replacing: x.png [1 of 1, 2 copies]");
    EXPECT_EQ(ConsoleReporter::statusLine("Done:\nReplaced 2 files of 1", ""),
              "Done: Replaced 2 files of 1");
    EXPECT_EQ(ConsoleReporter::statusLine("", ""), "");
    // A name's own control characters never break the line.
    EXPECT_EQ(ConsoleReporter::statusLine("Replacing:\nbad\nname\x1b.png", ""),
              "Replacing: bad\\nname\\x1b.png");
}

// A reporter writing its two streams into files of a temporary tree.
class ReporterTest : public ::testing::Test {
  protected:
    ConsoleStream open(const std::string& name) {
        return ConsoleStream(
            ::open(tree.path(name).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
    }

    // The same batch told to a reporter of `verbosity`.
    void tellABatch(Verbosity verbosity) {
        const auto reporter = std::make_shared<ConsoleReporter>(
            ConsoleReporter::Setup{.out = &out, .err = &err, .verbosity = verbosity});
        const BatchEnvironment environment = consoleEnvironment(reporter);
        reporter->notifyStatus("b", "Seeking Folder:\nsearch structure...", "");
        // This call and the next two must leave no text: the error stream is a file, so no bar is
        // drawn; the second status repeats the first; the third is empty.
        reporter->notifyProgress("b", 0.5);
        reporter->notifyStatus("b", "Seeking Folder:\nsearch structure...", "");
        reporter->notifyStatus("", "", "");
        environment.failureSink("Could not replace /s/x\ny.png: Permission denied");
        reporter->notifyStatus("", "Done:\nReplaced 1 files of 1", "");
        reporter->printResult("replaced 1 files (3 bytes) for 1 dropped files, 1 failure");
        reporter->notifyFinished("b");
    }

    // Must stay declared before the streams: their initialisers call open(), which needs the
    // tree's path, and they are destroyed before it.
    testsupport::TempTree tree;
    ConsoleStream out = open("out");
    ConsoleStream err = open("err");
};

TEST_F(ReporterTest, StatusesOnceEachOnOutputFailuresOnErrorAndNoBarOffATerminal) {
    tellABatch(Verbosity::normal);
    // Both streams are still open here, so the text has to reach the files without waiting for a
    // close.
    EXPECT_EQ(tree.read("out"),
              "Seeking Folder: search structure...\n"
              "Done: Replaced 1 files of 1\n"
              "replaced 1 files (3 bytes) for 1 dropped files, 1 failure\n");
    EXPECT_EQ(tree.read("err"), "Could not replace /s/x\\ny.png: Permission denied\n");
}

TEST_F(ReporterTest, QuietLeavesOnlyTheFailuresAndTheResults) {
    tellABatch(Verbosity::quiet);
    EXPECT_EQ(tree.read("out"), "replaced 1 files (3 bytes) for 1 dropped files, 1 failure\n");
    EXPECT_EQ(tree.read("err"), "Could not replace /s/x\\ny.png: Permission denied\n");
}

// The bar, on a terminal (a pseudo-terminal here), only moves forward within a batch, whatever
// order parallel copies report in; a new batch starts a bar of its own.
TEST(ConsoleReporterBar, OneBarPerBatchThatOnlyMovesForward) {
    const corvella::UniqueFd master(posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC));
    ASSERT_TRUE(master.valid());
    // The terminal end can be opened only after grantpt and unlockpt have succeeded on the master.
    ASSERT_EQ(grantpt(master.get()), 0);
    ASSERT_EQ(unlockpt(master.get()), 0);
    ConsoleStream terminal(::open(ptsname(master.get()), O_RDWR | O_NOCTTY | O_CLOEXEC));
    testsupport::TempTree tree;
    ConsoleStream out(
        ::open(tree.path("out").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
    ASSERT_TRUE(terminal.isTerminal());
    ConsoleReporter reporter({.out = &out, .err = &terminal});
    // Only 0.10, 0.30 and 0.50 exceed what was shown before, so three bars are expected from these
    // six steps.
    for (const double step : {0.10, 0.30, 0.20, 0.30, 0.05, 0.50}) {
        reporter.notifyProgress("first", step);
    }
    reporter.notifyProgress("second", 0.02);
    ASSERT_EQ(terminal.close(), std::error_code());
    std::string shown;
    char bytes[4096];
    for (ssize_t got = read(master.get(), bytes, sizeof bytes); got > 0;
         got = read(master.get(), bytes, sizeof bytes)) {
        shown.append(bytes, static_cast<std::size_t>(got));
        if (shown.find("  2%") != std::string::npos) {
            break;
        }
    }
    // The bar has 40 cells, and a partly reached cell stays empty: 0.10 fills 4, while 0.02 gives
    // 0.8 and fills none.
    const auto bar = [](int filled, const std::string& percent) {
        return "\r[" + std::string(static_cast<std::size_t>(filled), '#') +
               std::string(static_cast<std::size_t>(40 - filled), '-') + "] " + percent;
    };
    EXPECT_EQ(shown, bar(4, " 10%") + bar(12, " 30%") + bar(20, " 50%") + bar(0, "  2%"));
}

}  // namespace
