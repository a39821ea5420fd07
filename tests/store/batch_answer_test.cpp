// The one way a batch starts answers every request exactly once: refused with the rule's text, or
// done with what the batch did.
#include <filesystem>
#include <functional>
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

using Refusal = BRVStore::Refusal;
using Rule = Refusal::Rule;

// Lets every request made so far come to its answer: the dropped folders expanded off the main
// thread, then the main-thread half run.
void settle() {
    for (int round = 0; round < 3; ++round) {
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::sendPostedEvents();
    }
}

// Whether an answer came to `answers` before the deadline; every request made so far is then
// settled, so a second answer would be there too.
[[nodiscard]] bool answered(const std::vector<BRVStore::BatchAnswer>& answers) {
    const bool came = testsupport::waitUntil([&] {
        settle();
        return !answers.empty();
    });
    settle();
    return came;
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
        EXPECT_TRUE(answered(answers));
        return answers;
    }

    // A stored workflow "Site" searching "search" (holding a/x.png) with `settings`, and
    // drop/x.png to drop on it; its id.
    std::string siteWorkflow(BRVStore& store, const std::function<void(BRVWorkflow&)>& settings) {
        tree.write("drop/x.png", "new");
        tree.write("search/a/x.png", "old");
        const std::string id = store.addWorkflow("Site").workflowId;
        EXPECT_TRUE(store
                        .editWorkflow(id,
                                      [&](BRVWorkflow& workflow) {
                                          workflow.searchFolder = tree.path("search");
                                          settings(workflow);
                                      })
                        .saved);
        return id;
    }

    testsupport::TempTree tree;
    std::vector<std::string> alerts;
};

TEST_F(BatchAnswerTest, EveryRequestIsAnsweredOnce) {
    BRVStore store;
    const std::string id = siteWorkflow(
        store, [](BRVWorkflow& workflow) { workflow.preferences.backupOriginalFiles = false; });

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
    EXPECT_EQ(answers[0].refusal, (Refusal{Rule::noSuchWorkflow, "no workflow has the id nope"}));
    EXPECT_FALSE(answers[0].result);

    // The search folder gone between the request and the batch: refused, never left waiting.
    answers = answersTo(store, id, BRVStore::WideSearch::confirmed,
                        [&] { fs::rename(tree.path("search"), tree.path("moved")); });
    ASSERT_EQ(answers.size(), 1u);
    ASSERT_TRUE(answers[0].refusal);
    EXPECT_EQ(answers[0].refusal,
              (Refusal{Rule::searchFolderMissing, store.workflow(id)->dropRefusal({})->text}));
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
    EXPECT_EQ(answers[0].refusal, (Refusal{Rule::wideSearch, *store.workflow(id)->wideSearchWarning(
                                                                 QDir::homePath().toStdString())}));
}

// Each rule refuses through the one answer, with its own text; the store raises its alert only
// for requests whose starter does not show the answer itself.
TEST_F(BatchAnswerTest, EachRuleRefusesThroughTheAnswer) {
    tree.write("drop/x.png", "new");
    tree.write("search/a/x.png", "old");
    const std::string home = QDir::homePath().toStdString();
    const std::string search = tree.path("search");
    const auto droppedHolds = [](const std::string& folder) {
        return "The dropped folder " + folder + " is the search folder or holds it";
    };
    const struct {
        const char* description;
        std::string searchFolder;
        std::string dropped;
        BRVStore::WideSearch wideSearch;
        Refusal refusal;
        // The alert the store raises when it tells refusals; none when empty.
        std::string alert;
    } cases[] = {
        {"no search folder",
         "",
         tree.path("drop/x.png"),
         BRVStore::WideSearch::askUser,
         {Rule::noSearchFolder, "The workflow \"Site\" has no search folder yet: choose one first"},
         "Warning"},
        {"the search folder missing",
         tree.path("gone"),
         tree.path("drop/x.png"),
         BRVStore::WideSearch::confirmed,
         {Rule::searchFolderMissing,
          "The search folder " + tree.path("gone") + " of \"Site\" is not a folder here"},
         "Warning"},
        {"the search folder dropped",
         search,
         search,
         BRVStore::WideSearch::askUser,
         {Rule::droppedFolderHoldsSearchFolder, droppedHolds(search)},
         "Warning"},
        {"a folder holding it dropped by a watch folder",
         search,
         tree.path(""),
         BRVStore::WideSearch::nobodyToAsk,
         {Rule::droppedFolderHoldsSearchFolder, droppedHolds(tree.path(""))},
         BRVStore::watchFolderNotRunNotice},
        {"a wide folder with nobody to ask",
         home,
         tree.path("drop/x.png"),
         BRVStore::WideSearch::nobodyToAsk,
         {Rule::wideSearch, "The search folder " + home +
                                " is your home folder: files named like the dropped ones are "
                                "overwritten anywhere in it"},
         BRVStore::watchFolderNotRunNotice},
        // Without a presenter the question is cancelled, as its person would.
        {"a wide folder not confirmed",
         home,
         tree.path("drop/x.png"),
         BRVStore::WideSearch::askUser,
         {Rule::cancelled, "the search of the wide folder was cancelled"},
         ""},
    };
    for (const BRVStore::RefusalTold told :
         {BRVStore::RefusalTold::byStore, BRVStore::RefusalTold::byStarter}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.description);
            BRVStore store;
            const std::string id = store.addWorkflow("Site").workflowId;
            ASSERT_TRUE(
                store
                    .editWorkflow(
                        id, [&](BRVWorkflow& workflow) { workflow.searchFolder = c.searchFolder; })
                    .saved);
            alerts.clear();
            std::vector<BRVStore::BatchAnswer> answers;
            store.startBatch({.workflowId = id,
                              .urls = {corvella::url(c.dropped)},
                              .wideSearch = c.wideSearch,
                              .refusalTold = told,
                              .ended = [&answers](const BRVStore::BatchAnswer& answer) {
                                  answers.push_back(answer);
                              }});
            ASSERT_TRUE(answered(answers));
            ASSERT_EQ(answers.size(), 1u);
            EXPECT_EQ(answers[0].refusal, c.refusal);
            EXPECT_FALSE(answers[0].result);
            const bool alerted = told == BRVStore::RefusalTold::byStore && !c.alert.empty();
            EXPECT_EQ(alerts,
                      alerted ? std::vector<std::string>{c.alert} : std::vector<std::string>{});
            EXPECT_EQ(tree.read("search/a/x.png"), "old");
        }
    }
}

// A plan shown to the person and cancelled is refused as cancelled; nothing changes.
TEST_F(BatchAnswerTest, ACancelledPlanIsRefusedAsCancelled) {
    BRVStore store;
    const std::string id = siteWorkflow(store, [](BRVWorkflow& workflow) {
        workflow.preferences.startReplacingImmediatelyAtDrop = false;
    });
    std::vector<BRVStore::BatchAnswer> answers;
    int shown = 0;
    store.startBatch(
        {.workflowId = id,
         .urls = {corvella::url(tree.path("drop/x.png"))},
         .preview =
             [&shown](const BatchRecord&,
                      const std::function<void(BRVStore::PreviewAnswer)>& answer) {
                 ++shown;
                 answer({.choice = BRVStore::PreviewAnswer::Choice::cancel});
             },
         .ended = [&answers](const BRVStore::BatchAnswer& answer) { answers.push_back(answer); }});
    ASSERT_TRUE(answered(answers));
    EXPECT_EQ(shown, 1);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].refusal, (Refusal{Rule::cancelled, "the plan was cancelled"}));
    EXPECT_EQ(tree.read("search/a/x.png"), "old");
    EXPECT_FALSE(store.workflow(id)->performing.performing);
}

// A request for the plan only answers with the plan and changes nothing; a request on a workflow
// that is none of the store's runs under the same rules and changes nothing of the store's.
TEST_F(BatchAnswerTest, PlansAndUnstoredWorkflowsGoThroughTheSameGateway) {
    tree.write("drop/x.png", "new");
    tree.write("search/a/x.png", "old");
    BRVStore store;
    BRVWorkflow workflow("brevand-cli");
    workflow.searchFolder = tree.path("search");
    workflow.preferences.backupOriginalFiles = false;
    const auto ask = [&](BRVStore::Carry carry) {
        std::vector<BRVStore::BatchAnswer> answers;
        store.startBatch({.unstored = workflow,
                          .carry = carry,
                          .urls = {corvella::url(tree.path("drop/x.png"))},
                          .ended = [&answers](const BRVStore::BatchAnswer& answer) {
                              answers.push_back(answer);
                          }});
        EXPECT_TRUE(answered(answers));
        return answers;
    };

    std::vector<BRVStore::BatchAnswer> answers = ask(BRVStore::Carry::planOnly);
    ASSERT_EQ(answers.size(), 1u);
    ASSERT_TRUE(answers[0].plan);
    EXPECT_FALSE(answers[0].result);
    ASSERT_EQ(answers[0].plan->replacements.size(), 1u);
    EXPECT_EQ(answers[0].plan->replacements[0].target, tree.path("search/a/x.png"));
    EXPECT_EQ(tree.read("search/a/x.png"), "old");

    answers = ask(BRVStore::Carry::out);
    ASSERT_EQ(answers.size(), 1u);
    ASSERT_TRUE(answers[0].result);
    EXPECT_EQ(answers[0].result->files, 1);
    EXPECT_EQ(tree.read("search/a/x.png"), "new");
    EXPECT_TRUE(store.settingsList().empty());

    // Refused by the rules a stored workflow's batch follows.
    workflow.searchFolder = tree.path("nowhere");
    answers = ask(BRVStore::Carry::out);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].refusal,
              (Refusal{Rule::searchFolderMissing, workflow.dropRefusal({})->text}));
}

}  // namespace
