#include "engine/backup_folder.h"

#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "corvella/backup_mark.h"
#include "corvella/pakkon.h"
#include "corvella/unique_fd.h"
#include "support/fixed_clock.h"
#include "support/temp_tree.h"

namespace {

using testsupport::TempTree;

// A backup folder in the search folder "s" of a tree, its reports kept.
class BackupFolderTest : public ::testing::Test {
  protected:
    BackupFolderTest() : root(*corvella::FolderBeneath::open(tree.mkdir("s"))) {}

    BackupFolder folder() {
        return BackupFolder(
            {.searchRoot = &root,
             .backupName = "Backup Files",
             .reports = {
                 .failure =
                     [this](const std::string& what, const corvella::FileResult& result) {
                         failures.push_back(what + ": " + result.error());
                     },
                 .record = {.add =
                                [this](const corvella::OrderedJson& line) {
                                    lines.push_back(line.toText());
                                },
                            .addFirst =
                                [this](const corvella::OrderedJson& line) {
                                    lines.push_back(line.toText());
                                    return corvella::FileResult::success();
                                }},
                 .progress = [](double) {},
             }});
    }

    TempTree tree;
    corvella::FolderBeneath root;
    std::vector<std::string> failures;
    std::vector<std::string> lines;
};

// The folder takes the first free name of its second, appears with its mark, and says in the
// record when another took the name planned for it.
TEST_F(BackupFolderTest, TakesTheFirstFreeNameAndAppearsMarked) {
    BackupFolder backup = folder();
    const std::string planned = backup.plannedPath(testsupport::fixedNow());
    EXPECT_EQ(planned, tree.path("s/Backup Files 20261216-140102"));
    tree.mkdir("s/Backup Files 20261216-140102");  // another batch of the same second
    backup.make(testsupport::fixedNow(), planned);
    ASSERT_TRUE(backup.ready());
    EXPECT_EQ(backup.path(), tree.path("s/Backup Files 20261216-140102-2"));
    EXPECT_EQ(testsupport::namesIn(backup.path()),
              std::vector<std::string>{std::string(corvella::kBackupMarkName)});
    EXPECT_EQ(lines, std::vector<std::string>{backupFolderLine(backup.path()).toText()});
    EXPECT_TRUE(failures.empty());

    // Unused, it goes.
    backup.removeIfUnused();
    EXPECT_FALSE(tree.exists("s/Backup Files 20261216-140102-2"));
    EXPECT_EQ(backup.originals(), "");
}

// Zipped, the folder becomes one zip beside it holding the mark and every original at its path,
// named in the record before the folder goes.
TEST_F(BackupFolderTest, ZipsIntoOneZipNamedInTheRecordFirst) {
    BackupFolder backup = folder();
    const std::string planned = backup.plannedPath(testsupport::fixedNow());
    backup.make(testsupport::fixedNow(), planned);
    ASSERT_TRUE(backup.ready());
    const std::string original = tree.write("s/a/x.png", "old");
    const corvella::UniqueFd a(open(tree.path("s/a").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    ASSERT_TRUE(backup.keep({.folder = a.get(), .name = "x.png", .path = original}, "a/x.png", {}));
    backup.noteKept(backup.keptPath("a/x.png"));
    backup.zip(BatchEnvironment{}.zipper);

    const std::string zip = tree.path("s/Backup Files_20261216-140102.zip");
    EXPECT_TRUE(failures.empty()) << failures.front();
    EXPECT_EQ(backup.originals(), zip);
    EXPECT_FALSE(tree.exists("s/Backup Files 20261216-140102"));
    EXPECT_EQ(corvella::Pakkon::listEntries(zip),
              (std::vector<std::string>{".brevand-backup", "a/x.png"}));
    EXPECT_EQ(lines, std::vector<std::string>{zipLine(zip).toText()});
}

// Sets the modification time of `path` to `minutes` before fixedNow().
void lastChangedMinutesBefore(const std::string& path, int minutes) {
    const std::int64_t ms = testsupport::fixedNow().addSecs(-60LL * minutes).toMSecsSinceEpoch();
    const timespec times[2] = {{.tv_sec = ms / 1000, .tv_nsec = (ms % 1000) * 1'000'000},
                               {.tv_sec = ms / 1000, .tv_nsec = (ms % 1000) * 1'000'000}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
}

// A batch killed while it made its backup folder leaves the hidden folder it made, empty or with
// its mark alone; once an hour old it is removed. Anything else is left alone.
TEST_F(BackupFolderTest, RemovesTheHiddenFoldersOfBackupsNeverNamedOnceAbandoned) {
    const std::string mark(corvella::kBackupMarkName);
    const struct {
        std::string name;
        std::vector<std::string> holds;
        int minutesOld;
        bool removed;
    } cases[] = {
        {".brevand-00000000000000a1.part", {}, 120, true},
        {".brevand-00000000000000a2.part", {mark}, 120, true},
        {".brevand-00000000000000a3.part", {mark}, 30, false},
        {".brevand-00000000000000a4.part", {mark, "x.png"}, 120, false},
        {"Backup Files 20261216-120000", {}, 120, false},
        {".hidden", {}, 120, false},
    };
    for (const auto& made : cases) {
        const std::string folder = tree.mkdir("s/" + made.name);
        for (const std::string& held : made.holds) {
            tree.write("s/" + made.name + "/" + held);
        }
        lastChangedMinutesBefore(folder, made.minutesOld);
    }
    BackupFolder::removeUnnamedFolders(root, testsupport::fixedNow());
    for (const auto& made : cases) {
        SCOPED_TRACE(made.name);
        EXPECT_EQ(tree.exists("s/" + made.name), !made.removed);
    }
}

}  // namespace
