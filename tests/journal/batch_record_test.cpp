/*
 * Checks the text form of a batch record: one JSON object per line, the header first and the
 * entries after it. The tests turn structures into lines with journalLine, join them and read the
 * text back with parseBatchRecord, all in memory. Some edit the written text first, to imitate
 * damaged or unexpected input. Reading folds the lines into one BatchRecord, so a later line can
 * change an earlier entry. A bad count reads as zero and an unreadable line is passed over, but a
 * text without a header gives no record.
 */
#include "journal/batch_record.h"

#include <string>

#include <gtest/gtest.h>

#include "support/fixed_clock.h"

namespace {

// The device is the same for all, so two results differ only by the size, time and inode passed
// in. Small distinct numbers make it easy to tell which state of a file an entry holds.
corvella::FileFacts factsOf(std::int64_t size, std::int64_t modifiedNs, ino_t inode) {
    corvella::FileFacts facts;
    facts.size = size;
    facts.modifiedNs = modifiedNs;
    facts.identity = {.device = 2049, .inode = inode};
    return facts;
}

// The newline ends the entry, so a whole record can be built by joining these strings. Without it
// two entries would run together into one line that is not valid JSON.
std::string lineOf(const corvella::OrderedJson& json) {
    return json.toText() + "\n";
}

// Starts the texts of several tests, since nothing can be read without a header. The second
// dropped name holds a lone 0xE9 byte, which is not valid UTF-8, as a Linux file name may.
const std::string kHeader = lineOf(journalLine(BatchHeader{
    .id = "20261216-140102-00aa",
    .workflowId = "w1",
    .workflowName = "Site",
    .started = testsupport::fixedNow(),
    .searchFolder = "/s",
    .dropped = {"/d/x.png", "/d/Lat\xe9in.png"},
    .backupFolder = "/s/Backup Files 20261216-140102",
    .zipBackup = true,
    .usedFilePolicy = "Move to Trash",
}));

TEST(BatchRecord, ReadsBackEveryKindOfLine) {
    // The facts before and after differ in every value passed, so a reader that swapped the two
    // would be caught.
    const ReplacementEntry replaced{.dropped = "/d/x.png",
                                    .target = "/s/a/x.png",
                                    .kept = "/s/Backup Files 20261216-140102/a/x.png",
                                    .before = factsOf(5, 100, 7),
                                    .after = factsOf(3, 200, 8),
                                    .outcome = Outcome::done};
    // Holds one line of each further kind after the header: replacement, copy, used file, failure,
    // zip and totals. The end is one second after the start, so the two times cannot be mistaken
    // for each other.
    const std::string text =
        kHeader + lineOf(journalLine(replaced)) +
        lineOf(journalLine(CopyEntry{.dropped = "/d/Lat\xe9in.png",
                                     .to = "/dest/Lat\xe9in.png",
                                     .after = factsOf(1, 300, 9),
                                     .outcome = Outcome::done})) +
        lineOf(journalLine(UsedFileEntry{.action = UsedFileEntry::Action::trash,
                                         .from = "/d/x.png",
                                         .to = "/h/Trash/files/x.png",
                                         .outcome = Outcome::done})) +
        lineOf(journalLine(FailureEntry{"Could not replace /s/b/x.png", "denied"})) +
        lineOf(zipLine("/s/Backup Files_20261216-140102.zip")) +
        lineOf(journalLine(BatchTotals{
            .ended = testsupport::fixedNow().addSecs(1), .replaced = 1, .size = 5, .failures = 1}));

    const std::optional<BatchRecord> record = parseBatchRecord(text);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->header.id, "20261216-140102-00aa");
    EXPECT_EQ(record->header.workflowName, "Site");
    EXPECT_EQ(record->header.started, testsupport::fixedNow());
    // The odd byte must come back unchanged; a replacement character in its place would name a
    // different file.
    EXPECT_EQ(record->header.dropped[1], "/d/Lat\xe9in.png");
    EXPECT_TRUE(record->header.zipBackup);
    EXPECT_EQ(record->header.usedFilePolicy, "Move to Trash");
    ASSERT_EQ(record->replacements.size(), 1u);
    EXPECT_EQ(record->replacements[0].kept, replaced.kept);
    EXPECT_EQ(record->replacements[0].before, replaced.before);
    EXPECT_EQ(record->replacements[0].after, replaced.after);
    ASSERT_EQ(record->copies.size(), 1u);
    EXPECT_EQ(record->copies[0].to, "/dest/Lat\xe9in.png");
    ASSERT_EQ(record->usedFiles.size(), 1u);
    EXPECT_EQ(record->usedFiles[0].to, "/h/Trash/files/x.png");
    ASSERT_EQ(record->failures.size(), 1u);
    EXPECT_EQ(record->failures[0].reason, "denied");
    // The header carries only the zipBackup flag; the path of the zip comes from a line of its
    // own.
    EXPECT_EQ(record->zip, "/s/Backup Files_20261216-140102.zip");
    ASSERT_TRUE(record->totals);
    EXPECT_EQ(record->totals->ended, testsupport::fixedNow().addSecs(1));
    EXPECT_EQ(record->totals->size, 5);
    EXPECT_FALSE(record->interrupted);
}

// A file replaced twice in one batch (two dropped files of one name) keeps the original its
// first replacement backed up and takes its last state; one taken back says so; a replacement
// that failed afterwards leaves the one done before as it was.
// The count of excluded matches is written only when there are some, and a header without it (or
// with a value that is no count) reads as none.
TEST(BatchRecord, ExcludedMatchesAreWrittenOnlyWhenThereAreSome) {
    const BatchHeader without{.id = "b1", .started = testsupport::fixedNow()};
    // Looks for the key itself, so writing it with a value of 0 would fail here too.
    EXPECT_EQ(journalLine(without).toText().find("excludedMatches"), std::string::npos);
    BatchHeader with = without;
    with.excludedMatches = 3;
    EXPECT_EQ(parseBatchRecord(lineOf(journalLine(with)))->header.excludedMatches, 3);
    EXPECT_EQ(parseBatchRecord(lineOf(journalLine(without)))->header.excludedMatches, 0);
    std::string negative = lineOf(journalLine(with));
    // 19 is the length of the text being replaced, quotes and colon included. If the writer put a
    // space after the colon, find would return npos and replace would throw std::out_of_range, so
    // the test cannot pass on an unedited line.
    negative.replace(negative.find("\"excludedMatches\":3"), 19, "\"excludedMatches\":-4");
    EXPECT_EQ(parseBatchRecord(negative)->header.excludedMatches, 0);
}

// The counts of matches left as they are are written only when there are some, and read as none
// when missing or no count.
TEST(BatchRecord, MatchesLeftAreWrittenOnlyWhenThereAreSome) {
    const BatchHeader without{.id = "b1", .started = testsupport::fixedNow()};
    const std::string plain = journalLine(without).toText();
    EXPECT_EQ(plain.find("upToDateMatches"), std::string::npos);
    EXPECT_EQ(plain.find("newerMatches"), std::string::npos);
    BatchHeader with = without;
    // Two different counts, so that mixing up the fields would show.
    with.upToDateMatches = 12;
    with.newerMatches = 3;
    const std::optional<BatchRecord> read = parseBatchRecord(lineOf(journalLine(with)));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->header.upToDateMatches, 12);
    EXPECT_EQ(read->header.newerMatches, 3);
    std::string odd = lineOf(journalLine(with));
    // The first value has the right type but is below zero, the second is a fitting number of the
    // wrong type, a string. Both must read as 0 without costing the rest of the header.
    odd.replace(odd.find("\"upToDateMatches\":12"), 20, "\"upToDateMatches\":-1");
    odd.replace(odd.find("\"newerMatches\":3"), 16, "\"newerMatches\":\"3\"");
    const std::optional<BatchRecord> oddRead = parseBatchRecord(odd);
    ASSERT_TRUE(oddRead);
    EXPECT_EQ(oddRead->header.upToDateMatches, 0);
    EXPECT_EQ(oddRead->header.newerMatches, 0);
}

// Names matched ignoring case are noted only for a batch that did; a header without the note
// (every record written before it existed) reads as case significant.
TEST(BatchRecord, IgnoredNameCaseIsWrittenOnlyWhenNamesIgnoredIt) {
    const BatchHeader without{.id = "b1", .started = testsupport::fixedNow()};
    EXPECT_EQ(journalLine(without).toText().find("ignoreNameCase"), std::string::npos);
    BatchHeader with = without;
    with.ignoreNameCase = true;
    EXPECT_TRUE(parseBatchRecord(lineOf(journalLine(with)))->header.ignoreNameCase);
    EXPECT_FALSE(parseBatchRecord(lineOf(journalLine(without)))->header.ignoreNameCase);
}

TEST(BatchRecord, LaterEntriesOfOneTargetUpdateIt) {
    // Every entry shares the target /s/x.png, and that is what ties the lines together when they
    // are read.
    const auto entry = [](const char* dropped, const char* kept, corvella::FileFacts before,
                          std::optional<corvella::FileFacts> after, Outcome outcome) {
        return lineOf(journalLine(ReplacementEntry{.dropped = dropped,
                                                   .target = "/s/x.png",
                                                   .kept = kept,
                                                   .before = before,
                                                   .after = after,
                                                   .outcome = outcome,
                                                   .reason = "why"}));
    };
    const std::string first =
        entry("/d/1/x.png", "/s/B/x.png", factsOf(5, 1, 1), factsOf(1, 2, 2), Outcome::done);
    // Its state before is the first entry's state after, size 1, as in a real second replacement.
    // Its kept path is empty because the original is already in the backup from the first.
    const std::string second =
        entry("/d/2/x.png", "", factsOf(1, 2, 2), factsOf(2, 3, 3), Outcome::done);
    // Has no state after, since a failed replacement wrote nothing.
    const std::string failed =
        entry("/d/3/x.png", "", factsOf(2, 3, 3), std::nullopt, Outcome::failed);
    const std::string takenBack =
        entry("/d/2/x.png", "", factsOf(1, 2, 2), std::nullopt, Outcome::takenBack);

    const auto twice = parseBatchRecord(kHeader + first + second + failed);
    ASSERT_TRUE(twice);
    // Three lines give two entries. The first two merge: dropped and after (size 2) come from the
    // second line, kept and before (size 5) from the first. The failure stands apart as an entry
    // of its own, because merging it would hide that /s/x.png still holds what /d/2/x.png brought.
    ASSERT_EQ(twice->replacements.size(), 2u);
    EXPECT_EQ(twice->replacements[0].dropped, "/d/2/x.png");
    EXPECT_EQ(twice->replacements[0].kept, "/s/B/x.png");
    EXPECT_EQ(twice->replacements[0].before, factsOf(5, 1, 1));
    EXPECT_EQ(twice->replacements[0].after, factsOf(2, 3, 3));
    EXPECT_EQ(twice->replacements[1].outcome, Outcome::failed);
    EXPECT_EQ(twice->replacements[1].reason, "why");

    const auto back = parseBatchRecord(kHeader + first + takenBack);
    ASSERT_TRUE(back);
    // Being taken back changes the outcome of the existing entry instead of adding one. The empty
    // kept path of the later line must not wipe the stored one, which still says where the
    // original was backed up.
    ASSERT_EQ(back->replacements.size(), 1u);
    EXPECT_EQ(back->replacements[0].outcome, Outcome::takenBack);
    EXPECT_EQ(back->replacements[0].kept, "/s/B/x.png");
}

TEST(BatchRecord, PassesOverLinesItCannotRead) {
    const std::string failure = lineOf(journalLine(FailureEntry{"Could not", "why"}));
    // read tells whether a record comes back at all; failures is compared only when one does.
    struct Case {
        const char* name;
        std::string text;
        bool read;
        std::size_t failures;
    };
    // In the unknown kind and no JSON cases the good failure line follows the bad one, so a count
    // of 1 proves that reading goes on past it. In the cut line case it comes before, so the loss
    // is limited to the unfinished last line.
    for (const Case& c : {
             Case{"no header", failure, false, 0},
             Case{"a line cut short by a kill", kHeader + failure + R"({"kind":"fail)", true, 1},
             Case{"an unknown kind", kHeader + R"({"kind":"later"})" + "\n" + failure, true, 1},
             Case{"no JSON", kHeader + "garbage\n" + failure, true, 1},
             Case{"empty", "", false, 0},
         }) {
        SCOPED_TRACE(c.name);
        const auto record = parseBatchRecord(c.text);
        // A mismatch here ends the whole test, so the cases after it do not run.
        ASSERT_EQ(record.has_value(), c.read);
        if (record) {
            EXPECT_EQ(record->failures.size(), c.failures);
        }
    }
}

// The count of matches not chosen is written only when there are some, and a header without it
// (an older record, or a value that is no count) reads as none.
TEST(BatchRecord, NotChosenIsWrittenOnlyWhenThereAreSome) {
    const BatchHeader without{.id = "b1", .started = testsupport::fixedNow()};
    EXPECT_EQ(journalLine(without).toText().find("notChosen"), std::string::npos);
    EXPECT_EQ(parseBatchRecord(lineOf(journalLine(without)))->header.notChosen, 0);
    BatchHeader with = without;
    with.notChosen = 2;
    const std::string line = lineOf(journalLine(with));
    EXPECT_EQ(parseBatchRecord(line)->header.notChosen, 2);
    // A negative number, a string, and a number far beyond any integer type, for which a plain
    // cast from double would be undefined behaviour.
    for (const char* stored : {"-2", "\"two\"", "1.5e300"}) {
        // Each round edits a fresh copy, so just one bad value is tried at a time.
        std::string odd = line;
        odd.replace(odd.find("\"notChosen\":2"), 13, std::string("\"notChosen\":") + stored);
        EXPECT_EQ(parseBatchRecord(odd)->header.notChosen, 0) << stored;
    }
}

}  // namespace
