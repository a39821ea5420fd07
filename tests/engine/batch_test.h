#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/batch_environment.h"
#include "engine/dropped_paths.h"
#include "engine/kz_brevand.h"
#include "engine/recording_delegate.h"
#include "journal/journal_folder.h"
#include "model/brv_workflow.h"
#include "support/fixed_clock.h"
#include "support/temp_tree.h"

// A search folder "search" and a drop folder "drop" in a temporary tree, and a workflow on it.
// Batches run at testsupport::fixedNow() and their failure lines are kept in `failures`; a test
// may set the hooks of `environment` to change the tree while a batch runs.
class BatchTest : public ::testing::Test {
  protected:
    BatchTest() : workflow("Test") {
        tree.mkdir("search");
        tree.mkdir("drop");
        workflow.searchFolder = tree.path("search");
        workflow.preferences.backupOriginalFiles = false;
        environment.clock = testsupport::fixedNow;
        environment.failureSink = [this](const std::string& line) { failures.push_back(line); };
    }

    // Runs one batch of `dropped` paths (folders expanded as a drop does) with a fresh delegate.
    std::shared_ptr<RecordingDelegate> runBatch(const std::vector<std::string>& dropped) {
        const DroppedPaths paths = collectDroppedPaths(dropped);
        engine = std::make_unique<KZBrevand>("batch-1", workflow, paths.files, environment);
        auto delegate = std::make_shared<RecordingDelegate>();
        engine->delegate = delegate;
        engine->stopSignal = stopSignal;
        engine->run(paths.folders);
        return delegate;
    }

    // The entries directly in the search folder whose name begins with `prefix`.
    std::vector<std::string> searchEntriesStartingWith(const std::string& prefix) const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(tree.path("search"))) {
            const std::string name = entry.path().filename().string();
            if (name.rfind(prefix, 0) == 0) {
                names.push_back(name);
            }
        }
        return names;
    }

    testsupport::TempTree tree;
    BRVWorkflow workflow;
    BatchEnvironment environment;
    std::unique_ptr<KZBrevand> engine;
    // Given to each batch run, when set.
    std::shared_ptr<StopSignal> stopSignal;
    std::vector<std::string> failures;
};

// The same, with batches recorded in the journal "journal" beside the search folder.
class JournalBatchTest : public BatchTest {
  protected:
    JournalBatchTest() { environment.journalFolder = journal(); }

    std::string journal() const { return tree.path("journal"); }

    // The record of the last batch run.
    BatchRecord recordOfLastBatch() const {
        return readBatchRecord(journal(), engine->recordId()).value_or(BatchRecord{});
    }
};
