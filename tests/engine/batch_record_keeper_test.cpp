/*
 * Checks how a batch's record is kept from before its start until after its end. Lines are noted
 * with record(), start() opens the record, recordFirst() adds a line and tells whether the change
 * it describes may go ahead, and end() closes the record. The cases are a usable journal folder,
 * none at all, and one that cannot be used; in the last two the keeper stays closed but still lets
 * changes proceed.
 */
#include "engine/internal/batch_record_keeper.h"

#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/fixed_clock.h"
#include "support/temp_tree.h"

namespace {

using testsupport::TempTree;

corvella::OrderedJson line(const std::string& what) {
    return journalLine(FailureEntry{.what = what, .reason = "because"});
}

// The lines of the ended record `id` in the journal folder "j" of `tree`.
std::vector<std::string> linesOf(const TempTree& tree, const std::string& id) {
    std::vector<std::string> lines;
    // The file is found by the record's id, so id() must still answer after end(). A final newline
    // gives no extra empty line here, so the count is that of the lines written.
    std::istringstream text(tree.read("j/" + id + ".jsonl"));
    for (std::string each; std::getline(text, each);) {
        lines.push_back(each);
    }
    return lines;
}

TEST(BatchRecordKeeper, LinesNotedBeforeTheStartAreWrittenFirstInOrder) {
    TempTree tree;
    BatchRecordKeeper records(tree.path("j"));
    records.record(line("first"));
    records.record(line("second"));
    EXPECT_FALSE(records.isOpen());

    ASSERT_TRUE(records.start({.workflowId = "w", .started = testsupport::fixedNow()},
                              testsupport::fixedNow()));
    ASSERT_TRUE(records.isOpen());
    ASSERT_FALSE(records.id().empty());
    ASSERT_TRUE(records.recordFirst(line("third")));
    ASSERT_TRUE(records.end({.ended = testsupport::fixedNow(), .replaced = 1}));
    EXPECT_FALSE(records.isOpen());
    // Must leave no trace: a sixth line in the file would fail the count below.
    records.record(line("after the end"));

    const std::vector<std::string> lines = linesOf(tree, records.id());
    ASSERT_EQ(lines.size(), 5U);  // the header, the three lines, the totals
    EXPECT_EQ(lines[1], line("first").toText());
    EXPECT_EQ(lines[2], line("second").toText());
    EXPECT_EQ(lines[3], line("third").toText());
}

TEST(BatchRecordKeeper, WithoutAJournalFolderNothingIsKeptAndEveryChangeMayGoAhead) {
    // Braces are needed here: with parentheses this would declare a function.
    BatchRecordKeeper records{std::string()};
    records.record(line("noted"));
    EXPECT_TRUE(records.start({.workflowId = "w", .started = testsupport::fixedNow()},
                              testsupport::fixedNow()));
    EXPECT_FALSE(records.isOpen());
    EXPECT_TRUE(records.id().empty());
    EXPECT_TRUE(records.recordFirst(line("change")));
    EXPECT_FALSE(records.writeFailure());
    EXPECT_TRUE(records.end({}));
}

TEST(BatchRecordKeeper, ARecordThatCannotStartSaysWhyAndKeepsNothing) {
    TempTree tree;
    // A plain file takes the folder's name, so start() cannot put a record under it.
    tree.write("j", "a file where the journal folder should be");
    BatchRecordKeeper records(tree.path("j"));
    records.record(line("noted"));

    const corvella::FileResult started = records.start(
        {.workflowId = "w", .started = testsupport::fixedNow()}, testsupport::fixedNow());

    EXPECT_FALSE(started);
    EXPECT_FALSE(started.error().empty());
    EXPECT_FALSE(records.isOpen());
    EXPECT_TRUE(records.id().empty());
    EXPECT_TRUE(records.recordFirst(line("change")));
    EXPECT_EQ(tree.read("j"), "a file where the journal folder should be");
}

}  // namespace
