// The backup folder of a brevand-cli batch killed as it is made: it is there with its mark, or
// not at all; a batch killed before the folder is named leaves only a hidden folder of its own
// kind, which a later batch removes once it is abandoned.
#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <QProcess>
#include <QRegularExpression>
#include <QString>

#include <gtest/gtest.h>

#include "cli_shell.h"
#include "corvella/backup_mark.h"
#include "corvella/file_copy.h"
#include "support/strace_probe.h"
#include "support/temp_tree.h"

namespace fs = std::filesystem;

namespace {

// A call to kill brevand-cli at: the Nth call of a system call that touches the search folder
// itself (strace -P), by whichever thread makes it first.
struct KillPoint {
    std::string call;
    int when = 0;
    std::string line;  // strace's line of it in the clean run
};

// The kill points of the strace output `trace` (-f -y -P): each call's ordinals, each told by the
// first thread to reach it, in trace order.
std::vector<KillPoint> killPointsIn(const std::string& trace) {
    static const QRegularExpression callLine(QStringLiteral(R"(^(\d+)\s+(\w+)\((.*)$)"));
    std::map<std::pair<std::string, std::string>, int> counts;
    std::map<std::string, int> reached;
    std::vector<KillPoint> points;
    std::istringstream lines(trace);
    for (std::string line; std::getline(lines, line);) {
        const QRegularExpressionMatch match = callLine.match(QString::fromStdString(line));
        if (!match.hasMatch()) {
            continue;
        }
        const std::string call = match.captured(2).toStdString();
        const int when = ++counts[{match.captured(1).toStdString(), call}];
        if (when > reached[call]) {
            reached[call] = when;
            points.push_back({call, when, line});
        }
    }
    return points;
}

// The folders directly in `folder` without the backup mark.
std::vector<std::string> unmarkedFoldersIn(const std::string& folder) {
    std::vector<std::string> unmarked;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        if (entry.is_directory() && !entry.is_symlink() &&
            !fs::exists(entry.path() / std::string(corvella::kBackupMarkName))) {
            unmarked.push_back(entry.path().filename().string());
        }
    }
    return unmarked;
}

class BackupFolderKilled : public ::testing::Test {
  protected:
    // The calls that make, fill, name and use the backup folder.
    static constexpr const char* kCalls = "trace=mkdirat,openat,write,fsync,renameat2";

    // brevand-cli replace of drop/x.png on the search folder of `tree`, under strace with
    // `straceOptions`.
    static QProcess* replaceIn(const testsupport::TempTree& tree, QProcess& process,
                               const QStringList& straceOptions) {
        clitest::runInTestHome(process, tree.path(), tree.path("home"));
        QProcessEnvironment environment = process.processEnvironment();
        testsupport::leaveLeakCheckOff(environment);
        process.setProcessEnvironment(environment);
        process.start("strace", QStringList{"-f", "-qq"} + straceOptions +
                                    QStringList{BREVAND_CLI_PATH, "replace", "--search", "search",
                                                "drop/x.png"});
        process.waitForFinished(60000);
        return &process;
    }

    static void arrange(testsupport::TempTree& tree) {
        tree.write("search/a/x.png", "old");
        tree.write("drop/x.png", "new");
        tree.mkdir("home");
    }
};

TEST_F(BackupFolderKilled, LeavesNoUnmarkedFolderInTheSearchFolder) {
    if (const std::string problem = testsupport::straceProblem(); !problem.empty()) {
        GTEST_SKIP() << problem;
    }
    std::vector<KillPoint> points;
    {
        testsupport::TempTree clean;
        arrange(clean);
        QProcess process;
        replaceIn(clean, process,
                  {"-y", "-o", QString::fromStdString(clean.path("trace")), "-P",
                   QString::fromStdString(clean.path("search")), "-e", kCalls});
        ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
        points = killPointsIn(clean.read("trace"));
    }
    // The search folder opened, the hidden folder made and opened, and its name at least.
    ASSERT_GE(points.size(), 4U);
    for (const KillPoint& point : points) {
        SCOPED_TRACE("killed at " + point.line);
        testsupport::TempTree tree;
        arrange(tree);
        QProcess killed;
        replaceIn(tree, killed,
                  {"-o", "/dev/null", "-P", QString::fromStdString(tree.path("search")), "-e",
                   kCalls, "-e",
                   QString::fromStdString("inject=" + point.call +
                                          ":signal=KILL:when=" + std::to_string(point.when))});
        EXPECT_TRUE(testsupport::killedByStrace(killed));
        // Any unmarked folder is the batch's own hidden one, never named.
        for (const std::string& name : unmarkedFoldersIn(tree.path("search"))) {
            EXPECT_TRUE(name == "a" || corvella::isCopyLeftover(name)) << name;
            if (corvella::isCopyLeftover(name)) {
                // Abandoned an hour ago, as far as the next batch can tell.
                const std::string path = tree.path("search/" + name);
                timespec times[2] = {{.tv_sec = time(nullptr) - 7200, .tv_nsec = 0},
                                     {.tv_sec = time(nullptr) - 7200, .tv_nsec = 0}};
                ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
            }
        }
        QProcess next;
        replaceIn(tree, next, {"-o", "/dev/null"});
        EXPECT_EQ(next.exitCode(), 0) << next.readAllStandardError().toStdString();
        EXPECT_EQ(unmarkedFoldersIn(tree.path("search")), std::vector<std::string>{"a"});
    }
}

}  // namespace
