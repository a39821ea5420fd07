/*
 * Runs whole batches against a temporary tree and checks what is left on disk, which reports the
 * delegate received and which failures were noted. A test sets preferences on the shared workflow,
 * writes files under search and drop, then calls runBatch, which returns the recording delegate
 * and leaves the batch it ran in engine. Every run starts from the dropped paths, looks for files
 * of the same names in the search folder, backs up and replaces them, serves the destination
 * folders, and then deals with the used files. Preferences must be set before runBatch, and
 * counters read from engine belong to the latest batch.
 */
#include "engine/kz_brevand.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "corvella/backup_mark.h"
#include "corvella/fu_list.h"
#include "corvella/own_writes.h"
#include "corvella/pakkon.h"
#include "engine/batch_test.h"
#include "engine/batch_texts.h"
#include "engine/dropped_paths.h"
#include "engine/recording_delegate.h"
#include "support/without_file_powers.h"

namespace fs = std::filesystem;

namespace {

TEST_F(BatchTest, PlainBatchReportsInOrderAndReplacesEveryMatch) {
    tree.write("search/a/x.png", "old-a");
    tree.write("search/b/c/x.png", "old-bc!");
    tree.write("search/x.png.bak", "other");
    const std::string dropped = tree.write("drop/x.png", "new");

    // From here on engine is the batch that has just run, so f(), totalCount() and totalSize()
    // below describe this run and no earlier one.
    const auto delegate = runBatch({dropped});

    EXPECT_EQ(tree.read("search/a/x.png"), "new");
    EXPECT_EQ(tree.read("search/b/c/x.png"), "new");
    // Only a whole name counts as a match: x.png.bak begins with the dropped name and is still
    // left alone.
    EXPECT_EQ(tree.read("search/x.png.bak"), "other");
    EXPECT_EQ(engine->f(), 2);
    EXPECT_EQ(engine->totalCount(), 2);
    // The size adds up the old contents that were overwritten, not the bytes written: "old-a" is 5
    // and "old-bc!" is 7, giving 12, whereas two copies of "new" would give 6. The last outline
    // entry carries the same 2 and 12.
    EXPECT_EQ(engine->totalSize(), 5 + 7);
    // The batch id is part of the contract. The search, finished and totals reports carry batch-1,
    // while the reports about copying and the closing Done text come with an empty id, which is
    // how other tests tell copy progress from search progress.
    const std::vector<std::string> expected = {
        "status batch-1|Seeking Folder:\nsearch structure...|",
        "status ||",
        "status |Replacing:\nx.png|[1 of 1, 2 copies]",
        "progress ",
        "status |Done:\nReplaced 2 files of 1|",
        "finished batch-1",
        "totals batch-1|2|12",
    };
    // The outline is a condensed view: it has no entry for the search progress that reports()
    // holds at index 1, so that one is checked on the raw reports below.
    EXPECT_EQ(delegate->outline(), expected);
    // The search progress pairs carry the batch id and the search phase.
    const auto reports = delegate->reports();
    // An assertion rather than an expectation, because the indexing below would run past the end
    // of a shorter list.
    ASSERT_GE(reports.size(), 3u);
    EXPECT_EQ(reports[1].kind, Report::progress);
    EXPECT_EQ(reports[1].batchId, "batch-1");
    EXPECT_EQ(reports[2].phase, "Seeking Folder:\nsearch structure...");
}

TEST_F(BatchTest, CopyProgressRisesToOneForTheLastCopy) {
    workflow.preferences.backupOriginalFiles = true;
    tree.write("search/a/x.png", "1");
    tree.write("search/b/x.png", "2");
    const auto delegate = runBatch({tree.write("drop/x.png", "new")});

    std::vector<double> copyProgress;
    for (const Report& report : delegate->reports()) {
        // An empty batch id marks progress of the copying phase. The percentage is optional, so it
        // is tested before it is dereferenced.
        if (report.kind == Report::progress && report.batchId.empty() && report.percentage) {
            copyProgress.push_back(*report.percentage);
        }
    }
    ASSERT_FALSE(copyProgress.empty());
    // With backups on, a match has two copying steps, the backup and the replacement. The last
    // value must still reach exactly 1, and no earlier one may overshoot it.
    EXPECT_DOUBLE_EQ(copyProgress.back(), 1.0);
    for (const double value : copyProgress) {
        EXPECT_GE(value, 0.0);
        EXPECT_LE(value, 1.0);
    }
}

TEST_F(BatchTest, TwoDroppedFilesSubPhaseAndClosingTexts) {
    tree.write("search/1/x.png");
    tree.write("search/2/x.png");
    tree.write("search/3/x.png");
    const auto delegate =
        runBatch({tree.write("drop/x.png", "new"), tree.write("drop/unmatched.txt")});

    const auto outline = delegate->outline();
    // The two numbers count different things: x.png is dropped file 1 of 2, and it has 3 matches
    // to copy over. The closing text then gives 3 replaced files against 2 dropped ones, so a
    // dropped file without a match still counts in the second number.
    EXPECT_NE(
        std::find(outline.begin(), outline.end(), "status |Replacing:\nx.png|[1 of 2, 3 copies]"),
        outline.end());
    EXPECT_NE(std::find(outline.begin(), outline.end(), "status |Done:\nReplaced 3 files of 2|"),
              outline.end());
    EXPECT_TRUE(tree.exists("drop/unmatched.txt"));
}

TEST_F(BatchTest, NoMatchStillFinishesWithZeroTotals) {
    tree.write("search/y.png");
    const auto delegate = runBatch({tree.write("drop/x.png")});

    for (const std::string& phase : delegate->phases()) {
        // Searching backwards from position 0 makes rfind a test for a prefix, so npos means that
        // the phase does not begin with the closing text. A batch that replaced nothing must not
        // announce a replacement.
        EXPECT_EQ(phase.rfind("Done:\nReplaced ", 0), std::string::npos);
    }
    EXPECT_EQ(delegate->count(Report::finished), 1);
    // Totals come after finished and are the last report even when both numbers are zero, so a
    // receiver can wait for them in every outcome tested here.
    const Report last = delegate->reports().back();
    EXPECT_EQ(last.kind, Report::totals);
    EXPECT_EQ(last.totalCount, 0);
    EXPECT_EQ(last.totalSize, 0);
}

TEST_F(BatchTest, BackupKeepsEveryOverwrittenFileAtItsRelativePath) {
    workflow.preferences.backupOriginalFiles = true;
    tree.write("search/a/x.png", "original-a");
    tree.write("search/b/x.png", "original-b");
    const auto delegate = runBatch({tree.write("drop/x.png", "new")});

    // The trailing space in the prefix matters: backup folders are named with a space before the
    // stamp and zips with an underscore, so this lists folders without zips. The stamp is the same
    // in each test, which lets names be compared whole.
    EXPECT_EQ(searchEntriesStartingWith("Backup Files "),
              std::vector<std::string>{"Backup Files 20261216-140102"});
    const std::string folder = "search/Backup Files 20261216-140102";
    // The path below the backup folder repeats the path below the search folder. Without a/ and b/
    // the two files named x.png would collide in the backup.
    EXPECT_EQ(tree.read(folder + "/a/x.png"), "original-a");
    EXPECT_EQ(tree.read(folder + "/b/x.png"), "original-b");
    EXPECT_EQ(tree.read("search/a/x.png"), "new");
    EXPECT_EQ(engine->filesToZip().size(), 2u);
    EXPECT_EQ(engine->backupPath(), tree.path(folder));
    const auto phases = delegate->phases();
    EXPECT_NE(std::find(phases.begin(), phases.end(),
                        "Creating Backup Folder:\nBackup Files 20261216-140102"),
              phases.end());
}

// Batches started in the same second never share a backup folder.
TEST_F(BatchTest, BatchesOfOneSecondGetNumberedBackupFolders) {
    workflow.preferences.backupOriginalFiles = true;
    tree.write("search/a/x.png", "original");
    // Each batch backs up what the one before it left. The first saves "original" and writes
    // "first", the second saves "first" and writes "second", the third saves "second", so the
    // contents checked below also show which folder belongs to which batch.
    runBatch({tree.write("drop/x.png", "first")});
    runBatch({tree.write("drop/x.png", "second")});
    runBatch({tree.write("drop/x.png", "third")});

    auto backups = searchEntriesStartingWith("Backup Files ");
    // The order in which a folder lists its entries is not fixed, so the names are sorted before
    // the comparison. The unnumbered name sorts first because it is a prefix of the other two.
    std::sort(backups.begin(), backups.end());
    EXPECT_EQ(backups, (std::vector<std::string>{"Backup Files 20261216-140102",
                                                 "Backup Files 20261216-140102-2",
                                                 "Backup Files 20261216-140102-3"}));
    EXPECT_EQ(tree.read("search/Backup Files 20261216-140102/a/x.png"), "original");
    EXPECT_EQ(tree.read("search/Backup Files 20261216-140102-2/a/x.png"), "first");
    EXPECT_EQ(tree.read("search/Backup Files 20261216-140102-3/a/x.png"), "second");
    EXPECT_TRUE(failures.empty());
}

TEST_F(BatchTest, BackupAndZipLeaveOnlyTheZipWithRelativePaths) {
    workflow.preferences.backupOriginalFiles = true;
    workflow.preferences.zipBackup = true;
    tree.write("search/a/x.png", "original-a");
    tree.write("search/b/x.png", "original-b");
    const auto delegate = runBatch({tree.write("drop/x.png", "new")});

    // With the space in the prefix this looks for folders alone: the zip has replaced the backup
    // folder, which must be gone by the end of the batch.
    EXPECT_TRUE(searchEntriesStartingWith("Backup Files ").empty());
    const auto zips = searchEntriesStartingWith("Backup Files_");
    ASSERT_EQ(zips, std::vector<std::string>{"Backup Files_20261216-140102.zip"});
    // Entries are stored relative to the backup folder, so unpacking gives back the layout of the
    // search tree. The mark file .brevand-backup goes into the zip too, but the "2 Files" of the
    // zipping text counts the backed-up files without it.
    EXPECT_EQ(corvella::Pakkon::listEntries(tree.path("search/" + zips[0])),
              (std::vector<std::string>{".brevand-backup", "a/x.png", "b/x.png"}));
    // Finished once, when the batch is over: not also when the zip is, before the used files.
    EXPECT_EQ(delegate->count(Report::finished), 1);
    int done = 0;
    for (const std::string& phase : delegate->phases()) {
        done += phase == "Done:\nReplaced 2 files of 1" ? 1 : 0;
    }
    EXPECT_EQ(done, 1);
    EXPECT_NE(
        std::find(delegate->phases().begin(), delegate->phases().end(), "Zipping:\n2 Files..."),
        delegate->phases().end());
    EXPECT_EQ(delegate->reports().back().kind, Report::totals);

    // While zipping, the bar moves from where the zip starts up to whole.
    std::vector<double> zipping;
    // Progress reports do not name their phase, so the loop remembers the last phase that was
    // announced. Status reports with an empty phase are skipped, as they would otherwise end the
    // zipping stretch too early.
    bool zippingNow = false;
    for (const Report& report : delegate->reports()) {
        if (report.kind == Report::status && !report.phase.empty()) {
            zippingNow = report.phase.starts_with("Zipping");
        } else if (report.kind == Report::progress && zippingNow && report.percentage) {
            zipping.push_back(*report.percentage);
        }
    }
    ASSERT_FALSE(zipping.empty());
    // Sorted means that the bar does not step back, though equal neighbours are allowed. The last
    // value is compared exactly, so a bar that stops just short of 1 fails.
    EXPECT_TRUE(std::is_sorted(zipping.begin(), zipping.end()));
    EXPECT_EQ(zipping.back(), 1.0);
}

TEST_F(BatchTest, ZipWithNothingBackedUpLeavesNoFolderAndNoFailure) {
    workflow.preferences.backupOriginalFiles = true;
    workflow.preferences.zipBackup = true;
    tree.write("search/other.png");
    const auto delegate = runBatch({tree.write("drop/x.png", "new")});
    // The prefix has neither space nor underscore after it, so it covers the folder and the zip
    // alike. With no match there is nothing to zip, and that is an ordinary end of the batch, not
    // a failure.
    EXPECT_TRUE(searchEntriesStartingWith("Backup Files").empty());
    EXPECT_EQ(engine->failures(), 0);
    EXPECT_EQ(delegate->count(Report::finished), 1);
}

TEST_F(BatchTest, ZipWithoutBackupMakesNeither) {
    // The zip preference has no effect by itself: it packs what the backup made, so with backups
    // off neither a folder nor a zip appears although a match is replaced.
    workflow.preferences.zipBackup = true;
    tree.write("search/a/x.png");
    runBatch({tree.write("drop/x.png", "new")});
    EXPECT_TRUE(searchEntriesStartingWith("Backup Files").empty());
}

// Each zip is named after its own backup folder and never takes a name in use: here the
// folder of a batch of the same second is still there, and a file of the user's has the name the
// zip would take.
TEST_F(BatchTest, EachZipIsNamedAfterItsBackupFolderUnderAFreeName) {
    workflow.preferences.backupOriginalFiles = true;
    workflow.preferences.zipBackup = true;
    // The plain stamp is taken by this folder, so the batch makes its backup folder with -2. The
    // zip named after that folder would be Backup Files_20261216-140102-2.zip, which the next line
    // occupies, so the zip gets a further -2 and ends in -2-2.zip.
    tree.write("search/Backup Files 20261216-140102/kept.png", "another batch's");
    tree.write("search/Backup Files_20261216-140102-2.zip", "mine");
    tree.write("search/a/x.png", "original");
    runBatch({tree.write("drop/x.png", "new")});

    EXPECT_EQ(tree.read("search/Backup Files 20261216-140102/kept.png"), "another batch's");
    EXPECT_EQ(tree.read("search/Backup Files_20261216-140102-2.zip"), "mine");
    EXPECT_EQ(
        corvella::Pakkon::listEntries(tree.path("search/Backup Files_20261216-140102-2-2.zip")),
        (std::vector<std::string>{".brevand-backup", "a/x.png"}));
    // The batch's own backup folder is gone once its zip stands, while the folder and the zip that
    // were there before it keep their contents.
    EXPECT_FALSE(tree.exists("search/Backup Files 20261216-140102-2"));
    EXPECT_TRUE(failures.empty()) << failures.front();
}

// The backup folder goes only once its zip has been read back and checked.
TEST_F(BatchTest, BackupFolderStaysWhenTheZipFailsItsCheck) {
    workflow.preferences.backupOriginalFiles = true;
    workflow.preferences.zipBackup = true;
    environment.zipper = [](const std::vector<corvella::ZipEntry>& entries,
                            const std::string& zipPath, const corvella::Pakkon::Progress&) {
        static_cast<void>(corvella::Pakkon().zipEntries(entries, zipPath));
        return corvella::FileResult::failure("the archive does not read back");
    };
    tree.write("search/a/x.png", "original");
    runBatch({tree.write("drop/x.png", "new")});

    // The short prefix would also list a zip in the search folder, so this expects both that the
    // backup folder is kept and that no archive of a failed check is left beside it.
    EXPECT_EQ(searchEntriesStartingWith("Backup Files"),
              std::vector<std::string>{"Backup Files 20261216-140102"});
    EXPECT_EQ(tree.read("search/Backup Files 20261216-140102/a/x.png"), "original");
    EXPECT_EQ(failures,
              std::vector<std::string>{"Could not zip the backup folder " +
                                       tree.path("search/Backup Files 20261216-140102") +
                                       " (kept as it is): the archive does not read back"});
}

// Dropped files of one name replace the same files one after the other: the last one dropped
// stays, and the backup keeps each original, not an earlier replacement.
TEST_F(BatchTest, DroppedFilesOfOneNameReplaceInDropOrderAndKeepTheOriginals) {
    workflow.preferences.backupOriginalFiles = true;
    constexpr int kMatches = 20;
    for (int i = 0; i < kMatches; ++i) {
        tree.write("search/" + std::to_string(i) + "/x.png", "original " + std::to_string(i));
    }
    // Three dropped files meet 20 matches, which makes 60 replacements in totalCount. An original
    // is backed up once, before its first replacement, so filesToZip holds 20 and not 60.
    runBatch({tree.write("drop/1/x.png", "first"), tree.write("drop/2/x.png", "second"),
              tree.write("drop/3/x.png", "third")});

    const auto backups = searchEntriesStartingWith("Backup Files ");
    ASSERT_EQ(backups.size(), 1u);
    for (int i = 0; i < kMatches; ++i) {
        const std::string relative = std::to_string(i) + "/x.png";
        EXPECT_EQ(tree.read("search/" + relative), "third");
        EXPECT_EQ(tree.read("search/" + backups[0] + "/" + relative),
                  "original " + std::to_string(i));
    }
    EXPECT_EQ(engine->filesToZip().size(), std::size_t{kMatches});
    EXPECT_EQ(engine->totalCount(), 3 * kMatches);
}

// Many matches are replaced a few at a time; their reports still come in the batch's order.
TEST_F(BatchTest, ManyMatchesReportInOrder) {
    workflow.preferences.backupOriginalFiles = true;
    constexpr int kMatches = 40;
    for (int i = 0; i < kMatches; ++i) {
        tree.write("search/" + std::to_string(i) + "/x.png", "old");
        tree.write("search/" + std::to_string(i) + "/y.png", "old");
    }
    // Both dropped files have 40 matches, so 80 replacements are made. The reports must arrive as
    // if they were made one by one: the 40 matches of x.png, then the 40 of y.png.
    const auto delegate =
        runBatch({tree.write("drop/x.png", "new x"), tree.write("drop/y.png", "new y")});

    // Each match in turn: its backup (a link, done at once), then its copy from start to end.
    std::vector<std::string> expected;
    for (const std::string name : {"x.png", "y.png"}) {
        const std::int64_t file = name == "x.png" ? 1 : 2;
        expected.push_back("Replacing:\n" + name);
        for (std::int64_t match = 1; match <= kMatches; ++match) {
            // The span turns a position in the batch into a share of the whole bar. Its values are
            // the dropped file's number, the match's number, how many there are of both, and
            // whether a backup is made first.
            const batch_texts::CopyProgressSpan span{file, match, 2, kMatches, true};
            // A match gives four values: the end of its backup, the start of its copy, and the end
            // of its copy twice. The repeated end is part of the expected sequence, so a change
            // that drops the duplicate report must change this list too. In total the list holds 2
            // phases and 2 x 40 x 4 = 320 values.
            for (const double value : {span.backupCopy(1), span.replaceCopy(0), span.replaceCopy(1),
                                       span.replaceCopy(1)}) {
                // Both sides are turned into text the same way, to six decimals, so phases and
                // numbers fit into one list and their relative order is compared as well.
                expected.push_back(std::to_string(value));
            }
        }
    }
    std::vector<std::string> received;
    for (const Report& report : delegate->reports()) {
        // Texts of the other phases are left out, since the expected list names just the two
        // replacing phases.
        if (report.kind == Report::status && report.phase.rfind("Replacing:", 0) == 0) {
            received.push_back(report.phase);
        }
        if (report.kind == Report::progress && report.batchId.empty() && report.percentage) {
            received.push_back(std::to_string(*report.percentage));
        }
    }
    EXPECT_EQ(received, expected);
    for (int i = 0; i < kMatches; ++i) {
        EXPECT_EQ(tree.read("search/" + std::to_string(i) + "/y.png"), "new y");
    }
    EXPECT_EQ(engine->totalCount(), 2 * kMatches);
    EXPECT_EQ(engine->filesToZip().size(), 2u * kMatches);
}

// Reads a match each time its copy reports progress strictly between the copy's start and end.
class MidCopyDelegate : public RecordingDelegate {
  public:
    MidCopyDelegate(const testsupport::TempTree& tree, std::string match,
                    batch_texts::CopyProgressSpan span)
        : tree_(tree), match_(std::move(match)), span_(span) {}

    // The base class records the report first, so the delegate still works as a plain recorder.
    // Both comparisons are strict: at the start value the copy has not begun, and at the end value
    // the match may already hold the new content, so neither would prove anything about a copy
    // under way.
    void notifyProgress(const std::string& batchId, std::optional<double> percentage) override {
        RecordingDelegate::notifyProgress(batchId, percentage);
        if (batchId.empty() && percentage && *percentage > span_.replaceCopy(0) &&
            *percentage < span_.replaceCopy(1)) {
            matchMidCopy.push_back(tree_.read(match_));
        }
    }

    std::vector<std::string> matchMidCopy;

  private:
    // A reference, so the tree must outlive the delegate. The match is kept as a path relative to
    // that tree.
    const testsupport::TempTree& tree_;
    std::string match_;
    batch_texts::CopyProgressSpan span_;
};

// A large file's copy reports its progress while it is made (the match still holds its old
// content), not afterwards.
TEST_F(BatchTest, LargeFileReportsProgressWhileItIsCopied) {
    tree.write("search/a/big.bin", "old");
    // 9 MiB is enough for the copy to report at least one value between its start and its end,
    // which the assertion on matchMidCopy needs. A file of a few bytes could be done with the two
    // end values.
    const std::string content(9 * 1024 * 1024, 'b');
    KZBrevand batch("batch-1", workflow, {tree.write("drop/big.bin", content)});
    // The batch is built by hand here, as the test needs its own delegate. The span describes the
    // single match of a single dropped file without a backup, and it must agree with the workflow,
    // or the delegate would look at the wrong stretch of the bar.
    auto delegate = std::make_shared<MidCopyDelegate>(
        tree, "search/a/big.bin", batch_texts::CopyProgressSpan{1, 1, 1, 1, false});
    batch.delegate = delegate;
    batch.run({});

    ASSERT_FALSE(delegate->matchMidCopy.empty());
    for (const std::string& seen : delegate->matchMidCopy) {
        // Reading the whole old content in the middle of a copy shows that the match is not
        // written in place: a reader sees the old file until the new one is complete.
        EXPECT_EQ(seen, "old");
    }
    EXPECT_EQ(tree.read("search/a/big.bin"), content);
}

TEST_F(BatchTest, NoOverwriteWithoutItsBackup) {
    workflow.preferences.backupOriginalFiles = true;
    // The backup folder cannot be made: a file stands where its parent folder should be.
    tree.write("search/blocker", "a file");
    workflow.preferences.backupFolderName = "blocker/Backup";
    tree.write("search/a/x.png", "original");
    const auto delegate = runBatch({tree.write("drop/x.png", "new")});

    // A file that cannot be backed up is not overwritten. The failure to make the folder is noted
    // first, then one for the match that had to be left, and the match does not count in the
    // totals.
    EXPECT_EQ(tree.read("search/a/x.png"), "original");
    EXPECT_EQ(engine->totalCount(), 0);
    EXPECT_EQ(delegate->reports().back().totalCount, 0);
    ASSERT_EQ(failures.size(), 2u);
    EXPECT_TRUE(failures[0].starts_with("Could not create the backup folder: ")) << failures[0];
    EXPECT_TRUE(failures[1].starts_with("Could not back up " + tree.path("search/a/x.png") +
                                        " (left as it was): "))
        << failures[1];
}

TEST_F(BatchTest, DroppedFileInsideTheSearchFolderNeverReplacesItself) {
    const std::string dropped = tree.write("search/a/x.png", "new");
    tree.write("search/b/x.png", "old");
    runBatch({dropped});

    EXPECT_EQ(tree.read("search/a/x.png"), "new");
    EXPECT_EQ(tree.read("search/b/x.png"), "new");
    // The dropped file is itself a file named x.png in the search tree, but it is left out of the
    // matches, so one is found and not two.
    EXPECT_EQ(engine->f(), 1);
    EXPECT_EQ(engine->totalCount(), 1);
}

// A dropped link to a match is that match: it is not copied over itself, so it keeps its inode
// and the other names it has.
TEST_F(BatchTest, DroppedLinkToAMatchNeverReplacesIt) {
    const std::string match = tree.write("search/a/x.png", "new");
    // The second name brings the link count of the match to 2. Putting a new file in its place
    // would give the path another inode and leave that one with a single name, and the checks on
    // st_ino and st_nlink would see both.
    fs::create_hard_link(match, tree.mkdir("search/c") + "/other-name.png");
    tree.write("search/b/x.png", "old");
    const std::string link = tree.path("drop/x.png");
    // The batch is given the symbolic link, whose path lies outside the search folder. Comparing
    // paths as text would not notice that it leads to one of the matches.
    fs::create_symlink(match, link);
    struct stat before {};
    ASSERT_EQ(stat(match.c_str(), &before), 0);
    runBatch({link});

    struct stat after {};
    ASSERT_EQ(stat(match.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_nlink, 2u);
    EXPECT_EQ(tree.read("search/b/x.png"), "new");
    EXPECT_EQ(engine->f(), 1);
    EXPECT_TRUE(failures.empty());
}

// A file dropped from inside the search tree fixes its namesakes and stays, whatever the policy;
// a dropped folder of the search tree is never removed.
TEST_F(BatchTest, DroppedFromInsideTheSearchTreeStays) {
    workflow.preferences.usedFilePolicy = BRVWorkflow::UsedFilePolicy::deleteFile;
    const std::string fixed = tree.write("search/a/x.png", "fixed");
    tree.write("search/b/x.png", "broken");
    tree.write("search/pack/y.png", "fixed y");
    tree.mkdir("search/pack/empty");
    tree.write("search/c/y.png", "broken y");
    // The policy is to delete used files, and both x.png and y.png are used here. Being inside the
    // search tree overrides the policy, and it also spares the empty subfolder that the cleanup of
    // a dropped folder would otherwise remove.
    runBatch({fixed, tree.path("search/pack")});

    EXPECT_EQ(tree.read("search/a/x.png"), "fixed");
    EXPECT_EQ(tree.read("search/b/x.png"), "fixed");
    EXPECT_EQ(tree.read("search/pack/y.png"), "fixed y");
    EXPECT_EQ(tree.read("search/c/y.png"), "fixed y");
    EXPECT_TRUE(fs::is_directory(tree.path("search/pack/empty")));
    EXPECT_TRUE(failures.empty());
}

// Even handed to it, a batch refuses the search folder itself as a dropped folder.
TEST_F(BatchTest, TheSearchFolderDroppedIsRefused) {
    workflow.preferences.usedFilePolicy = BRVWorkflow::UsedFilePolicy::deleteFile;
    tree.write("search/a/x.png", "a");
    tree.write("search/b/x.png", "b");
    // Under this policy, accepting the folder would set a/x.png and b/x.png against each other and
    // then delete them as used files. The drop is refused as a whole with one failure, and the
    // batch still ends with its totals.
    const auto delegate = runBatch({tree.path("search")});

    EXPECT_EQ(tree.read("search/a/x.png"), "a");
    EXPECT_EQ(tree.read("search/b/x.png"), "b");
    EXPECT_EQ(failures,
              std::vector<std::string>{"Refused the drop: The dropped folder " +
                                       tree.path("search") + " is the search folder or holds it"});
    EXPECT_EQ(delegate->reports().back().totalCount, 0);
}

TEST_F(BatchTest, EarlierBackupFoldersAreNotMatched) {
    tree.write("search/Backup Files 20200101-000000/a/x.png", "kept backup");
    tree.write("search/Backup Files old/x.png", "kept too");
    // What sets a backup folder apart by name is the configured name followed by a space, whatever
    // comes after it. This folder has the same beginning but no space, so it is an ordinary folder
    // and its file is replaced.
    tree.write("search/Backup Filesnotbackup/x.png", "old");
    tree.write("search/a/x.png", "old");
    runBatch({tree.write("drop/x.png", "new")});

    EXPECT_EQ(tree.read("search/Backup Files 20200101-000000/a/x.png"), "kept backup");
    EXPECT_EQ(tree.read("search/Backup Files old/x.png"), "kept too");
    EXPECT_EQ(tree.read("search/Backup Filesnotbackup/x.png"), "new");
    EXPECT_EQ(tree.read("search/a/x.png"), "new");
}

TEST_F(BatchTest, FailedReplacementIsNotCountedAndKeepsTheTarget) {
    tree.write("search/a/x.png", "original");
    // A dropped pipe: it can be looked at, but nothing can be copied from it.
    const std::string pipe = tree.path("drop/x.png");
    // Opening a pipe for reading normally waits for a writer, and here there is none, so a batch
    // that simply opened it would hang. It must see that this is no regular file and report the
    // failure instead.
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    const auto delegate = runBatch({pipe});

    EXPECT_EQ(tree.read("search/a/x.png"), "original");
    // f() counts matches found and totalCount() counts replacements made. The two part here: one
    // match was found and none was replaced.
    EXPECT_EQ(engine->f(), 1);
    EXPECT_EQ(engine->totalCount(), 0);
    EXPECT_EQ(engine->totalSize(), 0);
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_TRUE(failures[0].starts_with("Could not replace " + tree.path("search/a/x.png") + ": "))
        << failures[0];
}

// A dropped path that is gone by the time the batch runs is a failure, and nothing is made for
// it: no copy, no backup folder.
TEST_F(BatchTest, MissingDroppedFileIsAFailureAndCopiedNowhere) {
    workflow.preferences.backupOriginalFiles = true;
    tree.write("search/a/x.png", "original");
    workflow.destFolderList = {{.destinationFolderUrl = corvella::url(tree.mkdir("dest"))}};
    const std::string vanished = tree.path("drop/x.png");
    const std::string unmatched = tree.path("drop/unmatched.txt");
    // Neither path exists, though one has a match and the other would go to the destination
    // folder. Both fail when they are first looked at, so f() stays 0 and no later step sees them.
    const auto delegate = runBatch({vanished, unmatched});

    EXPECT_EQ(tree.read("search/a/x.png"), "original");
    EXPECT_FALSE(tree.exists("dest/unmatched.txt"));
    EXPECT_TRUE(searchEntriesStartingWith("Backup Files").empty());
    EXPECT_EQ(engine->f(), 0);
    EXPECT_EQ(engine->failures(), 2);
    EXPECT_EQ(failures,
              (std::vector<std::string>{"Could not read the dropped file " + vanished +
                                            ": cannot look at it: No such file or directory",
                                        "Could not read the dropped file " + unmatched +
                                            ": cannot look at it: No such file or directory"}));
    EXPECT_EQ(delegate->reports().back().totalCount, 0);
}

// A folder of the search tree that cannot be searched, the search folder itself included, is a
// failure of its own; the rest of the tree is searched and replaced as usual, and the dropped file
// stays, as the folder not searched may hold its matches.
TEST_F(BatchTest, FoldersThatCannotBeSearchedAreFailures) {
    struct Case {
        std::string locked;
        std::string searchableMatchAfter;  // the content of search/a/x.png after the batch
    };
    // In the first case just one subfolder is closed, so a/x.png is still replaced. In the second
    // the search folder itself is closed, nothing below it can be reached, and a/x.png keeps its
    // old content.
    for (const Case& c : {Case{"search/locked", "new"}, Case{"search", "old"}}) {
        testsupport::TempTree caseTree;
        workflow.searchFolder = caseTree.mkdir("search");
        caseTree.write("search/a/x.png", "old");
        caseTree.write("search/locked/x.png", "old");
        const std::string dropped = caseTree.write("drop/x.png", "new");
        workflow.preferences.usedFilePolicy = BRVWorkflow::UsedFilePolicy::deleteFile;
        // Mode 0 takes away listing and entering. A privileged process passes over mode bits,
        // which is why the batch runs inside the scope of withoutPowers. The mode is set back
        // afterwards, since the reads below need to enter the folder again.
        ASSERT_EQ(chmod(caseTree.path(c.locked).c_str(), 0), 0);
        failures.clear();
        {
            const testsupport::WithoutFilePowers withoutPowers;
            runBatch({dropped});
        }
        ASSERT_EQ(chmod(caseTree.path(c.locked).c_str(), 0700), 0);

        EXPECT_EQ(failures, std::vector<std::string>{"Could not search " + caseTree.path(c.locked) +
                                                     ": Permission denied"})
            << c.locked;
        EXPECT_EQ(engine->failures(), 1) << c.locked;
        EXPECT_EQ(caseTree.read("search/locked/x.png"), "old") << c.locked;
        EXPECT_EQ(caseTree.read("search/a/x.png"), c.searchableMatchAfter) << c.locked;
        // The policy would delete a used file, and in the first case the file was used. It stays
        // all the same, because the search was incomplete.
        EXPECT_TRUE(fs::exists(dropped)) << c.locked;
    }
}

// A match in a folder whose names can be read but whose files cannot be looked at (mode r--) is a
// failure of its own; the other matches are still replaced.
TEST_F(BatchTest, AMatchThatCannotBeLookedAtIsAFailure) {
    tree.write("search/a/x.png", "old");
    tree.write("search/b/x.png", "old");
    const std::string unlookable = tree.write("search/names_only/x.png", "old");
    tree.write("search/z/x.png", "old");
    // On a folder, read permission allows its names to be listed and execute permission allows its
    // entries to be looked at. With 0444 the listing yields x.png as a match, but looking at that
    // match is refused.
    ASSERT_EQ(chmod(tree.path("search/names_only").c_str(), 0444), 0);
    {
        const testsupport::WithoutFilePowers withoutPowers;
        runBatch({tree.write("drop/x.png", "new")});
    }
    ASSERT_EQ(chmod(tree.path("search/names_only").c_str(), 0700), 0);

    EXPECT_EQ(failures, std::vector<std::string>{"Could not replace " + unlookable +
                                                 ": cannot look at it: Permission denied"});
    EXPECT_EQ(tree.read("search/names_only/x.png"), "old");
    for (const char* replaced : {"search/a/x.png", "search/b/x.png", "search/z/x.png"}) {
        EXPECT_EQ(tree.read(replaced), "new") << replaced;
    }
}

// A batch that backs nothing up leaves no backup folder behind.
TEST_F(BatchTest, NothingBackedUpLeavesNoBackupFolder) {
    workflow.preferences.backupOriginalFiles = true;
    tree.write("search/a/other.png", "other");
    // The batch's own stamp without a number is still free, so this folder is not in its way. It
    // must survive, which shows that clearing away an empty result does not touch a numbered
    // folder the batch did not make.
    tree.write("search/Backup Files 20261216-140102-2/kept.png", "not this batch's");
    runBatch({tree.write("drop/x.png", "new")});
    EXPECT_EQ(searchEntriesStartingWith("Backup Files"),
              std::vector<std::string>{"Backup Files 20261216-140102-2"});
    EXPECT_TRUE(failures.empty());
}

// A name near the file system's limit of 255 bytes is replaced, backed up and copied to a
// destination folder like any other.
TEST_F(BatchTest, NamesNearTheLengthLimitAreReplacedBackedUpAndCopied) {
    workflow.preferences.backupOriginalFiles = true;
    workflow.destFolderList = {{.destinationFolderUrl = corvella::url(tree.mkdir("dest"))}};
    // 246 letters and ".png" make 250 bytes, 5 short of the limit. A temporary or backup name made
    // by adding a longer suffix to the file's own name would be too long for the file system, and
    // the copy would fail.
    const std::string matched = std::string(246, 'm') + ".png";
    const std::string unmatched = std::string(246, 'u') + ".png";
    tree.write("search/a/" + matched, "original");
    runBatch({tree.write("drop/" + matched, "new"), tree.write("drop/" + unmatched, "copy")});

    EXPECT_EQ(tree.read("search/a/" + matched), "new");
    EXPECT_EQ(tree.read("search/Backup Files 20261216-140102/a/" + matched), "original");
    EXPECT_EQ(tree.read("dest/" + unmatched), "copy");
    EXPECT_TRUE(failures.empty()) << failures.front();
}

// One match whose replacement fails keeps the dropped file from the policy, even though another
// match was replaced.
TEST_F(BatchTest, PolicyLeavesAFileAloneWhenOneOfItsReplacementsFailed) {
    tree.write("search/a/x.png", "old a");
    tree.write("search/b/x.png", "old b");
    // A first batch leaves the listing in the cache; then b/x.png becomes a folder holding a
    // file, which no copy may replace, while the cached listing still names it.
    runBatch({tree.write("drop/unrelated.txt")});
    fs::remove(tree.path("search/b/x.png"));
    tree.write("search/b/x.png/inside.txt", "kept");
    workflow.preferences.usedFilePolicy = BRVWorkflow::UsedFilePolicy::deleteFile;
    const std::string dropped = tree.write("drop/x.png", "new");
    // Cleared so that the count below covers the second batch alone.
    failures.clear();
    runBatch({dropped});

    EXPECT_EQ(tree.read("search/a/x.png"), "new");
    EXPECT_EQ(tree.read("search/b/x.png/inside.txt"), "kept");
    EXPECT_EQ(engine->totalCount(), 1);
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_TRUE(failures[0].starts_with("Could not replace " + tree.path("search/b/x.png") + ": "))
        << failures[0];
    EXPECT_EQ(tree.read("drop/x.png"), "new");
}

TEST_F(BatchTest, PolicyLeavesAFileAloneWhenOneOfItsCopiesFailed) {
    workflow.preferences.usedFilePolicy = BRVWorkflow::UsedFilePolicy::deleteFile;
    const std::string first = tree.mkdir("dest1");
    const std::string second = tree.mkdir("dest2");
    tree.write("dest2/x.png", "already there");
    workflow.destFolderList = {{.destinationFolderUrl = corvella::url(first)},
                               {.destinationFolderUrl = corvella::url(second)}};
    // The copy into dest1 succeeds and the one into dest2 fails because the name is taken.
    // Deleting the dropped file after a partial success would lose the content meant for dest2, so
    // one failed copy is enough to keep it.
    const std::string dropped = tree.write("drop/x.png", "new");
    runBatch({dropped});

    EXPECT_EQ(tree.read("dest1/x.png"), "new");
    EXPECT_EQ(tree.read("dest2/x.png"), "already there");
    EXPECT_TRUE(tree.exists("drop/x.png"));
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_TRUE(
        failures[0].starts_with("Could not copy " + dropped + " into a destination folder: "))
        << failures[0];
}

TEST_F(BatchTest, DestinationFolders) {
    const std::string plain1 = tree.path("dest/plain1");  // made by the batch
    const std::string plain2 = tree.mkdir("dest/plain2");
    const std::string conditional = tree.mkdir("dest/conditional");
    const std::string thumbs = tree.mkdir("dest/thumbs");
    tree.write("dest/plain2/other.txt", "existing");
    // The list holds a folder that does not exist yet, an entry without a folder, which is passed
    // over, and two conditional folders, one of them without conditions. The last entry shows that
    // the ones before it do not stop the later copies. The condition "thumb" is met by
    // x_Thumb.png, so it is looked for inside the name regardless of case.
    workflow.destFolderList = {
        {.destinationFolderUrl = corvella::url(plain1)},
        {},
        {.destinationFolderUrl = corvella::url(conditional), .isConditional = true},
        {.destinationFolderUrl = corvella::url(thumbs),
         .isConditional = true,
         .conditionsList = {{.seekText = "thumb"}}},
        {.destinationFolderUrl = corvella::url(plain2)}};
    const auto delegate =
        runBatch({tree.write("drop/x.png", "new"), tree.write("drop/x_Thumb.png", "small")});

    EXPECT_EQ(tree.read("dest/plain1/x.png"), "new");
    EXPECT_EQ(tree.read("dest/plain2/x.png"), "new");
    EXPECT_EQ(tree.read("dest/plain1/x_Thumb.png"), "small");
    EXPECT_EQ(tree.read("dest/plain2/x_Thumb.png"), "small");
    // A conditional folder takes the files its conditions name, and none without a condition.
    EXPECT_EQ(tree.read("dest/thumbs/x_Thumb.png"), "small");
    EXPECT_FALSE(tree.exists("dest/thumbs/x.png"));
    EXPECT_TRUE(fs::is_empty(conditional));
    EXPECT_EQ(tree.read("dest/plain2/other.txt"), "existing");
    // Copies into destination folders are not matches and do not enter the totals: several files
    // were written here, yet both numbers are 0.
    EXPECT_EQ(engine->f(), 0);
    EXPECT_EQ(delegate->reports().back().totalCount, 0);
}

TEST_F(BatchTest, ExistingFileInADestinationFolderIsNotOverwritten) {
    const std::string dest = tree.mkdir("dest");
    tree.write("dest/x.png", "keep me");
    workflow.destFolderList = {{.destinationFolderUrl = corvella::url(dest)}};
    const std::string dropped = tree.write("drop/x.png", "new");
    runBatch({dropped});
    EXPECT_EQ(tree.read("dest/x.png"), "keep me");
    ASSERT_EQ(failures.size(), 1u);
    // A destination folder takes new files but does not replace one that is there, unlike the
    // search folder, where replacing is the purpose.
    EXPECT_TRUE(
        failures[0].starts_with("Could not copy " + dropped + " into a destination folder: "))
        << failures[0];
}

TEST_F(BatchTest, UnmatchedFileWithoutDestinationIsLeftWhateverThePolicy) {
    workflow.preferences.usedFilePolicy = BRVWorkflow::UsedFilePolicy::deleteFile;
    runBatch({tree.write("drop/x.png", "new")});
    // The file had no match and no destination, so it was not used, and deleting it would destroy
    // a copy that exists nowhere else in the tree.
    EXPECT_TRUE(tree.exists("drop/x.png"));
}

TEST_F(BatchTest, NameMatching) {
    const std::string nfc = "caf\xC3\xA9.txt";   // é precomposed
    const std::string nfd = "cafe\xCC\x81.txt";  // e + combining acute
    tree.write("search/1/X.png", "upper");
    tree.write("search/2/" + nfd, "old");
    tree.write("search/target.png", "target");
    tree.mkdir("search/3");
    // A link in the search tree that bears the dropped name is not a match. Following it would
    // overwrite target.png, and replacing it would turn the link into a file, so the checks below
    // look at both.
    fs::create_symlink(tree.path("search/target.png"), tree.path("search/3/x.png").c_str());
    tree.write("search/4/x.png", "old");
    runBatch({tree.write("drop/x.png", "new"), tree.write("drop/" + nfc, "new")});

    EXPECT_EQ(tree.read("search/1/X.png"), "upper");
    // The two spellings differ in bytes but are canonically equivalent, so they are one name. The
    // file is replaced under the spelling it has on disk.
    EXPECT_EQ(tree.read("search/2/" + nfd), "new");
    EXPECT_EQ(tree.read("search/target.png"), "target");
    EXPECT_TRUE(fs::is_symlink(tree.path("search/3/x.png")));
    EXPECT_EQ(tree.read("search/4/x.png"), "new");
    // The matches are 4/x.png and the accented name. X.png differs in case, which counts here, and
    // the link is not a match.
    EXPECT_EQ(engine->f(), 2);
}

// With "ignore case" on, a listed name matches a dropped one it equals after full Unicode case
// folding (and canonical equivalence); off, only the same name does. Names that are not UTF-8
// match byte for byte either way.
TEST_F(BatchTest, NameCaseFollowsThePreference) {
    struct Case {
        const char* what;
        std::string dropped;
        std::string listed;
        bool matchesIgnoringCase;
        bool matchesWithCase;
    };
    const std::string nfcCafe = "CAF\xC3\x89.txt";   // "CAFÉ.txt", É precomposed
    const std::string nfdCafe = "cafe\xCC\x81.txt";  // "café.txt", e + combining acute
    // Full folding may change the length of a name: the sharp s folds to two letters, so it
    // matches STRASSE.txt, while strase.txt with one s does not. Folding leaves accents in place,
    // so ete.txt is another name. The last two rows are not valid UTF-8, so even the ASCII letter
    // at their start is compared as it stands.
    const std::vector<Case> cases = {
        {"ASCII lower", "Logo.PNG", "logo.png", true, false},
        {"ASCII upper", "Logo.PNG", "LOGO.png", true, false},
        {"ASCII same", "Logo.PNG", "Logo.PNG", true, true},
        {"ASCII longer", "Logo.PNG", "logo.png.bak", false, false},
        {"Latin-1 accents", "\xC3\x89t\xC3\xA9.txt", "\xC3\xA9t\xC3\xA9.txt", true, false},
        {"Latin-1 upper", "\xC3\x89t\xC3\xA9.txt", "\xC3\x89T\xC3\x89.TXT", true, false},
        {"accent still counts", "\xC3\x89t\xC3\xA9.txt", "ete.txt", false, false},
        {"Greek final sigma", "\xCE\xA3\xCE\x9F\xCE\xA6\xCE\x9F\xCE\xA3.txt",
         "\xCF\x83\xCE\xBF\xCF\x86\xCE\xBF\xCF\x82.txt", true, false},
        {"Greek medial sigma at the end", "\xCE\xA3\xCE\x9F\xCE\xA6\xCE\x9F\xCE\xA3.txt",
         "\xCF\x83\xCE\xBF\xCF\x86\xCE\xBF\xCF\x83.txt", true, false},
        {"German sharp s", "STRASSE.txt",
         "stra\xC3\x9F"
         "e.txt",
         true, false},
        {"German ss", "STRASSE.txt", "Strasse.txt", true, false},
        {"German one s", "STRASSE.txt", "strase.txt", false, false},
        {"NFC upper against NFD lower", nfcCafe, nfdCafe, true, false},
        {"NFC against NFD, same case", nfcCafe, "CAFE\xCC\x81.txt", true, true},
        {"dotless i is not I", "I.txt", "\xC4\xB1.txt", false, false},
        {"i is I", "I.txt", "i.txt", true, false},
        {"dotted capital I is i and a dot", "\xC4\xB0.txt", "i\xCC\x87.txt", true, false},
        {"not UTF-8, other case", "Caf\xE9.png", "caf\xE9.png", false, false},
        {"not UTF-8, same bytes", "Caf\xE9.png", "Caf\xE9.png", true, true},
    };
    for (const bool ignoreCase : {true, false}) {
        SCOPED_TRACE(ignoreCase ? "ignoring case" : "with case");
        workflow.preferences.ignoreNameCase = ignoreCase;
        for (std::size_t i = 0; i < cases.size(); ++i) {
            const Case& c = cases[i];
            SCOPED_TRACE(c.what);
            // Each case searches a tree of its own.
            const std::string folder = "search/" + std::to_string(i);
            workflow.searchFolder = tree.mkdir(folder);
            // The content is set back to "old" for every case, as the second pass with the other
            // setting uses the same folders again.
            tree.write(folder + "/sub/" + c.listed, "old");
            runBatch({tree.write("drop/" + std::to_string(i) + "/" + c.dropped, "new")});
            const bool matches = ignoreCase ? c.matchesIgnoringCase : c.matchesWithCase;
            EXPECT_EQ(tree.read(folder + "/sub/" + c.listed), matches ? "new" : "old");
            EXPECT_EQ(engine->f(), matches ? 1 : 0);
        }
    }
}

// Dropped files whose names differ only in case are one name while case is ignored: each
// replaces the same matches, in drop order, the last one's content staying.
TEST_F(BatchTest, DroppedNamesDifferingInCaseAreOneNameWhileCaseIsIgnored) {
    for (const bool ignoreCase : {true, false}) {
        SCOPED_TRACE(ignoreCase ? "ignoring case" : "with case");
        tree.write("search/a/logo.png", "old");
        tree.write("search/b/Logo.png", "old");
        workflow.preferences.ignoreNameCase = ignoreCase;
        runBatch({tree.write("drop/1/Logo.png", "first"), tree.write("drop/2/LOGO.PNG", "second")});
        EXPECT_EQ(tree.read("search/a/logo.png"), ignoreCase ? "second" : "old");
        EXPECT_EQ(tree.read("search/b/Logo.png"), ignoreCase ? "second" : "first");
        // f() counts pairs of a dropped file and a match. Ignoring case, 2 dropped files times 2
        // matches make 4. With case, Logo.png finds b/Logo.png and LOGO.PNG finds nothing, which
        // makes 1.
        EXPECT_EQ(engine->f(), ignoreCase ? 4 : 1);
        KZBrevand planner("batch-2", workflow, {tree.path("drop/1/Logo.png")}, environment);
        // The plan's header records the setting it was made with, so whoever reads the plan later
        // knows how its names were compared.
        EXPECT_EQ(planner.plan({}).header.ignoreNameCase, ignoreCase);
    }
}

TEST_F(BatchTest, HiddenFoldersFollowThePreference) {
    tree.write("search/.hidden/x.png", "old");
    runBatch({tree.write("drop/x.png", "new")});
    EXPECT_EQ(tree.read("search/.hidden/x.png"), "old");

    workflow.preferences.searchInHiddenFolders = true;
    // The dropped file is still there because the first batch found no match for it. The second
    // batch must also not make do with a listing taken while hidden folders were left out.
    runBatch({tree.path("drop/x.png")});
    EXPECT_EQ(tree.read("search/.hidden/x.png"), "new");
}

// Excluded folders are never searched (one that cannot be read is no failure), excluded files
// never replaced, and the other matches are replaced as before.
TEST_F(BatchTest, ExclusionsLeaveTheirFoldersAndFilesAlone) {
    struct Case {
        std::vector<std::string> patterns;
        std::vector<std::string> replaced;
        // The unreadable folder "locked/node_modules" is a failure unless it is excluded.
        std::int64_t failures;
    };
    const std::vector<std::string> matches = {"a/x.png", "node_modules/x.png",
                                              "web/node_modules/x.png", "build/x.png",
                                              "src/build/x.png"};
    const std::vector<Case> cases = {
        {{}, matches, 1},
        {{"node_modules"}, {"a/x.png", "build/x.png", "src/build/x.png"}, 0},
        {{"node_modules", "build/*"}, {"a/x.png", "src/build/x.png"}, 0},
        {{"x.png"}, {}, 1},
        {{"a/*.png", "build", "locked"}, {"node_modules/x.png", "web/node_modules/x.png"}, 0},
    };
    tree.mkdir("search/locked/node_modules");
    ASSERT_EQ(chmod(tree.path("search/locked/node_modules").c_str(), 0), 0);
    // Held for the rest of the test, since every case searches past the unreadable folder.
    // Changing the mode back at the end still works, because that takes ownership of the folder
    // and not permission to read it.
    const testsupport::WithoutFilePowers withoutPowers;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.patterns));
        for (const std::string& match : matches) {
            // Earlier cases replaced some of these files, so each case starts by writing the old
            // content to all of them.
            tree.write("search/" + match, "old");
        }
        workflow.preferences.excludePatterns = c.patterns;
        runBatch({tree.write("drop/x.png", "new")});
        for (const std::string& match : matches) {
            const bool replaced =
                std::find(c.replaced.begin(), c.replaced.end(), match) != c.replaced.end();
            EXPECT_EQ(tree.read("search/" + match), replaced ? "new" : "old") << match;
        }
        EXPECT_EQ(engine->f(), static_cast<std::int64_t>(c.replaced.size()));
        EXPECT_EQ(engine->failures(), c.failures);
    }
    ASSERT_EQ(chmod(tree.path("search/locked/node_modules").c_str(), 0700), 0);
}

// The plan counts the excluded files named like a dropped one, once per name; what an excluded
// folder holds is never read, so never counted.
TEST_F(BatchTest, ThePlanCountsTheExcludedFilesOfEachDroppedName) {
    for (const char* match : {"a/x.png", "b/x.png", "c/x.png", "d/x.png", "node_modules/x.png"}) {
        tree.write(std::string("search/") + match, "old");
    }
    tree.write("search/a/y.png", "old");
    workflow.preferences.excludePatterns = {"b", "c/x.png", "d/*.png", "node_modules", "y.png"};
    const std::vector<std::string> dropped = {tree.write("drop/1/x.png", "new"),
                                              tree.write("drop/2/x.png", "new")};
    KZBrevand planner("batch-1", workflow, dropped, environment);
    // A reference to a record held by the planner, so the planner has to stay alive while the plan
    // is read.
    const BatchRecord& plan = planner.plan({});
    EXPECT_EQ(plan.header.excludedMatches, 2);
    // Both dropped files of the name replace the one match left, a/x.png, so the plan holds two
    // replacements. The excluded files are counted per name and are not doubled in the same way.
    ASSERT_EQ(plan.replacements.size(), 2u);
    EXPECT_EQ(plan.replacements[0].target, tree.path("search/a/x.png"));

    workflow.preferences.excludePatterns.clear();
    KZBrevand without("batch-2", workflow, dropped, environment);
    EXPECT_EQ(without.plan({}).header.excludedMatches, 0);
}

// Ignoring case, the excluded files the plan counts for a dropped name are those of its name in
// any case.
TEST_F(BatchTest, ExcludedFilesOfTheNameInAnyCaseCountWhileCaseIsIgnored) {
    tree.write("search/a/logo.png", "old");
    // This name differs from the one above it in case alone, so the test needs a file system that
    // keeps such names apart.
    tree.write("search/a/LOGO.png", "old");
    tree.write("search/b/Logo.PNG", "old");
    workflow.preferences.excludePatterns = {"*.png", "*.PNG"};
    const std::vector<std::string> dropped = {tree.write("drop/logo.png", "new")};
    for (const bool ignoreCase : {true, false}) {
        workflow.preferences.ignoreNameCase = ignoreCase;
        KZBrevand planner("batch-1", workflow, dropped, environment);
        // The patterns exclude the three files under either setting. Ignoring case, they are all
        // namesakes of logo.png, giving 3. With case, only a/logo.png is, giving 1.
        EXPECT_EQ(planner.plan({}).header.excludedMatches, ignoreCase ? 3 : 1);
    }
}

// Exclusion patterns match letters as written, and ignore their case where names do: "*.PNG"
// then leaves out "x.png", and a pattern naming a folder prunes it in any case.
TEST_F(BatchTest, PatternsIgnoreCaseWhereNamesDo) {
    struct Case {
        std::vector<std::string> patterns;
        bool ignoreNameCase;
        std::vector<std::string> replaced;
        std::int64_t excluded;
    };
    const std::vector<std::string> files = {"a/x.png", "B/X.PNG", "Node_Modules/x.png"};
    const std::vector<Case> cases = {
        {{"*.PNG"}, false, {"a/x.png", "Node_Modules/x.png"}, 0},
        {{"*.PNG"}, true, {}, 3},
        {{"node_modules"}, false, {"a/x.png", "Node_Modules/x.png"}, 0},
        {{"node_modules"}, true, {"a/x.png", "B/X.PNG"}, 0},
        {{"b/*"}, true, {"a/x.png", "Node_Modules/x.png"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.patterns) +
                     (c.ignoreNameCase ? " ignoring case" : ""));
        for (const std::string& file : files) {
            tree.write("search/" + file, "old");
        }
        workflow.preferences.excludePatterns = c.patterns;
        workflow.preferences.ignoreNameCase = c.ignoreNameCase;
        runBatch({tree.write("drop/x.png", "new")});
        for (const std::string& file : files) {
            const bool replaced =
                std::find(c.replaced.begin(), c.replaced.end(), file) != c.replaced.end();
            EXPECT_EQ(tree.read("search/" + file), replaced ? "new" : "old") << file;
        }
        // Here the number comes from the result of a batch that has run, and it follows the same
        // rule as the count in the plan.
        EXPECT_EQ(engine->result().excluded, c.excluded);
    }
}

struct PolicyCase {
    BRVWorkflow::UsedFilePolicy policy;
    // Whether the used file is still at the path it was dropped from. Deleting, moving to the
    // trash and filing in a subfolder all count as gone.
    bool droppedStays;
};

// Joins the batch fixture with a test parameter, so each policy runs as a test of its own with a
// fresh fixture.
class UsedFilePolicyTest : public BatchTest, public ::testing::WithParamInterface<PolicyCase> {};

TEST_P(UsedFilePolicyTest, AppliesToUsedFilesOnly) {
    workflow.preferences.usedFilePolicy = GetParam().policy;
    tree.write("search/a/x.png", "old");
    const std::string used = tree.write("drop/x.png", "new");
    // No file in the search tree bears this name and there is no destination folder, so the file
    // stays under all the policies.
    const std::string unused = tree.write("drop/unused.png", "unused");
    runBatch({used, unused});

    EXPECT_EQ(tree.exists("drop/x.png"), GetParam().droppedStays);
    EXPECT_TRUE(tree.exists("drop/unused.png"));
    EXPECT_EQ(tree.read("search/a/x.png"), "new");
}

INSTANTIATE_TEST_SUITE_P(
    Policies, UsedFilePolicyTest,
    ::testing::Values(PolicyCase{BRVWorkflow::UsedFilePolicy::ignore, true},
                      PolicyCase{BRVWorkflow::UsedFilePolicy::deleteFile, false},
                      PolicyCase{BRVWorkflow::UsedFilePolicy::moveToThrash, false},
                      PolicyCase{BRVWorkflow::UsedFilePolicy::putInSubfolder, false}));

TEST_F(BatchTest, PutInSubfolderFilesTheDroppedFileUnderAStampedFolder) {
    workflow.preferences.usedFilePolicy = BRVWorkflow::UsedFilePolicy::putInSubfolder;
    tree.write("search/a/x.png", "old");
    runBatch({tree.write("drop/A/x.png", "new")});

    const fs::path subfolder = tree.root() / "drop/A/Replaced Files";
    ASSERT_TRUE(fs::is_directory(subfolder));
    std::vector<fs::path> stamps{fs::directory_iterator(subfolder), fs::directory_iterator()};
    // The folder sits beside the dropped file and its stamp shows the same moment as the backup
    // names, 16 December 2026 at 14:01:02, in another format. The comparison also requires it to
    // be the one entry there.
    ASSERT_EQ(stamps, std::vector<fs::path>{subfolder / "16Dec26_140102"});
    EXPECT_EQ(tree.read("drop/A/Replaced Files/16Dec26_140102/x.png"), "new");
}

// The stamped folder is marked before the used file goes in, so no listing of the folder the file
// was dropped from (a watch folder's, say) ever sees it again; a second batch of the same second
// shares the folder and its mark.
TEST_F(BatchTest, PutInSubfolderMarksTheStampedFolderSoNoListingEntersIt) {
    workflow.preferences.usedFilePolicy = BRVWorkflow::UsedFilePolicy::putInSubfolder;
    tree.write("search/a/x.png", "old");
    tree.write("search/a/y.png", "old");
    runBatch({tree.write("drop/A/x.png", "new x")});
    runBatch({tree.write("drop/A/y.png", "new y")});

    EXPECT_TRUE(failures.empty()) << failures.front();
    EXPECT_EQ(tree.read("drop/A/Replaced Files/16Dec26_140102/x.png"), "new x");
    EXPECT_EQ(tree.read("drop/A/Replaced Files/16Dec26_140102/y.png"), "new y");
    EXPECT_TRUE(tree.exists("drop/A/Replaced Files/16Dec26_140102/" +
                            std::string(corvella::kUsedFilesMarkName)));
    // Hidden folders are included so that an empty result cannot come from hiding. With both used
    // files moved, whatever is left under drop/A lies in the marked folder, and the listing must
    // not enter it.
    EXPECT_TRUE(corvella::FUList::getFiles(tree.path("drop/A"), {.searchInHiddenFolders = true})
                    .files.empty());
}

// A stamped folder that cannot be marked would show the used file to a watch folder over the
// folder it came from as a new file: the file stays where it is, and that is a failure.
TEST_F(BatchTest, AUsedFileStaysWhereItIsWhenItsFolderCannotBeMarked) {
    workflow.preferences.usedFilePolicy = BRVWorkflow::UsedFilePolicy::putInSubfolder;
    tree.write("search/a/x.png", "old");
    const std::string mark = std::string(corvella::kUsedFilesMarkName);
    // A folder stands where the mark file would have to be written, so writing the mark fails with
    // "File exists". This comes after the replacement, which therefore stands, and only the
    // handling of the used file is called off.
    tree.mkdir("drop/A/Replaced Files/16Dec26_140102/" + mark);
    const std::string dropped = tree.write("drop/A/x.png", "new");
    runBatch({dropped});

    EXPECT_EQ(tree.read("search/a/x.png"), "new");
    EXPECT_EQ(tree.read("drop/A/x.png"), "new");
    EXPECT_FALSE(tree.exists("drop/A/Replaced Files/16Dec26_140102/x.png"));
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0], "Could not handle the used file " + dropped + ": cannot write \"" +
                               tree.path("drop/A/Replaced Files/16Dec26_140102/" + mark) +
                               "\": File exists, so it stays where it is");
}

// Every file a batch puts in place is in the process's record of its own writes, as it is right
// after, so a watch folder over it never takes it for a new file; the dropped file, which the
// batch only read, is not.
TEST_F(BatchTest, WhatABatchWritesIsNotedAsItsOwn) {
    const std::string dest = tree.mkdir("dest");
    workflow.destFolderList = {{.destinationFolderUrl = corvella::url(dest)}};
    workflow.preferences.backupOriginalFiles = true;
    const std::string match = tree.write("search/a/x.png", "old");
    const std::string dropped = tree.write("drop/x.png", "new");
    const std::string unmatched = tree.write("drop/y.png", "unmatched");
    runBatch({dropped, unmatched});
    ASSERT_TRUE(failures.empty()) << failures.front();

    // The record is asked about the path together with the file's present facts, so a file changed
    // after the batch wrote it would not pass as the batch's own. Without facts the answer is
    // false.
    const auto wrote = [](const std::string& path) {
        const auto facts = corvella::fu_fileFacts(path);
        return facts && corvella::OwnWrites::process().wrote(path, *facts);
    };
    EXPECT_TRUE(wrote(match));
    EXPECT_TRUE(wrote(tree.path("dest/y.png")));
    EXPECT_FALSE(wrote(dropped));
    EXPECT_FALSE(wrote(unmatched));
}

TEST_F(BatchTest, DroppedFolderCleanup) {
    tree.write("search/a/x.png", "old");
    tree.write("search/a/y.png", "old");
    tree.write("drop/D/x.png", "new");
    tree.write("drop/D/sub/y.png", "new");
    tree.mkdir("drop/D/empty/deeper");
    tree.write("drop/E/x.png", "new");
    tree.write("drop/E/keep/unmatched.txt", "stays");

    workflow.preferences.usedFilePolicy = BRVWorkflow::UsedFilePolicy::deleteFile;
    // Everything in D is used, so its files go, then the subfolders left empty, the one that was
    // empty from the start, and D itself. In E the unmatched file stays, so E and keep must stay
    // with it, although x.png is deleted.
    runBatch({tree.path("drop/D"), tree.path("drop/E")});

    EXPECT_FALSE(tree.exists("drop/D"));
    EXPECT_TRUE(tree.exists("drop/E/keep/unmatched.txt"));
    EXPECT_FALSE(tree.exists("drop/E/x.png"));
}

TEST_F(BatchTest, IgnorePolicyKeepsDroppedFolderWithItsFiles) {
    tree.write("search/a/x.png", "old");
    tree.write("drop/D/x.png", "new");
    runBatch({tree.path("drop/D")});
    // The file was used but left in place, so the folder is not empty and the cleanup must not
    // remove it.
    EXPECT_TRUE(tree.exists("drop/D/x.png"));
}

TEST_F(BatchTest, OnlyEmptyFoldersDroppedStillListsAndDeletesThem) {
    tree.mkdir("drop/empty1");
    tree.mkdir("drop/empty2/inner");
    // Folders without files give the batch nothing to replace, yet it runs through its usual
    // reports from the search to the totals. The nested folder shows that emptiness is judged for
    // the whole tree below a dropped folder, not by its direct entries.
    const auto delegate = runBatch({tree.path("drop/empty1"), tree.path("drop/empty2")});

    EXPECT_FALSE(tree.exists("drop/empty1"));
    EXPECT_FALSE(tree.exists("drop/empty2"));
    EXPECT_EQ(delegate->phases().front(), "Seeking Folder:\nsearch structure...");
    EXPECT_EQ(delegate->reports().back().totalCount, 0);
}

TEST_F(BatchTest, WithoutDelegateTheBatchStillRuns) {
    tree.write("search/a/x.png", "old");
    // No delegate is set and the batch id is empty, so reporting must cope with having no
    // receiver, and the replacement must not depend on it.
    KZBrevand batch("", workflow, {tree.write("drop/x.png", "new")});
    batch.run({});
    EXPECT_EQ(tree.read("search/a/x.png"), "new");
}

TEST_F(BatchTest, EmptySearchFolderSearchesNothing) {
    workflow.searchFolder.clear();
    tree.write("search/x.png", "old");
    const std::string dropped = tree.write("drop/x.png", "new");
    const fs::path workingFolder = fs::current_path();
    // The working folder belongs to the whole process, so the old one is saved above and set back
    // straight after the run, before the checks.
    fs::current_path(tree.path("search"));  // an empty path must not mean this folder
    const auto delegate = runBatch({dropped});
    fs::current_path(workingFolder);
    EXPECT_EQ(tree.read("search/x.png"), "old");
    EXPECT_EQ(engine->f(), 0);
    EXPECT_EQ(delegate->reports().back().totalCount, 0);
}

}  // namespace
