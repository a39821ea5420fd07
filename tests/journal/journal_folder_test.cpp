#include "journal/journal_folder.h"

#include <filesystem>
#include <string>
#include <vector>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "journal/batch_journal.h"
#include "support/fixed_clock.h"
#include "support/temp_tree.h"

namespace fs = std::filesystem;
using testsupport::TempTree;

namespace {

BatchHeader headerOf(const std::string& workflowName) {
    return {.workflowName = workflowName, .started = testsupport::fixedNow()};
}

// Only a record nobody writes any more is interrupted: a running batch's is left alone, and is
// the one record of a batch running now.
TEST(JournalFolder, OnlyRecordsOfStoppedBatchesAreClosedAsInterrupted) {
    TempTree tree;
    const std::string folder = tree.path("journal");
    BatchHeader runningHeader = headerOf("running");
    BatchHeader stoppedHeader = headerOf("stopped");
    // Held until the test ends, which keeps this batch's journal open during both closing calls
    // below.
    const BatchJournal::Started running = BatchJournal::start(folder, runningHeader);
    ASSERT_TRUE(BatchJournal::start(folder, stoppedHeader).journal);  // gone without ending
    ASSERT_TRUE(running.journal);
    // Reading what runs takes no lock a running batch's record keeps.
    for (int read = 0; read < 2; ++read) {
        const std::vector<BatchRecord> runningNow = readRunningRecords(folder);
        ASSERT_EQ(runningNow.size(), 1u);
        EXPECT_EQ(runningNow[0].header.id, runningHeader.id);
    }

    const QDateTime now = testsupport::fixedNow().addSecs(60);
    closeInterruptedRecords(folder, now);
    // This later time must not replace the first one: the record still has to say 60 seconds after
    // the start, not 120.
    closeInterruptedRecords(folder, now.addSecs(60));  // closed once

    EXPECT_TRUE(fs::exists(runningRecordPath(folder, runningHeader.id)));
    // Closing takes the record away from its running path, yet it can still be read by id.
    EXPECT_FALSE(fs::exists(runningRecordPath(folder, stoppedHeader.id)));
    const auto stopped = readBatchRecord(folder, stoppedHeader.id);
    ASSERT_TRUE(stopped);
    EXPECT_EQ(stopped->interrupted, now);
    // The full listing holds the running record as well as the closed one, hence two.
    const std::vector<BatchRecord> records = readBatchRecords(folder);
    ASSERT_EQ(records.size(), 2u);
    for (const BatchRecord& record : records) {
        EXPECT_EQ(record.interrupted.has_value(), record.header.workflowName == "stopped");
    }
}

TEST(JournalFolder, ReadsRecordsNewestFirstAndNothingButRecords) {
    TempTree tree;
    const std::string folder = tree.path("journal");
    for (const int minutes : {5, 1, 9}) {
        BatchHeader header{.workflowName = std::to_string(minutes),
                           .started = testsupport::fixedNow().addSecs(60 * minutes)};
        ASSERT_TRUE(BatchJournal::start(folder, header).journal->end({.ended = header.started}));
    }
    tree.write("journal/notes.txt", "not a record");
    tree.write("journal/empty.jsonl", "");
    // A FIFO or a folder under a record's name is no record, and reading it never waits.
    ASSERT_EQ(mkfifo(tree.path("journal/fifo.jsonl").c_str(), 0600), 0);
    ASSERT_EQ(mkfifo(tree.path("journal/running/fifo.jsonl").c_str(), 0600), 0);
    tree.mkdir("journal/folder.jsonl");
    closeInterruptedRecords(folder, testsupport::fixedNow());
    EXPECT_FALSE(readBatchRecord(folder, "fifo"));

    std::vector<std::string> order;
    for (const BatchRecord& record : readBatchRecords(folder)) {
        order.push_back(record.header.workflowName);
    }
    EXPECT_EQ(order, (std::vector<std::string>{"9", "5", "1"}));
    // An id names a record in the folder, never a path elsewhere.
    fs::copy_file(endedRecordPath(folder, readBatchRecords(folder).front().header.id),
                  tree.path("elsewhere.jsonl"));
    for (const std::string id : {"../elsewhere", "", ".hidden", "running"}) {
        EXPECT_FALSE(readBatchRecord(folder, id)) << id;
    }
}

// A record whose end line was written ended, though it could not be filed then (a failing
// disk): it is filed, not called interrupted.
TEST(JournalFolder, ARecordWithItsEndLineEndedWhereverItLies) {
    TempTree tree;
    const std::string folder = tree.path("journal");
    BatchHeader header = headerOf("Site");
    {
        const BatchJournal::Started started = BatchJournal::start(folder, header);
        ASSERT_TRUE(started.journal);
        ASSERT_TRUE(started.journal->add(journalLine(BatchTotals{.ended = header.started})));
    }
    const auto unfiled = readBatchRecord(folder, header.id);
    ASSERT_TRUE(unfiled);
    EXPECT_FALSE(unfiled->interrupted);
    EXPECT_FALSE(unfiled->running);

    closeInterruptedRecords(folder, testsupport::fixedNow().addSecs(60));
    EXPECT_TRUE(fs::exists(endedRecordPath(folder, header.id)));
    const auto filed = readBatchRecord(folder, header.id);
    ASSERT_TRUE(filed);
    EXPECT_FALSE(filed->interrupted);
    EXPECT_TRUE(filed->totals);
}

}  // namespace
