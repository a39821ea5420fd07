/*
 * Runs real batches on a temporary tree, undoes them from their journal record and checks what
 * came back. The tests cover originals from a folder or zip backup, dropped files that were moved
 * away, copies in destination folders, and the reasons for which an undo is refused or incomplete.
 * The undo gets the record and the environment but not the workflow, so what it needs to know has
 * to be in the record.
 */
#include "engine/batch_undo.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/batch_test.h"
#include "journal/journal_folder.h"

namespace fs = std::filesystem;

namespace {

using Policy = BRVWorkflow::UsedFilePolicy;

// Batches undone from their record.
class BatchUndoTest : public JournalBatchTest {
  protected:
    // Undoes the last batch; its lines join `failures`.
    BatchUndo undoLastBatch() {
        // Reads the record afresh from the journal. The environment brings the failure sink along,
        // which is how the undo's lines get into `failures`.
        BatchUndo undo(recordOfLastBatch(), environment);
        undo.run();
        return undo;
    }
};

TEST_F(BatchUndoTest, PutsEveryOriginalBackByteForByteFromTheFolderOrTheZip) {
    // The length is given because the text begins with a NUL byte, at which a plain literal would
    // end and leave an empty string.
    const std::string binary("\x00\xff\x01 original\n", 13);
    for (const bool zip : {false, true}) {
        SCOPED_TRACE(zip ? "zip" : "folder");
        // Clears away the first round's backup, which would otherwise be counted as a second one
        // below.
        fs::remove_all(tree.path("search"));
        workflow.preferences.backupOriginalFiles = true;
        workflow.preferences.zipBackup = zip;
        tree.write("search/a/x.png", "old-a");
        tree.write("search/b/c/x.png", binary);
        tree.write("search/y.png", "old-y");
        runBatch({tree.write("drop/x.png", "new"), tree.write("drop/y.png", "new y")});
        // Two dropped files make three replacements, because "x.png" is found in two folders.
        ASSERT_EQ(engine->totalCount(), 3);
        ASSERT_EQ(searchEntriesStartingWith("Backup Files").size(), 1u);

        const BatchUndo undo = undoLastBatch();
        // The text after << is evaluated only when the check fails, so front() is not called on an
        // empty list.
        EXPECT_TRUE(failures.empty()) << failures.front();
        EXPECT_EQ(undo.takenBack(), 3);
        EXPECT_EQ(tree.read("search/a/x.png"), "old-a");
        EXPECT_EQ(tree.read("search/b/c/x.png"), binary);
        EXPECT_EQ(tree.read("search/y.png"), "old-y");
        // The backup stays, and the undo has a record of its own that refers to the batch.
        EXPECT_EQ(searchEntriesStartingWith("Backup Files").size(), 1u);
        const auto own = readBatchRecord(journal(), undo.recordId());
        ASSERT_TRUE(own);
        EXPECT_EQ(own->header.undoOf, engine->recordId());
        EXPECT_EQ(own->undone.size(), 3u);
        // The journal keeps the first round's records during the second, so the refusal has to
        // name the undo that refers to this very batch. The records are read after the undo, or
        // its own would not be among them.
        EXPECT_EQ(BatchUndo::refusal(recordOfLastBatch(), readBatchRecords(journal())),
                  "it was undone already (by " + undo.recordId() + ")");
        // An undo is recognised by its own header, so no other records are needed to refuse it.
        EXPECT_EQ(BatchUndo::refusal(*own, {}), "it is an undo (of " + engine->recordId() + ")");
    }
}

TEST_F(BatchUndoTest, LeavesAFileChangedAfterTheBatchAloneAndSaysSo) {
    workflow.preferences.backupOriginalFiles = true;
    tree.write("search/a/x.png", "old-a");
    tree.write("search/b/x.png", "old-b");
    runBatch({tree.write("drop/x.png", "new")});
    // Written after the batch, so the file no longer is what the batch left there. Restoring
    // "old-b" would destroy this edit.
    tree.write("search/b/x.png", "edited after the batch");

    const BatchUndo undo = undoLastBatch();
    EXPECT_EQ(tree.read("search/a/x.png"), "old-a");
    EXPECT_EQ(tree.read("search/b/x.png"), "edited after the batch");
    EXPECT_EQ(failures, std::vector<std::string>{"Left " + tree.path("search/b/x.png") +
                                                 " as it is: it changed after the batch"});
    // The changed file counts as a failure and does not keep the other one from being restored.
    EXPECT_EQ(undo.takenBack(), 1);
    EXPECT_EQ(undo.failures(), 1);
}

TEST_F(BatchUndoTest, BringsBackADroppedFileTheBatchMovedAway) {
    for (const Policy policy : {Policy::moveToThrash, Policy::putInSubfolder}) {
        SCOPED_TRACE(std::string(policy.rawValue()));
        workflow.preferences.backupOriginalFiles = true;
        workflow.preferences.usedFilePolicy = policy;
        tree.write("search/a/x.png", "old");
        const std::string dropped = tree.write("drop/x.png", "new");
        runBatch({dropped});
        ASSERT_FALSE(fs::exists(dropped));
        // Taken from the record before the undo, as the place the file went to depends on the
        // policy and the undo empties it.
        const std::string movedTo = recordOfLastBatch().usedFiles.at(0).to;

        undoLastBatch();
        EXPECT_TRUE(failures.empty()) << failures.front();
        EXPECT_EQ(tree.read("drop/x.png"), "new");
        EXPECT_FALSE(fs::exists(movedTo));
        if (policy == Policy::moveToThrash) {
            // The trash's note of the file goes with it (the trash names the file after any
            // earlier x.png it holds).
            const fs::path trash = fs::path(movedTo).parent_path().parent_path();
            // The trash keeps a file under "files" and its note under "info" with ".trashinfo"
            // added, so two steps up from the file lead to the folder that holds both.
            EXPECT_FALSE(fs::exists(trash / "info" /
                                    (fs::path(movedTo).filename().string() + ".trashinfo")));
        }
    }
}

// Copies into destination folders go when they are as the batch made them; what the batch
// overwrote without a backup, or deleted, cannot come back, and the undo says so.
TEST_F(BatchUndoTest, RemovesCopiesAndTellsWhatCannotComeBack) {
    // Backups are off in this fixture by default, so neither the replaced original nor the deleted
    // dropped files have a copy to come back from.
    workflow.preferences.usedFilePolicy = Policy::deleteFile;
    const std::string dest = tree.mkdir("dest");
    workflow.destFolderList = {{.destinationFolderUrl = corvella::url(dest)}};
    tree.write("search/a/x.png", "old");
    const std::string matched = tree.write("drop/x.png", "new");
    const std::string unmatched = tree.write("drop/fresh.png", "fresh");
    runBatch({matched, unmatched});
    ASSERT_TRUE(tree.exists("dest/fresh.png"));
    // The copy in the destination folder can still be removed, and that is enough for the undo to
    // go ahead without a backup.
    EXPECT_TRUE(BatchUndo::leftSomethingToTakeBack(recordOfLastBatch()));

    undoLastBatch();
    EXPECT_FALSE(tree.exists("dest/fresh.png"));
    // The replaced file keeps its new content: with no original at hand, the undo leaves it in
    // place and says so.
    EXPECT_EQ(tree.read("search/a/x.png"), "new");
    // The order counts in this comparison: first the original that was replaced, then the dropped
    // files in the order they were dropped.
    EXPECT_EQ(failures, (std::vector<std::string>{
                            "Could not put back the original of " + tree.path("search/a/x.png") +
                                ": the batch kept no backup of it (\"Backup Original Files\" was "
                                "off)",
                            "Could not bring back " + matched + ": the batch deleted it",
                            "Could not bring back " + unmatched + ": the batch deleted it"}));

    // Without a destination folder this batch leaves no copy to remove, so the undo is refused
    // outright instead of running and failing.
    workflow.destFolderList.clear();
    tree.write("drop/x.png", "newer");
    runBatch({tree.path("drop/x.png")});
    EXPECT_EQ(BatchUndo::refusal(recordOfLastBatch(), {}), BatchUndo::undoNeedsBackup);
}

// "Keep Backups" keeps exactly the backups of the last batches, only marked ones, and a batch
// whose backup it removed can no longer be undone.
TEST_F(BatchUndoTest, KeepBackupsKeepsExactlyTheLastBatchesBackups) {
    workflow.preferences.backupOriginalFiles = true;
    workflow.preferences.keepBackups = {BackupRetention::Rule::lastBatches, 2};
    // Its name has the form of a backup and is the oldest, but without a mark it neither counts
    // towards the two kept nor gets removed.
    tree.mkdir("search/Backup Files 20200101-000000");  // not marked: not a backup of ours
    std::vector<std::string> ids;
    for (int batch = 0; batch < 4; ++batch) {
        // Each batch starts one second after the last, from 14:01:02 to 14:01:05, which gives the
        // backups different names and a clear order. The number is captured by value because the
        // clock stays in the environment after the loop.
        environment.clock = [batch] { return testsupport::fixedNow().addSecs(batch); };
        // Batches 0 and 2 make folders, 1 and 3 make zips, so the limit of two has to count both
        // kinds together: the folder of 14:01:04 and the zip of 14:01:05 remain.
        workflow.preferences.zipBackup = batch % 2 == 1;
        tree.write("search/a/x.png", "old " + std::to_string(batch));
        runBatch({tree.write("drop/x.png", "new " + std::to_string(batch))});
        ASSERT_TRUE(failures.empty()) << failures.front();
        ids.push_back(engine->recordId());
    }
    std::vector<std::string> backups = searchEntriesStartingWith("Backup Files");
    // A directory is listed in no particular order. Sorted by bytes, the folders come before the
    // zip, as a space is lower than an underscore.
    std::sort(backups.begin(), backups.end());
    EXPECT_EQ(backups, (std::vector<std::string>{"Backup Files 20200101-000000",
                                                 "Backup Files 20261216-140104",
                                                 "Backup Files_20261216-140105.zip"}));
    const auto first = readBatchRecord(journal(), ids[0]);
    ASSERT_TRUE(first);
    // The record outlives the backup, so the batch is still known but refused for want of its
    // files, while the last batch can still be undone.
    EXPECT_EQ(BatchUndo::refusal(*first, {}), "its backup is gone");
    EXPECT_EQ(BatchUndo::refusal(recordOfLastBatch(), {}), std::nullopt);
}

}  // namespace
