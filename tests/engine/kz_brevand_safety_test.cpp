// What a batch does when the tree is not what it looks like, or changes while the batch runs.
#include <climits>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <sys/mount.h>
#include <sys/stat.h>
#include <utime.h>

#include <gtest/gtest.h>

#include "corvella/pakkon.h"
#include "engine/batch_test.h"
#include "support/deep_tree.h"
#include "support/open_descriptor_limit.h"

namespace fs = std::filesystem;

namespace {

void append(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::app) << text;
}

// A folder of an earlier batch's originals, under a name no current setting knows: it carries
// the mark, and nothing in it is ever matched; nor is a marked zip.
TEST_F(BatchTest, MarkedBackupsAreNeverMatchedWhateverTheirName) {
    tree.write("search/Old 20200101-000000/.brevand-backup", "mark");
    tree.write("search/Old 20200101-000000/a/x.png", "the only original");
    corvella::ZipEntry mark{tree.path("search/Old 20200101-000000/.brevand-backup"),
                            ".brevand-backup"};
    tree.mkdir("search/old");
    ASSERT_TRUE(corvella::Pakkon().zipEntries({mark}, tree.path("search/old/kept.zip")));
    tree.write("search/a/x.png", "old");
    tree.write("search/b/kept.zip", "a zip of the user's");
    runBatch({tree.write("drop/x.png", "new"), tree.write("drop/kept.zip", "new zip")});

    EXPECT_EQ(tree.read("search/Old 20200101-000000/a/x.png"), "the only original");
    EXPECT_EQ(corvella::Pakkon::listEntries(tree.path("search/old/kept.zip")),
              std::vector<std::string>{".brevand-backup"});
    EXPECT_EQ(tree.read("search/a/x.png"), "new");
    EXPECT_EQ(tree.read("search/b/kept.zip"), "new zip");
    EXPECT_TRUE(failures.empty()) << failures.front();
}

// Every backup folder carries the mark from before its first original goes in.
TEST_F(BatchTest, BackupFoldersAreMarked) {
    workflow.preferences.backupOriginalFiles = true;
    workflow.preferences.backupFolderName = "Old";
    tree.write("search/a/x.png", "original");
    runBatch({tree.write("drop/x.png", "new")});
    EXPECT_EQ(tree.read("search/Old 20261216-140102/a/x.png"), "original");
    EXPECT_TRUE(tree.exists("search/Old 20261216-140102/.brevand-backup"));
}

// A folder of the search tree swapped for a link to a folder outside it, after the batch listed
// it: nothing is written through the link, with or without backup.
TEST_F(BatchTest, AFolderSwappedForALinkIsNeverWrittenThrough) {
    for (const bool backup : {false, true}) {
        SCOPED_TRACE(backup ? "with backup" : "without backup");
        failures.clear();
        const std::string prefix = backup ? "b" : "n";
        workflow.preferences.backupOriginalFiles = backup;
        workflow.searchFolder = tree.mkdir(prefix + "search");
        tree.write(prefix + "search/aaa/x.bin", "planned");
        tree.write(prefix + "search/zzz/x.bin", "old");
        const std::string outside = tree.write(prefix + "outside/x.bin", "outside");
        environment.afterPlanning = [&] {
            fs::rename(tree.path(prefix + "search/aaa"), tree.path(prefix + "search/moved"));
            fs::create_directory_symlink(tree.path(prefix + "outside"),
                                         tree.path(prefix + "search/aaa"));
        };
        runBatch({tree.write("drop/x.bin", "new")});

        EXPECT_EQ(tree.read(prefix + "outside/x.bin"), "outside");
        EXPECT_EQ(tree.read(prefix + "search/moved/x.bin"), "planned");
        EXPECT_EQ(tree.read(prefix + "search/zzz/x.bin"), "new");
        const std::string target = tree.path(prefix + "search/aaa/x.bin");
        const std::string reason = ": cannot reach \"" + tree.path(prefix + "search/aaa") +
                                   "\": a symbolic link or a file stands in its way";
        EXPECT_EQ(failures,
                  std::vector<std::string>{backup ? "Could not back up " + target +
                                                        " (left as it was)" + reason
                                                  : "Could not replace " + target + reason});
    }
}

// A dropped file still being written when its copies are made: none of its copies counts, the
// matches keep (or get back) their originals, and the policy leaves the file alone.
TEST_F(BatchTest, ADroppedFileThatChangesWhileCopiedReplacesNothing) {
    workflow.preferences.usedFilePolicy = BRVWorkflow::UsedFilePolicy::deleteFile;
    struct Case {
        const char* name;
        bool backup;
        bool changesBeforeTheCopy;  // else after it was put in place
        const char* match;          // what the match holds afterwards
        const char* outcome;        // the end of the failure line
    };
    const std::vector<Case> cases = {
        {"before the copy", false, true, "original", ""},
        {"after the copy, with backup", true, false, "original", "the original is back"},
        {"after the copy, without backup", false, false, "being written",
         "there is no backup to put back"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        failures.clear();
        workflow.preferences.backupOriginalFiles = c.backup;
        workflow.searchFolder = tree.mkdir(std::string("search-") + c.name);
        const std::string match =
            tree.write(std::string("search-") + c.name + "/a/x.bin", "original");
        const std::string dropped =
            tree.write(std::string("drop-") + c.name + "/x.bin", "being written");
        environment.afterPlanning = [&] {
            if (c.changesBeforeTheCopy) {
                append(dropped, " and more");
            }
        };
        environment.afterReplacing = [&](const std::string&) { append(dropped, " and more"); };
        runBatch({dropped});

        EXPECT_EQ(tree.read(std::string("search-") + c.name + "/a/x.bin"), c.match);
        EXPECT_TRUE(fs::exists(dropped));
        EXPECT_EQ(engine->totalCount(), 0);
        const std::string expected =
            c.changesBeforeTheCopy
                ? "Could not replace " + match + ": Cannot copy \"" + dropped + "\" to \"" + match +
                      "\": the source changed while it was copied"
                : "Could not replace " + match + ": the dropped file \"" + dropped +
                      "\" changed while it was copied; " + c.outcome;
        EXPECT_EQ(failures, std::vector<std::string>{expected});
    }
}

// A dropped file that changes once all its copies are made, while the batch goes on (a writer
// that paused, then went on; here while the backup is zipped): its copies are whole copies of
// what it was, but it is not used up. The other dropped file is.
TEST_F(BatchTest, ADroppedFileThatChangesLaterInTheBatchIsNotUsedUp) {
    workflow.preferences.usedFilePolicy = BRVWorkflow::UsedFilePolicy::deleteFile;
    workflow.preferences.backupOriginalFiles = true;
    workflow.preferences.zipBackup = true;
    tree.write("search/a/g.bin", "original g");
    tree.write("search/b/h.png", "original h");
    const std::string growing = tree.write("drop/g.bin", "first part");
    const std::string other = tree.write("drop/h.png", "h");
    environment.zipper = [&, zipper = environment.zipper](
                             const auto& entries, const std::string& zipPath,
                             const corvella::Pakkon::Progress& progress) {
        append(growing, " and the rest");
        return zipper(entries, zipPath, progress);
    };
    runBatch({growing, other});

    EXPECT_EQ(tree.read("search/a/g.bin"), "first part");
    EXPECT_EQ(tree.read("drop/g.bin"), "first part and the rest");
    EXPECT_FALSE(fs::exists(other));
    EXPECT_EQ(failures, std::vector<std::string>{
                            "Left the dropped file " + growing +
                            " where it is: it changed while the batch used it (is it still "
                            "being written?)"});
}

// A match whose original cannot be backed up is left as it was, and so is its dropped file,
// whatever the policy says.
TEST_F(BatchTest, AMatchWhoseBackupFailsKeepsItsDroppedFile) {
    workflow.preferences.backupOriginalFiles = true;
    workflow.preferences.usedFilePolicy = BRVWorkflow::UsedFilePolicy::deleteFile;
    tree.write("search/a/x.png", "original");
    const std::string dropped = tree.write("drop/x.png", "new");
    // A file where the backup's folder "a" would go.
    environment.afterPlanning = [&] {
        const std::vector<std::string> backups = searchEntriesStartingWith("Backup Files");
        ASSERT_EQ(backups.size(), 1u);
        tree.write("search/" + backups[0] + "/a", "in the way");
    };
    runBatch({dropped});

    EXPECT_EQ(tree.read("search/a/x.png"), "original");
    EXPECT_EQ(tree.read("drop/x.png"), "new");
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_TRUE(failures[0].starts_with("Could not back up " + tree.path("search/a/x.png") +
                                        " (left as it was): "))
        << failures[0];
}

// A dropped file that changed after it was planned (a preview shown, say) is copied into no
// destination folder.
TEST_F(BatchTest, ADroppedFileChangedAfterPlanningGoesToNoDestination) {
    const std::string dest = tree.mkdir("dest");
    workflow.destFolderList = {{.destinationFolderUrl = corvella::url(dest)}};
    const std::string dropped = tree.write("drop/fresh.png", "fresh");
    engine = std::make_unique<KZBrevand>("batch-1", workflow, std::vector{dropped}, environment);
    ASSERT_EQ(engine->plan({}).copies.size(), 1u);
    append(dropped, " and more");
    engine->run({});

    EXPECT_FALSE(fs::exists(tree.path("dest/fresh.png")));
    EXPECT_TRUE(testsupport::namesIn(dest).empty());
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0], "Could not copy " + dropped +
                               " into a destination folder: Cannot copy \"" + dropped + "\" to \"" +
                               tree.path("dest/fresh.png") +
                               "\": the source changed while it was copied");
}

// The search folder mounted inside itself shows its files twice: each is replaced once, and the
// batch counts it once. Hard links of one file are two files, each replaced.
TEST_F(BatchTest, AFileReachedTwiceThroughAMountIsReplacedOnce) {
    workflow.preferences.backupOriginalFiles = true;
    const std::string once = tree.write("search/x.png", "original");
    fs::create_hard_link(once, tree.mkdir("search/sub") + "/x.png");
    const std::string loop = tree.mkdir("search/loop");
    if (mount(tree.path("search").c_str(), loop.c_str(), nullptr, MS_BIND, nullptr) != 0) {
        GTEST_SKIP() << "a bind mount needs CAP_SYS_ADMIN";
    }
    runBatch({tree.write("drop/x.png", "new")});
    umount2(loop.c_str(), MNT_DETACH);

    EXPECT_TRUE(failures.empty()) << failures.front();
    EXPECT_EQ(engine->totalCount(), 2);
    EXPECT_EQ(tree.read("search/x.png"), "new");
    EXPECT_EQ(tree.read("search/sub/x.png"), "new");
}

// What the workflow's rules say of a match is checked again when it is replaced: one made
// read-only after it was planned (a preview shown, say) is left alone.
TEST_F(BatchTest, AMatchMadeReadOnlyAfterPlanningIsLeftAlone) {
    const std::string match = tree.write("search/a/x.png", "original");
    const std::string dropped = tree.write("drop/x.png", "new");
    engine = std::make_unique<KZBrevand>("batch-1", workflow, std::vector{dropped}, environment);
    ASSERT_EQ(engine->plan({}).replacements.size(), 1u);
    ASSERT_EQ(chmod(match.c_str(), 0444), 0);
    engine->run({});

    EXPECT_EQ(tree.read("search/a/x.png"), "original");
    EXPECT_EQ(engine->totalCount(), 0);
    EXPECT_EQ(failures, std::vector<std::string>{
                            "Could not replace " + match +
                            ": it is read-only (the workflow's \"Replace Read-Only Files\" is "
                            "off)"});
}

// A match its owner may not write is replaced only when the workflow says so, and keeps its
// permissions then.
TEST_F(BatchTest, ReadOnlyMatchesFollowThePreference) {
    for (const bool replaceReadOnly : {false, true}) {
        SCOPED_TRACE(replaceReadOnly ? "replaced" : "left");
        failures.clear();
        workflow.preferences.replaceReadOnlyFiles = replaceReadOnly;
        const std::string match = tree.write("search/a/x.png", "original");
        ASSERT_EQ(chmod(match.c_str(), 0444), 0);
        const auto delegate = runBatch({tree.write("drop/x.png", "new")});

        EXPECT_EQ(tree.read("search/a/x.png"), replaceReadOnly ? "new" : "original");
        EXPECT_EQ(fs::status(match).permissions() & fs::perms::all, fs::perms(0444));
        EXPECT_EQ(engine->f(), 1);
        EXPECT_EQ(engine->totalCount(), replaceReadOnly ? 1 : 0);
        // The closing status counts the files replaced, not the matches found.
        EXPECT_EQ(delegate->phases().back(), replaceReadOnly ? "Done:\nReplaced 1 files of 1"
                                                             : "Done:\nReplaced 0 files of 1");
        EXPECT_EQ(failures, replaceReadOnly ? std::vector<std::string>{}
                                            : std::vector<std::string>{
                                                  "Could not replace " + match +
                                                  ": it is read-only (the workflow's \"Replace "
                                                  "Read-Only Files\" is off)"});
        fs::remove(match);
    }
}

// What copies and zips cut short left behind is removed by the next batch once it is an hour
// old: temporary copies anywhere in the tree, zip work files in backup folders. Work still going
// on, and any other name, is left alone.
TEST_F(BatchTest, TheNextBatchRemovesLeftovers) {
    const std::string abandoned = tree.write("search/a/.brevand-0123456789abcdef.part", "half");
    const std::string recent = tree.write("search/a/.brevand-fedcba9876543210.part", "at work");
    const std::string other = tree.write("search/a/.brevand-notours.part", "a user's");
    tree.write("search/Kept 20200101-000000/.brevand-backup", "mark");
    const std::string original = tree.write("search/Kept 20200101-000000/a/x.png", "original");
    const std::string zipWork = tree.write("search/Kept 20200101-000000/.brevand-backup.zip", "z");
    const std::string libzipWork =
        tree.write("search/Kept 20200101-000000/.brevand-backup.zip.Ab12Cd", "z");
    const std::string unmarkedWork = tree.write("search/b/.brevand-backup.zip.Ab12Cd", "a user's");
    const auto setModified = [](const std::string& path, const QDateTime& when) {
        const utimbuf times{when.toSecsSinceEpoch(), when.toSecsSinceEpoch()};
        ASSERT_EQ(utime(path.c_str(), &times), 0) << path;
    };
    for (const std::string& path :
         {abandoned, other, original, zipWork, libzipWork, unmarkedWork}) {
        setModified(path, testsupport::fixedNow().addSecs(-3601));
    }
    setModified(recent, testsupport::fixedNow().addSecs(-60));
    runBatch({tree.write("drop/x.png", "new")});

    for (const std::string& path : {abandoned, zipWork, libzipWork}) {
        EXPECT_FALSE(fs::exists(path)) << path;
    }
    for (const std::string& path : {recent, other, original, unmarkedWork}) {
        EXPECT_TRUE(fs::exists(path)) << path;
    }
}

// Paths longer than the system's limit, and trees far deeper than the number of files a
// process may open (500 levels under a limit of 64), are searched, backed up and replaced like any
// other.
TEST_F(BatchTest, DeepTreesAndPathsBeyondTheLengthLimitAreReplacedAndBackedUp) {
    tree.mkdir("search/long");
    tree.mkdir("search/deep");
    std::vector<std::string> files = testsupport::makeNestedFolders(
        tree.path("search/long"),
        {.name = std::string(200, 'n'), .depth = 30, .fileInEach = "x.bin"});
    ASSERT_GT(files.front().size(), static_cast<std::size_t>(PATH_MAX));
    for (const std::string& file : testsupport::makeNestedFolders(
             tree.path("search/deep"), {.name = "d", .depth = 500, .fileInEach = "x.bin"})) {
        files.push_back(file);
    }
    workflow.preferences.backupOriginalFiles = true;
    const testsupport::OpenDescriptorLimit limit(64);
    ASSERT_TRUE(limit.lowered());
    runBatch({tree.write("drop/x.bin", "new")});

    EXPECT_TRUE(failures.empty()) << failures.front();
    const std::string search = tree.path("search");
    const std::vector<std::string> backups = searchEntriesStartingWith("Backup Files");
    ASSERT_EQ(backups.size(), 1u);
    for (const std::string& file : files) {
        const std::string relative = file.substr(search.size() + 1);
        EXPECT_EQ(testsupport::readNested(search, relative), "new") << relative.size();
        EXPECT_EQ(testsupport::readNested(search + "/" + backups.front(), relative), "")
            << relative.size();
    }
}

}  // namespace
