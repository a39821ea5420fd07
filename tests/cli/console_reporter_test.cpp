/*
 * Checks the text of a console run: how a status becomes one line, and which stream each
 * notification reaches. The second test gives a reporter two temporary files, one for statuses and
 * one for progress, and sends it a short batch's notifications. Failures go through the
 * environment built from the same reporter, so both files are compared whole at the end.
 */
#include "cli/console_reporter.h"

#include <cstdio>
#include <memory>
#include <string>

#include <gtest/gtest.h>

namespace {

// The newline after the phase title becomes a space, while one inside the name is spelled out as a
// backslash and n.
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

// What was written to `file` from its start.
std::string contentsOf(std::FILE* file) {
    // C requires a flush or a reposition between writing to a stream and reading from it.
    std::fflush(file);
    std::rewind(file);
    std::string text;
    // An int keeps EOF apart from a byte of value 0xFF.
    for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file)) {
        text.push_back(static_cast<char>(c));
    }
    return text;
}

TEST(ConsoleReporter, StatusesOnceEachWithFailuresAmongThemAndNoBarOffATerminal) {
    // Declared before the reporter, which holds the raw pointers, so the files are closed after it
    // is gone.
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> status(std::tmpfile(), std::fclose);
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> progress(std::tmpfile(), std::fclose);
    ASSERT_TRUE(status && progress);
    const auto reporter = std::make_shared<ConsoleReporter>(status.get(), progress.get());
    const BatchEnvironment environment = consoleEnvironment(reporter);

    reporter->notifyStatus("b", "Seeking Folder:\nsearch structure...", "");
    reporter->notifyProgress("b", 0.5);
    // The same status again adds no second line, and the empty one after it adds none either.
    reporter->notifyStatus("b", "Seeking Folder:\nsearch structure...", "");
    reporter->notifyStatus("", "", "");
    environment.failureSink("Could not replace /s/x\ny.png: Permission denied");
    reporter->notifyStatus("", "Done:\nReplaced 1 files of 1", "");
    reporter->notifyFinished("b");

    EXPECT_EQ(contentsOf(status.get()),
              "Seeking Folder: search structure...\n"
              "Could not replace /s/x\\ny.png: Permission denied\n"
              "Done: Replaced 1 files of 1\n");
    // A temporary file is not a terminal, so the 0.5 above leaves no trace.
    EXPECT_EQ(contentsOf(progress.get()), "");
}

}  // namespace
