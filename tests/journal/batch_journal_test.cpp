/*
 * Takes one batch journal through its life on disk: started, added to, then ended. After each
 * stage the record is read back from the folder by its id, so the checks see what another reader
 * would see and not just what the journal object reports.
 */
#include "journal/batch_journal.h"

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "journal/journal_folder.h"
#include "support/fixed_clock.h"
#include "support/temp_tree.h"

namespace fs = std::filesystem;
using testsupport::TempTree;

namespace {

BatchHeader headerOf(const std::string& workflowName) {
    return {.workflowName = workflowName, .started = testsupport::fixedNow()};
}

TEST(BatchJournal, RecordsLineByLineAndFilesTheRecordWhenItEnds) {
    TempTree tree;
    const std::string folder = tree.path("journal");
    BatchHeader header = headerOf("Site");
    // Writes the new id into header, which is why header is not const and its id is used only
    // after this call.
    BatchJournal::Started started = BatchJournal::start(folder, header);
    ASSERT_TRUE(started.journal) << started.result.error();
    BatchJournal& journal = *started.journal;
    EXPECT_EQ(journal.id(), header.id);
    EXPECT_TRUE(header.id.starts_with("20261216-140102-")) << header.id;
    EXPECT_EQ(header.id.size(), std::string("20261216-140102-0000").size());

    EXPECT_TRUE(journal.add(journalLine(FailureEntry{"Could not", "why"})));
    // Each line is in the file as soon as it is added.
    const auto running = readBatchRecord(folder, header.id);
    ASSERT_TRUE(running);
    EXPECT_EQ(running->failures.size(), 1u);
    // Totals arrive with the end line, so a running record has none.
    EXPECT_FALSE(running->totals);
    EXPECT_TRUE(fs::exists(runningRecordPath(folder, header.id)));
    EXPECT_TRUE(running->running);

    EXPECT_TRUE(journal.end({.ended = testsupport::fixedNow(), .replaced = 2}));
    EXPECT_FALSE(journal.writeFailure());
    EXPECT_FALSE(fs::exists(runningRecordPath(folder, header.id)));
    // The same id still finds the record after it has left the running path.
    const auto ended = readBatchRecord(folder, header.id);
    ASSERT_TRUE(ended);
    ASSERT_TRUE(ended->totals);
    EXPECT_EQ(ended->totals->replaced, 2);
}

}  // namespace
