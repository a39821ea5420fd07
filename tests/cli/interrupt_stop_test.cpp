// Ctrl-C stops a batch, and an undo, of brevand-cli at its next safe point: between files, with
// the record saying so, and the undo taking back what the batch did.
#include "cli/interrupt_stop.h"

#include <string>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include "cli_shell.h"
#include "support/strace_probe.h"
#include "support/temp_tree.h"

namespace {

constexpr int kMatches = 40;

class InterruptStopTest : public ::testing::Test {
  protected:
    // Each match sits in a folder of its own and shares the dropped file's name. Both contents are
    // three bytes long, which the expected byte totals rely on.
    InterruptStopTest() {
        for (int i = 0; i < kMatches; ++i) {
            tree.write(match(i), "old");
        }
        tree.write("drop/x.png", "new");
    }

    static std::string match(int i) { return "search/" + std::to_string(i) + "/x.png"; }

    int matchesHolding(const std::string& content) const {
        int count = 0;
        for (int i = 0; i < kMatches; ++i) {
            count += tree.read(match(i)) == content ? 1 : 0;
        }
        return count;
    }

    // Runs brevand-cli with `arguments`, every rename slowed down, and sends it Ctrl-C once more
    // than `already` matches hold `content`; its exit status, output and errors.
    clitest::ShellResult interruptedOnce(const std::string& arguments, const std::string& content,
                                         int already) {
        // strace holds the return of each rename for 200000 microseconds, which leaves time to
        // interrupt between files. The loop counts the files having `content` as a whole line
        // every 0.05 seconds and gives up with status 99 after 1200 rounds, about a minute. The
        // signal goes to strace's child, not to strace itself, and waiting for strace then yields
        // the child's own exit status. Output goes to files first, so it can be printed once the
        // run is over.
        const std::string script =
            "strace -f -qq -o /dev/null -e trace=rename,renameat,renameat2 "
            "-e inject=rename,renameat,renameat2:delay_exit=200000 \"$0\" " +
            arguments +
            " >out.txt 2>err.txt &\n"
            "tracer=$!\n"
            "i=0\n"
            "until [ \"$(grep -lsx " +
            content + " search/*/x.png | wc -l)\" -gt " + std::to_string(already) +
            " ]; do\n"
            "  i=$((i + 1)); [ $i -gt 1200 ] && exit 99; sleep 0.05\n"
            "done\n"
            "kill -INT $(cat /proc/$tracer/task/$tracer/children)\n"
            "wait $tracer\n"
            "status=$?\n"
            "cat out.txt; cat err.txt >&2\n"
            "exit $status\n";
        return clitest::runCliShell(script, tree.path(), tree.path("home"), clitest::Traced::yes);
    }

    // Relies on the history listing the newest batch first. Output that is not a JSON array, or an
    // empty one, gives an empty object.
    QJsonObject newestBatch() {
        const clitest::ShellResult history =
            clitest::runCliShell("\"$0\" history --json", tree.path(), tree.path("home"));
        const QJsonArray batches =
            QJsonDocument::fromJson(QByteArray::fromStdString(history.out)).array();
        return batches.isEmpty() ? QJsonObject() : batches.first().toObject();
    }

    testsupport::TempTree tree;
};

TEST_F(InterruptStopTest, CtrlCStopsABatchAndAnUndoBetweenFiles) {
    // The timing depends on strace, so where it cannot be used the test is skipped rather than
    // failed.
    if (const std::string problem = testsupport::straceProblem(); !problem.empty()) {
        GTEST_SKIP() << problem;
    }
    const std::string stopping =
        "brevand-cli: stopping after the files under way; Ctrl-C again quits at once\n";
    const clitest::ShellResult batch =
        interruptedOnce("replace --search search drop/x.png", "new", 0);
    ASSERT_EQ(batch.status, stoppedByInterruptStatus) << batch.err;
    const int replaced = matchesHolding("new");
    // At least one match is replaced because the signal waits for the first; fewer than all 40
    // shows that the stop took effect.
    EXPECT_GE(replaced, 1);
    EXPECT_LT(replaced, kMatches);
    // The summary must agree with the files on disk: 4 replaced files would read "replaced 4 files
    // (12 bytes)".
    EXPECT_NE(batch.out.find("replaced " + std::to_string(replaced) + " files (" +
                             std::to_string(3 * replaced) +
                             " bytes) for 1 dropped files, "
                             "stopped by you\n"),
              std::string::npos)
        << batch.out;
    // Equality, not a search: the notice appears once, and stopping reports no file as failed.
    EXPECT_EQ(batch.err, stopping);
    QJsonObject recorded = newestBatch();
    EXPECT_TRUE(recorded["stopped"].toBool());
    EXPECT_EQ(recorded["replaced"].toInt(), replaced);
    // Its undo takes back what it did.
    const auto undo = [this](const std::string& id) {
        return clitest::runCliShell("\"$0\" undo " + id, tree.path(), tree.path("home"));
    };
    EXPECT_EQ(undo(recorded["id"].toString().toStdString()).status, 0);
    EXPECT_EQ(matchesHolding("old"), kMatches);

    // An undo stopped in turn leaves the rest to the next one.
    ASSERT_EQ(clitest::runCliShell("\"$0\" replace --search search drop/x.png", tree.path(),
                                   tree.path("home"))
                  .status,
              0);
    // The whole batch has to be in place first, so that the undo has 40 files to take back and can
    // be caught midway.
    ASSERT_EQ(matchesHolding("new"), kMatches);
    const std::string batchId = newestBatch()["id"].toString().toStdString();
    const clitest::ShellResult stopped = interruptedOnce("undo " + batchId, "old", 0);
    ASSERT_EQ(stopped.status, stoppedByInterruptStatus) << stopped.err;
    EXPECT_NE(stopped.out.find(", stopped by you\n"), std::string::npos) << stopped.out;
    EXPECT_EQ(stopped.err, stopping);
    EXPECT_LT(matchesHolding("old"), kMatches);
    // The same id is accepted again after a stopped undo, and files already taken back do not make
    // the second run fail.
    EXPECT_EQ(undo(batchId).status, 0);
    EXPECT_EQ(matchesHolding("old"), kMatches);
}

}  // namespace
