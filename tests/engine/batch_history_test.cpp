// The history's line of a batch: what it did and whether it can be undone.
#include "engine/batch_history.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <QJsonDocument>
#include <QJsonObject>

#include "support/fixed_clock.h"

namespace {

TEST(BatchHistory, HistoryFieldsSayWhatABatchDidAndWhetherItCanBeUndone) {
    corvella::FileFacts before;
    before.size = 5;
    BatchRecord interrupted{
        .header = {.workflowName = "Site", .searchFolder = "/s", .dropped = {"/d/x"}},
        .replacements = {{.dropped = "/d/x", .target = "/s/a/x", .before = before}},
        .failures = {{"Could not replace /s/r", "it is read-only"}},
    };
    interrupted.header.id = "20261216-140102-00aa";
    interrupted.header.started = testsupport::fixedNow();
    interrupted.replacements[0].outcome = Outcome::done;
    interrupted.interrupted = testsupport::fixedNow();
    // An interrupted batch did what its entries show.
    EXPECT_EQ(historyFields(interrupted, {}),
              (std::vector<std::string>{"20261216-140102-00aa", "2026-12-16 14:01:02", "Site",
                                        "replaced 1 files (5 bytes)", "1 failures, interrupted",
                                        "backup: none", "undo: not possible: Undo needs backup"}));
    // A batch whose record a process still holds is running, whatever its lines.
    interrupted.interrupted.reset();
    interrupted.running = true;
    EXPECT_EQ(historyFields(interrupted, {}).back(), "undo: not possible: it is still running");
}

// History tells the files a person left unchosen: in what the batch did, and in its JSON (0 for
// a batch that replaced every match).
TEST(BatchHistory, TheFilesNotChosenAreTold) {
    BatchRecord record{.header = {.id = "20261216-140102-00aa",
                                  .workflowName = "Site",
                                  .searchFolder = "/s",
                                  .dropped = {"/d/x"}}};
    const auto notChosenInJson = [](const BatchRecord& told) {
        return QJsonDocument::fromJson(QByteArray::fromStdString(historyJson(told, {}).toText()))
            .object()["notChosen"]
            .toInteger(-1);
    };
    EXPECT_EQ(historyFields(record, {}).at(3), "replaced 0 files (0 bytes)");
    EXPECT_EQ(notChosenInJson(record), 0);
    record.header.notChosen = 2;
    EXPECT_EQ(historyFields(record, {}).at(3), "replaced 0 files (0 bytes), 2 files not chosen");
    EXPECT_EQ(notChosenInJson(record), 2);
}

}  // namespace
