#include "journal/record_settling.h"

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "corvella/backup_mark.h"
#include "corvella/file_facts.h"
#include "support/fixed_clock.h"
#include "support/temp_tree.h"

namespace fs = std::filesystem;
using testsupport::TempTree;

namespace {

// Each line the settling gives, read back into the record it settles.
BatchRecord settled(const BatchRecord& record) {
    std::string text = journalLine(record.header).toText() + "\n";
    for (const ReplacementEntry& entry : record.replacements) {
        text += journalLine(entry).toText() + "\n";
    }
    for (const CopyEntry& entry : record.copies) {
        text += journalLine(entry).toText() + "\n";
    }
    for (const UsedFileEntry& entry : record.usedFiles) {
        text += journalLine(entry).toText() + "\n";
    }
    for (const corvella::OrderedJson& line : settlingLines(record)) {
        text += line.toText() + "\n";
    }
    return parseBatchRecord(text).value_or(BatchRecord{});
}

corvella::FileFacts factsOf(const std::string& path) {
    return corvella::fu_fileFacts(path).value_or(corvella::FileFacts{});
}

// Each action a batch killed meanwhile had noted as intended is settled by the disk: made when
// its target holds the file the batch wrote, not made otherwise; a temporary name it left goes.
TEST(RecordSettling, TheDiskTellsWhetherEachIntendedActionWasMade) {
    TempTree tree;
    BatchRecord record{.header = {.id = "20261216-140102-00aa",
                                  .started = testsupport::fixedNow(),
                                  .searchFolder = tree.mkdir("s")}};
    // Renamed into place before the kill.
    const std::string placed = tree.write("s/a/x.png", "new");
    record.replacements.push_back({.dropped = "/d/x.png",
                                   .target = placed,
                                   .after = factsOf(placed),
                                   .outcome = Outcome::intended,
                                   .temporary = ".brevand-0000000000000001.part"});
    // Killed with the copy under its temporary name.
    const std::string original = tree.write("s/b/x.png", "old");
    const std::string leftover = tree.write("s/b/.brevand-0000000000000002.part", "new");
    record.replacements.push_back({.dropped = "/d/x.png",
                                   .target = original,
                                   .after = factsOf(leftover),
                                   .outcome = Outcome::intended,
                                   .temporary = ".brevand-0000000000000002.part"});
    // A destination copy never made, and used files moved or not.
    record.copies.push_back({.dropped = "/d/y.png",
                             .to = tree.path("dest/y.png"),
                             .after = factsOf(original),
                             .outcome = Outcome::intended});
    const std::string moved = tree.write("d/Replaced Files/16Dec26_140102/x.png", "x");
    record.usedFiles.push_back({.action = UsedFileEntry::Action::subfolder,
                                .from = tree.path("d/x.png"),
                                .to = moved,
                                .outcome = Outcome::intended});
    const std::string stillThere = tree.write("d/z.png", "z");
    record.usedFiles.push_back({.action = UsedFileEntry::Action::remove,
                                .from = stillThere,
                                .outcome = Outcome::intended});

    const BatchRecord after = settled(record);
    ASSERT_EQ(after.replacements.size(), 2u);
    EXPECT_EQ(after.replacements[0].outcome, Outcome::done);
    EXPECT_EQ(after.replacements[1].outcome, Outcome::failed);
    EXPECT_EQ(after.replacements[1].reason, "the batch stopped before it was made");
    EXPECT_FALSE(fs::exists(leftover));
    EXPECT_EQ(tree.read("s/b/x.png"), "old");
    ASSERT_EQ(after.copies.size(), 1u);
    EXPECT_EQ(after.copies[0].outcome, Outcome::failed);
    ASSERT_EQ(after.usedFiles.size(), 2u);
    EXPECT_EQ(after.usedFiles[0].outcome, Outcome::done);
    EXPECT_EQ(after.usedFiles[1].outcome, Outcome::failed);
    EXPECT_EQ(doneTotals(after).replaced, 1);
}

// A backup folder the batch made and put nothing into but its mark goes; one holding an original
// stays, and so does a temporary name that is not the file the batch wrote.
TEST(RecordSettling, AnEmptyBackupFolderGoesAndNothingElse) {
    TempTree tree;
    for (const bool holdsAnOriginal : {false, true}) {
        SCOPED_TRACE(holdsAnOriginal ? "holds an original" : "empty");
        const std::string backup = tree.mkdir("s/Backup Files 20261216-140102");
        tree.write("s/Backup Files 20261216-140102/" + std::string(corvella::kBackupMarkName),
                   "mark");
        if (holdsAnOriginal) {
            tree.write("s/Backup Files 20261216-140102/a/x.png", "old");
        }
        const std::string other = tree.write("s/a/.brevand-0000000000000003.part", "a user's");
        BatchRecord record{.header = {.id = "20261216-140102-00aa",
                                      .searchFolder = tree.path("s"),
                                      .backupFolder = backup}};
        record.replacements.push_back({.target = tree.write("s/a/x.png", "new"),
                                       .after = factsOf(tree.path("s/a/x.png")),
                                       .outcome = Outcome::intended,
                                       .temporary = ".brevand-0000000000000003.part"});
        static_cast<void>(settled(record));
        EXPECT_EQ(fs::exists(backup), holdsAnOriginal);
        EXPECT_TRUE(fs::exists(other));
        fs::remove_all(tree.path("s"));
    }
}

}  // namespace
