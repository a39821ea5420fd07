// A workflow's watch folder is a value among its fields: its settings are copied, stored and
// taken in with the rest, and nothing of it watches (the store polls the folders it holds).
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/brv_workflow.h"
#include "model/settings_list.h"
#include "support/temp_tree.h"

namespace {

using WatchSettings = corvella::KZWatchFolder::Setup;

// Settings watching `folder` at once, with no value at its default.
WatchSettings watching(const std::string& folder) {
    return {.url = corvella::url(folder),
            .pollingInterval = 0.05,
            .searchInSubfolders = true,
            .searchInHiddenFolders = true,
            .conditions = {{"png"}, "shot"},
            .modificationDateInterval = 0,
            .active = true,
            .ignoreFilesAtLaunch = false};
}

// Every way a workflow value is made from another holds the same watch-folder settings (the
// duplicate's switched off), each its own.
TEST(WorkflowWatchFolder, EveryCopyHoldsTheSettingsAsAValueOfItsOwn) {
    testsupport::TempTree tree;
    BRVWorkflow original("Watched");
    original.watchFolder = watching(tree.mkdir("watch"));
    WatchSettings off = original.watchFolder;
    off.active = false;
    struct Row {
        const char* how;
        BRVWorkflow copy;
        WatchSettings expected;
    };
    std::vector<Row> rows = {
        {"copied", original, original.watchFolder},
        {"decoded", decodeSettingsList(encodeSettingsList({original}))->front(),
         original.watchFolder},
        {"duplicated", original.duplicate("Copy"), off},
    };
    for (Row& row : rows) {
        SCOPED_TRACE(row.how);
        EXPECT_EQ(row.copy.watchFolder, row.expected);
        row.copy.watchFolder.pollingInterval = 9;
        row.copy.watchFolder.url.reset();
        EXPECT_EQ(original.watchFolder, watching(tree.path("watch")));
    }
}

// A workflow taking in what another process stored takes its watch-folder settings with the other
// stored values, and keeps the values that are never stored.
TEST(WorkflowWatchFolder, TakingStoredValuesTakesTheWatchFolderSettings) {
    testsupport::TempTree tree;
    BRVWorkflow mine("Mine");
    mine.performing.performing = true;
    BRVWorkflow stored = *decodeSettingsList(encodeSettingsList({mine}))->begin();
    stored.name = "Renamed elsewhere";
    stored.watchFolder.url = corvella::url(tree.mkdir("watch"));
    stored.watchFolder.pollingInterval = 7;
    stored.watchFolder.active = true;

    mine.takeStoredValues(stored);

    EXPECT_EQ(mine.name, "Renamed elsewhere");
    EXPECT_EQ(mine.watchFolder, stored.watchFolder);
    EXPECT_TRUE(mine.performing.performing);
    EXPECT_EQ(encodeSettingsList({mine}), encodeSettingsList({stored}));
}

}  // namespace
