#include "engine/batch_undo.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "corvella/unique_fd.h"
#include "engine/batch_history.h"
#include "engine/batch_test.h"
#include "journal/journal_folder.h"
#include "support/deep_tree.h"
#include "support/small_file_system.h"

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

    // Why the last batch cannot be undone now, as the history tells it; none when it can.
    std::optional<std::string> refusalNow() const {
        return BatchUndo::refusal(recordOfLastBatch(), readBatchRecords(journal()));
    }

    // Five files x.png replaced, their backup folder zipped when `zip`.
    void replaceFive(bool zip) {
        workflow.preferences.backupOriginalFiles = true;
        workflow.preferences.zipBackup = zip;
        for (const char* folder : {"a", "b", "c", "d", "e"}) {
            tree.write(std::string("search/") + folder + "/x.png", std::string("old ") + folder);
        }
        runBatch({tree.write("drop/x.png", "new")});
        ASSERT_EQ(engine->totalCount(), 5);
    }

    void expectAllOriginalsBack() const {
        for (const char* folder : {"a", "b", "c", "d", "e"}) {
            EXPECT_EQ(tree.read(std::string("search/") + folder + "/x.png"),
                      std::string("old ") + folder);
        }
    }
};

TEST_F(BatchUndoTest, PutsEveryOriginalBackByteForByteFromTheFolderOrTheZip) {
    const std::string binary("\x00\xff\x01 original\n", 13);
    for (const bool zip : {false, true}) {
        SCOPED_TRACE(zip ? "zip" : "folder");
        fs::remove_all(tree.path("search"));
        workflow.preferences.backupOriginalFiles = true;
        workflow.preferences.zipBackup = zip;
        tree.write("search/a/x.png", "old-a");
        tree.write("search/b/c/x.png", binary);
        tree.write("search/y.png", "old-y");
        // A name that is not UTF-8 goes into the zip with its bytes, and comes back.
        tree.write("search/caf\xe9/x.png", "old caf\xe9");
        runBatch({tree.write("drop/x.png", "new"), tree.write("drop/y.png", "new y")});
        ASSERT_TRUE(failures.empty()) << failures.front();
        ASSERT_EQ(engine->totalCount(), 4);
        ASSERT_EQ(searchEntriesStartingWith("Backup Files").size(), 1u);

        const BatchUndo undo = undoLastBatch();
        EXPECT_TRUE(failures.empty()) << failures.front();
        EXPECT_EQ(undo.takenBack(), 4);
        EXPECT_EQ(tree.read("search/caf\xe9/x.png"), "old caf\xe9");
        EXPECT_EQ(tree.read("search/a/x.png"), "old-a");
        EXPECT_EQ(tree.read("search/b/c/x.png"), binary);
        EXPECT_EQ(tree.read("search/y.png"), "old-y");
        // The backup stays, and the undo has a record of its own that refers to the batch.
        EXPECT_EQ(searchEntriesStartingWith("Backup Files").size(), 1u);
        const auto own = readBatchRecord(journal(), undo.recordId());
        ASSERT_TRUE(own);
        EXPECT_EQ(own->header.undoOf, engine->recordId());
        EXPECT_EQ(own->undone.size(), 4u);
        EXPECT_EQ(BatchUndo::refusal(recordOfLastBatch(), readBatchRecords(journal())),
                  "it was undone already (by " + undo.recordId() + ")");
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

// Undo tells how far it is after each change of the batch, rising to the whole, whether the
// originals come from the folder or the zip, with a destination copy and a moved dropped file.
TEST_F(BatchUndoTest, TellsItsProgressAfterEachChange) {
    for (const bool zip : {false, true}) {
        SCOPED_TRACE(zip ? "zip" : "folder");
        workflow.preferences.usedFilePolicy = Policy::putInSubfolder;
        workflow.destFolderList = {{.destinationFolderUrl = corvella::url(tree.mkdir("dest"))}};
        workflow.preferences.backupOriginalFiles = true;
        workflow.preferences.zipBackup = zip;
        for (const char* folder : {"a", "b", "c", "d", "e"}) {
            tree.write(std::string("search/") + folder + "/x.png", std::string("old ") + folder);
        }
        runBatch({tree.write("drop/x.png", "new"), tree.write("drop/fresh.png", "fresh")});
        ASSERT_EQ(engine->totalCount(), 5);
        ASSERT_TRUE(tree.exists("dest/fresh.png"));
        // Five originals, one copy, two dropped files moved into the subfolder.
        std::vector<double> told;
        BatchUndo undo(recordOfLastBatch(), environment);
        undo.run([&told](double done) { told.push_back(done); });
        expectAllOriginalsBack();
        EXPECT_FALSE(tree.exists("dest/fresh.png"));
        EXPECT_EQ(tree.read("drop/fresh.png"), "fresh");
        ASSERT_EQ(told.size(), 8u);
        EXPECT_TRUE(std::is_sorted(told.begin(), told.end()));
        EXPECT_GT(told.front(), 0.0);
        EXPECT_EQ(told.back(), 1.0);
        std::filesystem::remove_all(tree.path("dest"));
    }
}

// The result of a batch counts each kind of change as its record does, and its undo counts what
// it took back in the same terms.
TEST_F(BatchUndoTest, ResultsCountEachKindOfChangeAsTheRecordDoes) {
    workflow.preferences.backupOriginalFiles = true;
    workflow.preferences.usedFilePolicy = Policy::moveToThrash;
    workflow.destFolderList = {{.destinationFolderUrl = corvella::url(tree.mkdir("dest"))}};
    workflow.preferences.excludePatterns = {"kept/x.png"};
    tree.write("search/a/x.png", "old a");
    tree.write("search/b/x.png", "old b");
    tree.write("search/kept/x.png", "old kept");
    runBatch({tree.write("drop/x.png", "new"), tree.write("drop/fresh.png", "fresh")});
    const BatchResult batch = engine->result();
    EXPECT_EQ(summaryOf(batch),
              "Replaced 2 files (6 bytes), copied 1 to destination folders, moved 2 dropped files "
              "to the Trash, 1 file of the same name excluded");
    EXPECT_EQ(historyFields(recordOfLastBatch(), {}).at(3),
              "replaced 2 files (10 bytes), 1 file of the same name excluded");
    EXPECT_EQ(tree.read("search/kept/x.png"), "old kept");
    EXPECT_EQ(batch.size, 10);
    EXPECT_TRUE(batch.leftSomethingToTakeBack());
    BatchResult read = resultOf(recordOfLastBatch());
    EXPECT_EQ(read, batch);

    BatchUndo undo(recordOfLastBatch(), environment);
    undo.run();
    EXPECT_EQ(summaryOf(undo.result()),
              "Took back 2 files, removed 1 copy from destination folders, brought back 2 dropped "
              "files");
    EXPECT_EQ(undo.takenBack(), 5);
    const std::optional<BatchRecord> undone = readBatchRecord(journal(), undo.recordId());
    ASSERT_TRUE(undone);
    EXPECT_EQ(summaryOf(resultOf(*undone)), summaryOf(undo.result()));
}

// A batch stopped by the person ends at its next safe point: what it replaced is replaced and
// backed up, the rest as it was, the backup a folder (not zipped), the dropped files where they
// were; its record and history say so, and its undo takes back exactly what it did.
TEST_F(BatchUndoTest, AStoppedBatchEndsBetweenFilesAndItsUndoTakesBackWhatItDid) {
    constexpr int kMatches = 24;
    workflow.preferences.backupOriginalFiles = true;
    workflow.preferences.zipBackup = true;
    workflow.preferences.usedFilePolicy = Policy::moveToThrash;
    workflow.destFolderList = {{.destinationFolderUrl = corvella::url(tree.mkdir("dest"))}};
    const auto match = [](int i) { return "search/" + std::to_string(i) + "/x.png"; };
    for (int i = 0; i < kMatches; ++i) {
        tree.write(match(i), "old " + std::to_string(i));
    }
    const std::string dropped = tree.write("drop/x.png", "new");
    const std::string unmatched = tree.write("drop/z-fresh.png", "fresh");
    stopSignal = std::make_shared<StopSignal>();
    environment.afterReplacing = [this](const std::string&) { stopSignal->request(); };
    runBatch({dropped, unmatched});

    const BatchRecord record = recordOfLastBatch();
    ASSERT_TRUE(record.totals);
    EXPECT_TRUE(record.totals->stopped);
    const std::int64_t replaced = engine->totalCount();
    EXPECT_GE(replaced, 1);
    EXPECT_LT(replaced, kMatches);
    EXPECT_TRUE(engine->result().stopped);
    EXPECT_NE(summaryOf(engine->result()).find(", stopped by you"), std::string::npos);
    EXPECT_EQ(historyFields(record, {}).at(4), "0 failures, stopped by you");
    int left = 0;
    for (int i = 0; i < kMatches; ++i) {
        left += tree.read(match(i)) == "old " + std::to_string(i) ? 1 : 0;
    }
    EXPECT_EQ(left, kMatches - replaced);
    EXPECT_EQ(tree.read("drop/x.png"), "new");
    EXPECT_EQ(tree.read("drop/z-fresh.png"), "fresh");
    EXPECT_FALSE(tree.exists("dest/z-fresh.png"));
    EXPECT_TRUE(record.zip.empty());
    EXPECT_EQ(searchEntriesStartingWith("Backup Files").size(), 1u);
    EXPECT_TRUE(failures.empty()) << failures.front();

    // Its undo takes back exactly what it did.
    environment.afterReplacing = [](const std::string&) {};
    const BatchUndo undo = undoLastBatch();
    EXPECT_EQ(undo.result().files, replaced);
    for (int i = 0; i < kMatches; ++i) {
        EXPECT_EQ(tree.read(match(i)), "old " + std::to_string(i));
    }
}

// An undo stopped by the person ends between files and leaves the batch undoable for the rest,
// which the next undo takes back.
TEST_F(BatchUndoTest, AStoppedUndoLeavesTheRestToTheNext) {
    // From the zip the originals come back one after the other.
    replaceFive(true);
    auto stop = std::make_shared<StopSignal>();
    BatchEnvironment stopping = environment;
    stopping.afterReplacing = [&stop](const std::string&) { stop->request(); };
    BatchUndo first(recordOfLastBatch(), stopping);
    first.stopSignal = stop;
    first.run();
    EXPECT_TRUE(first.result().stopped);
    EXPECT_EQ(first.result().files, 1);
    const std::optional<BatchRecord> firstRecord = readBatchRecord(journal(), first.recordId());
    ASSERT_TRUE(firstRecord && firstRecord->totals);
    EXPECT_TRUE(firstRecord->totals->stopped);
    EXPECT_EQ(refusalNow(), std::nullopt);

    const BatchUndo second = undoLastBatch();
    EXPECT_FALSE(second.result().stopped);
    EXPECT_EQ(second.result().files, 4);
    expectAllOriginalsBack();
    EXPECT_EQ(refusalNow(), "it was undone already (by " + second.recordId() + ")");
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

// An undo that stopped part way (killed, or a full disk) is completed by the next one, which
// passes over what is back already; only then is the batch "undone already".
TEST_F(BatchUndoTest, AnUndoKilledPartWayIsCompletedByTheNext) {
    for (const bool zip : {false, true}) {
        SCOPED_TRACE(zip ? "zip" : "folder");
        fs::remove_all(tree.path("search"));
        fs::remove_all(journal());
        failures.clear();
        replaceFive(zip);
        const pid_t child = fork();
        ASSERT_NE(child, -1);
        if (child == 0) {
            int restored = 0;
            environment.afterReplacing = [&restored](const std::string&) {
                if (++restored == 2) {
                    raise(SIGKILL);
                }
            };
            undoLastBatch();
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status));
        EXPECT_EQ(refusalNow(), std::nullopt);

        // Originals in the folder are put back a few at a time: the killed undo may have put
        // back more than it noted. Those in the zip go one after the other.
        const BatchUndo undo = undoLastBatch();
        EXPECT_TRUE(failures.empty()) << failures.front();
        if (zip) {
            EXPECT_EQ(undo.takenBack(), 3);
        } else {
            EXPECT_LE(undo.takenBack(), 3);
        }
        expectAllOriginalsBack();
        EXPECT_EQ(refusalNow(), "it was undone already (by " + undo.recordId() + ")");
    }
}

// One undo of a batch at a time: a second one while the first holds the batch's record is
// refused, and says why.
TEST_F(BatchUndoTest, ASecondUndoOfOneBatchAtOnceIsRefused) {
    replaceFive(false);
    const corvella::UniqueFd held(
        open(endedRecordPath(journal(), engine->recordId()).c_str(), O_RDONLY | O_CLOEXEC));
    ASSERT_TRUE(held.valid());
    ASSERT_EQ(flock(held.get(), LOCK_EX | LOCK_NB), 0);

    const BatchUndo refused = undoLastBatch();
    EXPECT_EQ(refused.takenBack(), 0);
    EXPECT_EQ(failures, std::vector<std::string>{
                            "Could not undo the batch " + engine->recordId() +
                            ": another undo of it, or the batch itself, is running; try again "
                            "once it ended"});
    EXPECT_EQ(tree.read("search/a/x.png"), "new");
}

// What a backup holds is put back only when it is the original the record tells of: one
// truncated or altered since is left, and named with the reason.
TEST_F(BatchUndoTest, ABackupThatIsNotTheOriginalIsNotPutBack) {
    struct Case {
        const char* name;
        bool zip;
        std::function<void(const std::string& backup)> damage;
    };
    // The entry of "a/x.png" in the zip is the first after the mark, which is empty.
    const auto flipInZip = [&](const std::string& zip) {
        const std::string relative = fs::relative(zip, tree.root()).string();
        std::string bytes = tree.read(relative);
        const std::size_t name = bytes.find("a/x.png");
        ASSERT_NE(name, std::string::npos);
        bytes[name + std::string("a/x.png").size() + 1] ^= 0x55;
        tree.write(relative, bytes);
    };
    const std::vector<Case> cases = {
        {"folder entry truncated", false,
         [](const std::string& backup) { fs::resize_file(backup + "/a/x.png", 2); }},
        {"folder entry rewritten", false,
         [](const std::string& backup) {
             const corvella::UniqueFd file(
                 open((backup + "/a/x.png").c_str(), O_WRONLY | O_CLOEXEC));
             ASSERT_EQ(pwrite(file.get(), "OLD a", 5, 0), 5);
         }},
        {"zip entry damaged", true, flipInZip},
    };
    for (const Case& damage : cases) {
        SCOPED_TRACE(damage.name);
        fs::remove_all(tree.path("search"));
        failures.clear();
        replaceFive(damage.zip);
        const BatchResult batch = engine->result();
        damage.damage(batch.backup);

        const BatchUndo undo = undoLastBatch();
        ASSERT_EQ(failures.size(), 1u);
        EXPECT_TRUE(failures[0].starts_with("Could not put back the original of " +
                                            tree.path("search/a/x.png") +
                                            ": what the backup holds is not the original"))
            << failures[0];
        EXPECT_EQ(tree.read("search/a/x.png"), "new");
        EXPECT_EQ(undo.takenBack(), 4);
        EXPECT_EQ(tree.read("search/b/x.png"), "old b");
    }
}

// Each way an original can fail to come back is told with its own reason, and only one a later
// undo may mend (the backup out of reach) leaves the batch to undo again; a file changed since,
// a backup that is not the original and no backup at all are final.
TEST_F(BatchUndoTest, EachFailureToPutBackIsToldAndFinalOrLeftForLater) {
    struct Case {
        const char* name;
        bool backup;
        // Changes the search folder or the backup folder after the batch.
        std::function<void(const std::string& backup)> after;
        // The line told, given the backup folder.
        std::function<std::string(const std::string& backup)> told;
        bool leftForLater;
    };
    const std::string target = tree.path("search/a/x.png");
    const std::string notBack = "Could not put back the original of " + target + ": ";
    const std::vector<Case> cases = {
        {"changed since", true, [&](const std::string&) { tree.write("search/a/x.png", "edited"); },
         [&](const std::string&) {
             return "Left " + target + " as it is: it changed after the batch";
         },
         false},
        {"not the original", true,
         [](const std::string& backup) { fs::resize_file(backup + "/a/x.png", 2); },
         [&](const std::string& backup) {
             return notBack + "what the backup holds is not the original (\"" + backup +
                    "/a/x.png\" changed after the batch)";
         },
         false},
        {"no backup", false, [](const std::string&) {},
         [&](const std::string&) {
             return notBack + "the batch kept no backup of it (\"Backup Original Files\" was off)";
         },
         false},
        {"backup out of reach", true,
         [](const std::string& backup) { fs::remove(backup + "/a/x.png"); },
         [&](const std::string& backup) {
             return notBack + "cannot look at its backup \"" + backup +
                    "/a/x.png\": No such file or directory";
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(tree.path("search"));
        fs::remove_all(journal());
        failures.clear();
        workflow.preferences.backupOriginalFiles = c.backup;
        tree.write("search/a/x.png", "old");
        runBatch({tree.write("drop/x.png", "new")});
        ASSERT_EQ(engine->totalCount(), 1);
        const std::string backup = engine->result().backup;
        c.after(backup);

        const BatchUndo undo = undoLastBatch();
        EXPECT_EQ(failures, std::vector<std::string>{c.told(backup)});
        EXPECT_EQ(undo.takenBack(), 0);
        EXPECT_EQ(refusalNow(), c.leftForLater
                                    ? std::nullopt
                                    : std::optional<std::string>("it was undone already (by " +
                                                                 undo.recordId() + ")"));
    }
}

// Originals come back as they were: the same file linked back from the folder (no copy, so a
// nearly full disk is no obstacle), two matches that were one file stay one, and a path longer
// than the system's limit is reached folder by folder (such a backup is not zipped: its files
// cannot be read by path).
TEST_F(BatchUndoTest, OriginalsComeBackAsTheSameFilesTheyWere) {
    for (const bool zip : {false, true}) {
        SCOPED_TRACE(zip ? "zip" : "folder");
        fs::remove_all(tree.path("search"));
        failures.clear();
        workflow.preferences.backupOriginalFiles = true;
        workflow.preferences.zipBackup = zip;
        const std::string first = tree.write("search/a/x.png", "one file, two names");
        fs::create_directories(tree.path("search/b"));
        fs::create_hard_link(first, tree.path("search/b/x.png"));
        struct stat original {};
        ASSERT_EQ(stat(first.c_str(), &original), 0);
        // Empty files x.png in folders nested beyond the length of a path.
        const std::vector<std::string> deep = testsupport::makeNestedFolders(
            tree.path("search"),
            {.name = std::string(200, 'd'), .depth = zip ? 0U : 24U, .fileInEach = "x.png"});
        const std::string deepest =
            zip ? std::string("a/x.png") : deep.front().substr(tree.path("search").size() + 1);
        const std::string deepOriginal = zip ? "one file, two names" : "";
        const std::int64_t replaced = zip ? 2 : 26;
        runBatch({tree.write("drop/x.png", "new")});
        ASSERT_TRUE(failures.empty()) << failures.front();
        ASSERT_EQ(engine->totalCount(), replaced);
        ASSERT_EQ(testsupport::readNested(tree.path("search"), deepest), "new");

        const BatchUndo undo = undoLastBatch();
        EXPECT_TRUE(failures.empty()) << failures.front();
        EXPECT_EQ(undo.takenBack(), replaced);
        EXPECT_EQ(testsupport::readNested(tree.path("search"), deepest), deepOriginal);
        struct stat a {};
        struct stat b {};
        ASSERT_EQ(stat(first.c_str(), &a), 0);
        ASSERT_EQ(stat(tree.path("search/b/x.png").c_str(), &b), 0);
        EXPECT_EQ(a.st_ino, b.st_ino);
        EXPECT_EQ(a.st_nlink, zip ? 2u : 4u);  // and the folder's two names for it
        if (!zip) {
            EXPECT_EQ(a.st_ino, original.st_ino);
        }
        EXPECT_EQ(a.st_mtim.tv_sec, original.st_mtim.tv_sec);
        EXPECT_EQ(tree.read("search/a/x.png"), "one file, two names");
        testsupport::removeTree(tree.path("search"));
    }
}

// An undo needs no room of its own for originals kept in the folder: they are linked back. A
// disk left full by the batch takes every one of them back.
TEST_F(BatchUndoTest, AFullDiskTakesBackEveryOriginalKeptInTheFolder) {
    fs::remove_all(tree.path("search"));
    const testsupport::SmallFileSystem small(tree.mkdir("search"), 1024 * 1024);
    if (!small.mounted()) {
        GTEST_SKIP() << testsupport::SmallFileSystem::kWhyNot;
    }
    replaceFive(false);
    small.fillUntil(0);

    const BatchUndo undo = undoLastBatch();
    EXPECT_TRUE(failures.empty()) << failures.front();
    EXPECT_EQ(undo.takenBack(), 5);
    expectAllOriginalsBack();
}

// "Keep Backups" never removes the backup folder of a batch still running, however old.
TEST_F(BatchUndoTest, KeepBackupsLeavesTheBackupOfABatchStillRunning) {
    workflow.preferences.backupOriginalFiles = true;
    workflow.preferences.keepBackups = {BackupRetention::Rule::lastBatches, 1};
    const std::string old = tree.mkdir("search/Backup Files 20200101-000000");
    tree.write("search/Backup Files 20200101-000000/.brevand-backup", "mark");
    BatchHeader header{.workflowName = "Site",
                       .started = testsupport::fixedNow().addDays(-1),
                       .searchFolder = tree.path("search"),
                       .backupFolder = old};
    const BatchJournal::Started running = BatchJournal::start(journal(), header);
    ASSERT_TRUE(running.journal);
    tree.write("search/a/x.png", "old");
    runBatch({tree.write("drop/x.png", "new")});
    EXPECT_TRUE(fs::exists(old));
}

// What the user changed after the batch stays as the user left it: a destination copy edited
// since, and a new file put where a dropped file used to be (the dropped file stays where the
// batch put it).
TEST_F(BatchUndoTest, LeavesWhatTheUserPutInPlaceSinceAlone) {
    workflow.preferences.usedFilePolicy = Policy::putInSubfolder;
    const std::string dest = tree.mkdir("dest");
    workflow.destFolderList = {{.destinationFolderUrl = corvella::url(dest)}};
    const std::string dropped = tree.write("drop/fresh.png", "fresh");
    runBatch({dropped});
    ASSERT_TRUE(tree.exists("dest/fresh.png"));
    const std::string movedTo = recordOfLastBatch().usedFiles.at(0).to;
    tree.write("dest/fresh.png", "edited since");
    tree.write("drop/fresh.png", "a new file of the user's");

    const BatchUndo undo = undoLastBatch();
    EXPECT_EQ(undo.takenBack(), 0);
    EXPECT_EQ(tree.read("dest/fresh.png"), "edited since");
    EXPECT_EQ(tree.read("drop/fresh.png"), "a new file of the user's");
    EXPECT_TRUE(fs::exists(movedTo));
    ASSERT_EQ(failures.size(), 2u);
    EXPECT_EQ(failures[0],
              "Left " + tree.path("dest/fresh.png") + " as it is: " + "it changed after the batch");
    EXPECT_TRUE(failures[1].starts_with("Could not bring back " + dropped + ": ")) << failures[1];
}

// A batch still running cannot be undone, whatever its record holds so far.
TEST_F(BatchUndoTest, ABatchStillRunningCannotBeUndone) {
    BatchHeader header{.workflowName = "Site", .started = testsupport::fixedNow()};
    const BatchJournal::Started running = BatchJournal::start(journal(), header);
    ASSERT_TRUE(running.journal);
    const std::vector<BatchRecord> records = readBatchRecords(journal());
    EXPECT_EQ(BatchUndo::undoable(journal(), records, header.id).whyNot,
              "the batch " + header.id + " cannot be undone: it is still running");
}

}  // namespace
