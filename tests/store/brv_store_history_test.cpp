// BRVStore::readHistory: the journal read off the main thread for the History sheet.
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QThread>

#include "corvella/prefs_storage.h"
#include "journal/batch_journal.h"
#include "journal/journal_folder.h"
#include "store/brv_store.h"
#include "support/fixed_clock.h"
#include "support/temp_tree.h"
#include "support/test_wait.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// The store's clock: ten minutes after the fixed time the batches below start from.
QDateTime storeNow() {
    return testsupport::fixedNow().addSecs(600);
}

// Each test has a journal of its own and an empty list stored.
class StoreHistoryTest : public ::testing::Test {
  protected:
    StoreHistoryTest() { fs::remove_all(corvella::KZPrefsStorage().folderPath()); }

    enum class Batch { ended, stopped };
    // Starts the record of a batch of `workflowId`, `minutes` after the fixed time; its id. An
    // ended batch gets its end line; a stopped one is left as a killed batch leaves it.
    std::string record(const std::string& workflowId, int minutes, Batch batch) {
        BatchHeader header{.workflowId = workflowId,
                           .workflowName = workflowId,
                           .started = testsupport::fixedNow().addSecs(60 * minutes)};
        BatchJournal::Started started = BatchJournal::start(journal, header);
        EXPECT_TRUE(started.journal) << started.result.error();
        if (started.journal && batch == Batch::ended) {
            EXPECT_TRUE(started.journal->end({.ended = header.started}));
        }
        return header.id;
    }

    // What readHistory answered for `workflowId`, with how often and on which threads.
    struct Answers {
        std::vector<BRVStore::HistoryRead> reads;
        std::vector<QThread*> threads;
    };
    Answers readHistory(BRVStore& store, const std::string& workflowId) {
        auto answers = std::make_shared<Answers>();
        store.readHistory(workflowId, [answers](BRVStore::HistoryRead read) {
            answers->reads.push_back(std::move(read));
            answers->threads.push_back(QThread::currentThread());
        });
        EXPECT_TRUE(testsupport::waitUntil([&] { return !answers->reads.empty(); }));
        // A second answer would be queued by now, behind the first.
        testsupport::keepRunning(50ms);
        return *answers;
    }

    static std::vector<std::string> idsOf(const std::vector<BatchRecord>& records) {
        std::vector<std::string> ids;
        for (const BatchRecord& record : records) {
            ids.push_back(record.header.id);
        }
        return ids;
    }

    testsupport::TempTree tree;
    const std::string journal = tree.path("journal");
};

TEST_F(StoreHistoryTest, AnswersOnceOnTheMainThreadWithTheWorkflowsRecordsNewestFirst) {
    BRVStore store({.clock = storeNow, .journalFolder = journal});
    const std::string oldest = record("site", 1, Batch::ended);
    const std::string other = record("other", 5, Batch::ended);
    const std::string newest = record("site", 9, Batch::ended);

    const Answers answers = readHistory(store, "site");
    ASSERT_EQ(answers.reads.size(), 1u);
    EXPECT_EQ(answers.threads, std::vector<QThread*>{QCoreApplication::instance()->thread()});
    EXPECT_EQ(idsOf(answers.reads[0].records), (std::vector<std::string>{newest, oldest}));
    EXPECT_EQ(idsOf(answers.reads[0].journal), (std::vector<std::string>{newest, other, oldest}));

    const Answers none = readHistory(store, "no such workflow");
    ASSERT_EQ(none.reads.size(), 1u);
    EXPECT_TRUE(none.reads[0].records.empty());
    EXPECT_EQ(none.reads[0].journal.size(), 3u);
}

TEST_F(StoreHistoryTest, ClosesInterruptedRecordsAtTheStoresClock) {
    BRVStore store({.clock = storeNow, .journalFolder = journal});
    const std::string stopped = record("site", 1, Batch::stopped);
    ASSERT_TRUE(fs::exists(runningRecordPath(journal, stopped)));

    const Answers answers = readHistory(store, "site");
    ASSERT_EQ(answers.reads.size(), 1u);
    ASSERT_EQ(answers.reads[0].records.size(), 1u);
    const BatchRecord& closed = answers.reads[0].records[0];
    EXPECT_FALSE(closed.running);
    EXPECT_EQ(closed.interrupted, storeNow());
    EXPECT_FALSE(fs::exists(runningRecordPath(journal, stopped)));
    EXPECT_TRUE(fs::exists(endedRecordPath(journal, stopped)));
}

TEST_F(StoreHistoryTest, AnEmptyOrMissingJournalAnswersEmpty) {
    BRVStore store({.clock = storeNow, .journalFolder = journal});
    const Answers answers = readHistory(store, "site");
    ASSERT_EQ(answers.reads.size(), 1u);
    EXPECT_TRUE(answers.reads[0].records.empty());
    EXPECT_TRUE(answers.reads[0].journal.empty());
}

}  // namespace
