// The one way a batch starts answers every request exactly once: refused with the rule's text, or
// done with what the batch did.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QDir>
#include <QThreadPool>

#include <gtest/gtest.h>

#include "corvella/execution.h"
#include "corvella/file_url.h"
#include "corvella/prefs_storage.h"
#include "store/brv_store.h"
#include "support/temp_tree.h"
#include "support/test_wait.h"

namespace fs = std::filesystem;

namespace {

// Lets every request made so far come to its answer: the dropped folders expanded off the main
// thread, then the main-thread half run.
void settle() {
    for (int round = 0; round < 3; ++round) {
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::sendPostedEvents();
    }
}

class BatchAnswerTest : public ::testing::Test {
  protected:
    BatchAnswerTest() {
        fs::remove_all(corvella::KZPrefsStorage().folderPath());
        corvella::KZAlert::setPresenter(
            [this](const std::string& message, const std::string&) { alerts.push_back(message); });
    }
    ~BatchAnswerTest() override { corvella::KZAlert::setPresenter({}); }

    // Asks `store` for a batch of `workflowId` on `dropped`, `prepare` run once asked, and gives
    // every answer it got.
    std::vector<BRVStore::BatchAnswer> answersTo(BRVStore& store, const std::string& workflowId,
                                                 BRVStore::WideSearch wideSearch,
                                                 const std::function<void()>& prepare = {}) {
        std::vector<BRVStore::BatchAnswer> answers;
        store.startBatch({.workflowId = workflowId,
                          .urls = {corvella::url(tree.path("drop/x.png"))},
                          .wideSearch = wideSearch,
                          .ended = [&answers](const BRVStore::BatchAnswer& answer) {
                              answers.push_back(answer);
                          }});
        if (prepare) {
            prepare();
        }
        EXPECT_TRUE(testsupport::waitUntil([&] {
            settle();
            return !answers.empty();
        }));
        settle();
        return answers;
    }

    testsupport::TempTree tree;
    std::vector<std::string> alerts;
};

TEST_F(BatchAnswerTest, EveryRequestIsAnsweredOnce) {
    tree.write("drop/x.png", "new");
    tree.write("search/a/x.png", "old");
    BRVStore store;
    const std::string id = store.addWorkflow("Site").workflowId;
    ASSERT_TRUE(store
                    .editWorkflow(id,
                                  [&](BRVWorkflow& workflow) {
                                      workflow.searchFolder = tree.path("search");
                                      workflow.preferences.backupOriginalFiles = false;
                                  })
                    .saved);

    // Done: what the batch did.
    std::vector<BRVStore::BatchAnswer> answers =
        answersTo(store, id, BRVStore::WideSearch::askUser);
    ASSERT_EQ(answers.size(), 1u);
    ASSERT_TRUE(answers[0].result);
    EXPECT_FALSE(answers[0].refusal);
    EXPECT_EQ(answers[0].result->files, 1);

    // No such workflow.
    answers = answersTo(store, "nope", BRVStore::WideSearch::askUser);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].refusal, "no workflow has the id nope");
    EXPECT_FALSE(answers[0].result);

    // The search folder gone between the request and the batch: refused, never left waiting.
    answers = answersTo(store, id, BRVStore::WideSearch::confirmed,
                        [&] { fs::rename(tree.path("search"), tree.path("moved")); });
    ASSERT_EQ(answers.size(), 1u);
    ASSERT_TRUE(answers[0].refusal);
    EXPECT_EQ(answers[0].refusal, store.workflow(id)->dropRefusal({}));
    EXPECT_FALSE(answers[0].result);
    fs::rename(tree.path("moved"), tree.path("search"));

    // A wide folder with nobody to ask.
    ASSERT_TRUE(store
                    .editWorkflow(id,
                                  [&](BRVWorkflow& workflow) {
                                      workflow.searchFolder = QDir::homePath().toStdString();
                                  })
                    .saved);
    answers = answersTo(store, id, BRVStore::WideSearch::nobodyToAsk);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].refusal,
              store.workflow(id)->wideSearchWarning(QDir::homePath().toStdString()));
}

}  // namespace
