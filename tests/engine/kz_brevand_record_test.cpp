// What a batch writes into its record in the journal, what its plan lists, and how the two agree.
#include <algorithm>
#include <csignal>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "corvella/file_facts.h"
#include "engine/batch_history.h"
#include "engine/batch_result.h"
#include "engine/batch_test.h"
#include "journal/journal_folder.h"
#include "support/small_file_system.h"

namespace fs = std::filesystem;

namespace {

using Policy = BRVWorkflow::UsedFilePolicy;

// These tests read the journal back from disk after a batch and hold it against the tree, the told
// failures or a plan, so a record that merely looks complete does not pass.
class BatchRecordTest : public JournalBatchTest {
  protected:
    // The one record of the journal.
    BatchRecord onlyRecord() const {
        const std::vector<BatchRecord> records = readBatchRecords(journal());
        // A function that returns a value cannot use ASSERT, so a wrong count is noted here and
        // the test goes on. With no record at all an empty one is returned, because front() on an
        // empty vector is undefined.
        EXPECT_EQ(records.size(), 1u);
        return records.empty() ? BatchRecord{} : records.front();
    }

    // Every entry of the tree: its path inside it and its bytes (a folder's are empty, a link's
    // are where it leads).
    std::map<std::string, std::string> snapshot() const {
        std::map<std::string, std::string> entries;
        // By default this iterator does not go into folders reached through a link, so a link
        // appears as one entry and a loop of links cannot trap the walk.
        for (const auto& entry : fs::recursive_directory_iterator(tree.root())) {
            const std::string relative = fs::relative(entry.path(), tree.root()).string();
            // Links are told apart first because is_regular_file() follows them: a link to a file
            // would otherwise be recorded with its target's bytes, and a changed link could go
            // unseen.
            if (entry.is_symlink()) {
                entries[relative] = "-> " + fs::read_symlink(entry.path()).string();
            } else {
                entries[relative] = entry.is_regular_file() ? tree.read(relative) : "";
            }
        }
        return entries;
    }
};

// What each planned or recorded action touches, told apart from how it went, in one order
// (replacements are recorded as they are made, on several threads).
using ActionKey = std::tuple<std::string, std::string, std::string, std::string>;

// Turns a plan or a record into comparable keys. Outcomes, sizes and times stay out, so a planned
// action and the same action done, or tried and failed, give equal keys. Duplicates are kept, so
// an action listed twice on one side shows up as a difference.
std::vector<ActionKey> actionsOf(const BatchRecord& record) {
    std::vector<ActionKey> actions;
    for (const ReplacementEntry& entry : record.replacements) {
        actions.emplace_back("replace", entry.dropped, entry.target, entry.kept);
    }
    for (const CopyEntry& entry : record.copies) {
        actions.emplace_back("copy", entry.dropped, entry.to, "");
    }
    for (const UsedFileEntry& entry : record.usedFiles) {
        // Where the trash puts a file is known only once it is there.
        actions.emplace_back(actionText(entry.action), entry.from,
                             entry.action == UsedFileEntry::Action::trash ? "" : entry.to, "");
    }
    std::sort(actions.begin(), actions.end());
    return actions;
}

TEST_F(BatchRecordTest, RecordsEachReplacementWithWhereItsOriginalWent) {
    struct Case {
        const char* name;
        bool backup;
        bool zip;
    };
    for (const Case& c :
         {Case{"plain", false, false}, Case{"backup", true, false}, Case{"zip", true, true}}) {
        SCOPED_TRACE(c.name);
        // The clock stands still, so each round would ask for the same names. Without clearing the
        // search folder, the backup left by the second case would push the third to a numbered
        // folder, and without clearing the journal onlyRecord() would find several records.
        fs::remove_all(journal());
        fs::remove_all(tree.path("search"));
        workflow.preferences.backupOriginalFiles = c.backup;
        workflow.preferences.zipBackup = c.zip;
        tree.write("search/a/x.png", "old-a");
        tree.write("search/b/x.png", "old-b!");
        const std::string dropped = tree.write("drop/x.png", "new");
        runBatch({dropped});
        ASSERT_TRUE(failures.empty()) << failures.front();

        const BatchRecord record = onlyRecord();
        EXPECT_EQ(record.header.id, engine->recordId());
        EXPECT_EQ(record.header.workflowId, workflow.id);
        EXPECT_EQ(record.header.workflowName, "Test");
        EXPECT_EQ(record.header.started, testsupport::fixedNow());
        EXPECT_EQ(record.header.searchFolder, tree.path("search"));
        EXPECT_EQ(record.header.dropped, std::vector<std::string>{dropped});
        // The zip case expects the folder's path too, although the folder itself is gone once
        // zipped: the header and the kept paths name the place where the originals first went, and
        // record.zip names the archive.
        const std::string backupFolder =
            c.backup ? tree.path("search/Backup Files 20261216-140102") : "";
        EXPECT_EQ(record.header.backupFolder, backupFolder);
        EXPECT_EQ(record.zip, c.zip ? tree.path("search/Backup Files_20261216-140102.zip") : "");
        ASSERT_EQ(record.replacements.size(), 2u);
        for (const ReplacementEntry& entry : record.replacements) {
            SCOPED_TRACE(entry.target);
            const std::string relative = fs::relative(entry.target, tree.path("search")).string();
            EXPECT_EQ(entry.dropped, dropped);
            EXPECT_EQ(entry.kept, c.backup ? backupFolder + "/" + relative : "");
            EXPECT_EQ(entry.outcome, Outcome::done);
            // The two originals differ in length, \"old-a\" with 5 bytes and \"old-b!\" with 6, so
            // an entry that mixed up its matches would be caught.
            EXPECT_EQ(entry.before.size, relative == "a/x.png" ? 5 : 6);
            ASSERT_TRUE(entry.after);
            // Compares the recorded state with the file as it is now, so the state must have been
            // taken after the new content was in place.
            EXPECT_TRUE(corvella::sameState(*entry.after, *corvella::fu_fileFacts(entry.target)));
        }
        ASSERT_TRUE(record.totals);
        EXPECT_EQ(record.totals->replaced, 2);
        // The total counts the bytes of the files replaced, 5 + 6 = 11, not the two new copies of
        // 3 bytes each.
        EXPECT_EQ(record.totals->size, 11);
        EXPECT_EQ(record.totals->failures, 0);
        EXPECT_FALSE(record.interrupted);
    }
}

TEST_F(BatchRecordTest, RecordsWhatEachPolicyDidWithTheUsedFile) {
    struct Case {
        Policy policy;
        UsedFileEntry::Action action;
    };
    for (const Case& c : {Case{Policy::moveToThrash, UsedFileEntry::Action::trash},
                          Case{Policy::deleteFile, UsedFileEntry::Action::remove},
                          Case{Policy::putInSubfolder, UsedFileEntry::Action::subfolder}}) {
        SCOPED_TRACE(actionText(c.action));
        // Only the journal is cleared between rounds. The match and the dropped file are simply
        // written again, since the round before replaced the one and took the other away.
        fs::remove_all(journal());
        workflow.preferences.usedFilePolicy = c.policy;
        tree.write("search/a/x.png", "old");
        const std::string dropped = tree.write("drop/x.png", "new");
        runBatch({dropped});

        const BatchRecord record = onlyRecord();
        ASSERT_EQ(record.usedFiles.size(), 1u);
        const UsedFileEntry& used = record.usedFiles[0];
        EXPECT_EQ(used.action, c.action);
        EXPECT_EQ(used.from, dropped);
        EXPECT_EQ(used.outcome, Outcome::done);
        // A deleted file has no new place, so its entry must leave it empty. For the other two
        // policies the entry has to lead to a file that exists.
        if (c.action == UsedFileEntry::Action::remove) {
            EXPECT_EQ(used.to, "");
        } else {
            EXPECT_EQ(fs::path(used.to).filename(), "x.png");
            EXPECT_TRUE(fs::exists(used.to)) << used.to;
        }
        if (c.action == UsedFileEntry::Action::subfolder) {
            EXPECT_EQ(used.to, tree.path("drop/Replaced Files/16Dec26_140102/x.png"));
        }
    }
}

TEST_F(BatchRecordTest, RecordsDestinationCopiesAndFailuresAsTheyWereTold) {
    const std::string dest = tree.mkdir("dest");
    tree.write("dest/taken.png", "keep me");
    // Nothing in the search folder matches these names, so both files take the destination path:
    // fresh.png is copied, while taken.png meets a file that must not be overwritten.
    workflow.destFolderList = {{.destinationFolderUrl = corvella::url(dest)}};
    const std::string fresh = tree.write("drop/fresh.png", "new");
    const std::string taken = tree.write("drop/taken.png", "new");
    runBatch({fresh, taken});

    const BatchRecord record = onlyRecord();
    ASSERT_EQ(record.copies.size(), 2u);
    // Reading the copies by index relies on their being recorded in drop order, fresh.png before
    // taken.png.
    EXPECT_EQ(record.copies[0].to, tree.path("dest/fresh.png"));
    EXPECT_EQ(record.copies[0].outcome, Outcome::done);
    ASSERT_TRUE(record.copies[0].after);
    EXPECT_TRUE(corvella::sameState(*record.copies[0].after,
                                    *corvella::fu_fileFacts(tree.path("dest/fresh.png"))));
    EXPECT_EQ(record.copies[1].to, tree.path("dest/taken.png"));
    EXPECT_EQ(record.copies[1].outcome, Outcome::failed);
    // A recorded failure is split into what failed and why. Joined with a colon and a space, the
    // two parts must give exactly the line that was told during the batch.
    std::vector<std::string> recordedFailures;
    for (const FailureEntry& failure : record.failures) {
        recordedFailures.push_back(failure.what + ": " + failure.reason);
    }
    EXPECT_EQ(recordedFailures, failures);
    ASSERT_TRUE(record.totals);
    EXPECT_EQ(record.totals->failures, 1);
}

// A batch killed mid-way leaves the record of what it had done; the next batch to start marks it
// interrupted.
TEST_F(BatchRecordTest, ABatchKilledMidWayLeavesAnInterruptedRecordOfWhatItDid) {
    workflow.preferences.backupOriginalFiles = true;
    for (const char* folder : {"a", "b", "c", "d", "e", "f"}) {
        tree.write(std::string("search/") + folder + "/x.png", "old");
    }
    const std::string dropped = tree.write("drop/x.png", "new");
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        environment.afterReplacing = [](const std::string&) { raise(SIGKILL); };
        runBatch({dropped});
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));

    // Until a batch starts again, the killed batch's record is left where it was, read as
    // interrupted all the same: nobody holds it.
    const std::vector<BatchRecord> left = readBatchRecords(journal());
    ASSERT_EQ(left.size(), 1u);
    EXPECT_TRUE(left.front().interrupted);
    EXPECT_FALSE(left.front().running);
    EXPECT_FALSE(fs::is_empty(tree.path("journal/running")));
    tree.write("drop/y.png", "another");
    runBatch({tree.path("drop/y.png")});
    const std::vector<BatchRecord> records = readBatchRecords(journal());
    ASSERT_EQ(records.size(), 2u);
    const auto killed = std::find_if(records.begin(), records.end(), [&](const auto& record) {
        return record.header.id != engine->recordId();
    });
    EXPECT_EQ(killed->interrupted, testsupport::fixedNow());
    EXPECT_FALSE(killed->totals);
    // Each replacement a worker was making when the batch was killed was noted as intended
    // first: the disk tells whether it was made.
    ASSERT_FALSE(killed->replacements.empty());
    std::int64_t replaced = 0;
    for (const ReplacementEntry& entry : killed->replacements) {
        SCOPED_TRACE(entry.target);
        const bool done = entry.outcome == Outcome::done;
        replaced += done ? 1 : 0;
        EXPECT_TRUE(done || entry.outcome == Outcome::failed);
        EXPECT_EQ(tree.read(fs::relative(entry.target, tree.root()).string()),
                  done ? "new" : "old");
        if (done) {
            EXPECT_EQ(tree.read(fs::relative(entry.kept, tree.root()).string()), "old");
        }
    }
    // What it did is what its entries show.
    EXPECT_GE(replaced, 1);
    EXPECT_EQ(doneTotals(*killed).replaced, replaced);
    EXPECT_TRUE(fs::is_empty(tree.path("journal/running")));
}

// A record that fills its disk part way stops the changes it could no longer tell: every file
// replaced is in the record as done, every one the record does not tell of is as it was, and the
// batch says it could not keep its record.
TEST_F(BatchRecordTest, ARecordThatCannotBeWrittenTellsEveryChangeItMade) {
    const testsupport::SmallFileSystem small(tree.mkdir("journal"), 64 * 1024);
    if (!small.mounted()) {
        GTEST_SKIP() << testsupport::SmallFileSystem::kWhyNot;
    }
    small.fillUntil(8 * 1024);
    constexpr int kMatches = 200;
    for (int i = 0; i < kMatches; ++i) {
        tree.write("search/" + std::to_string(i) + "/x.png", "old");
    }
    runBatch({tree.write("drop/x.png", "new")});

    ASSERT_FALSE(failures.empty());
    EXPECT_NE(
        std::find_if(failures.begin(), failures.end(),
                     [](const std::string& line) {
                         return line.starts_with("Could not keep the whole record of this batch: ");
                     }),
        failures.end());
    const std::vector<BatchRecord> records = readBatchRecords(journal());
    ASSERT_EQ(records.size(), 1u);
    std::map<std::string, bool> recordedDone;
    for (const ReplacementEntry& entry : records[0].replacements) {
        recordedDone[entry.target] = entry.outcome == Outcome::done;
    }
    int replaced = 0;
    for (int i = 0; i < kMatches; ++i) {
        const std::string relative = "search/" + std::to_string(i) + "/x.png";
        SCOPED_TRACE(relative);
        const bool isNew = tree.read(relative) == "new";
        replaced += isNew ? 1 : 0;
        EXPECT_EQ(recordedDone[tree.path(relative)], isNew);
    }
    EXPECT_LT(replaced, kMatches);
    EXPECT_EQ(engine->totalCount(), replaced);
    EXPECT_EQ(doneTotals(records[0]).replaced, replaced);
}

// The plan is what the batch then does: a dry run changes nothing, and lists exactly the actions
// the real run records.
TEST_F(BatchRecordTest, APlanChangesNothingAndListsWhatTheRunThenDoes) {
    for (const Policy policy :
         {Policy::ignore, Policy::moveToThrash, Policy::deleteFile, Policy::putInSubfolder}) {
        SCOPED_TRACE(std::string(policy.rawValue()));
        for (const char* folder : {"search", "drop", "dest", "journal"}) {
            fs::remove_all(tree.path(folder));
        }
        failures.clear();
        workflow.preferences.backupOriginalFiles = true;
        workflow.preferences.usedFilePolicy = policy;
        const std::string dest = tree.mkdir("dest");
        tree.write("dest/taken.png", "keep me");
        workflow.destFolderList = {{.destinationFolderUrl = corvella::url(dest)}};
        tree.write("search/a/x.png", "old-a");
        tree.write("search/b/c/x.png", "old-bc");
        tree.write("search/a/y.png", "old-y");
        const std::string locked = tree.write("search/z.png", "read-only");
        fs::permissions(locked, fs::perms::owner_read);
        const std::vector<std::string> dropped = {
            tree.write("drop/x.png", "new x"), tree.write("drop/y.png", "new y"),
            tree.write("drop/fresh.png", "fresh"), tree.write("drop/taken.png", "taken"),
            tree.write("drop/z.png", "z")};

        const std::map<std::string, std::string> before = snapshot();
        KZBrevand preview("preview", workflow, dropped, environment);
        const BatchRecord plan = preview.plan({});
        EXPECT_EQ(snapshot(), before);
        EXPECT_TRUE(failures.empty());

        runBatch(dropped);
        const BatchRecord record = onlyRecord();
        EXPECT_EQ(actionsOf(plan), actionsOf(record));
        EXPECT_EQ(plan.usedFiles.size(), policy == Policy::ignore ? 0u : 3u);
        EXPECT_EQ(plan.failures.size(), 1u);
        EXPECT_EQ(record.failures.size(), 2u);  // the read-only match, and the copy not made
        EXPECT_EQ(plan.header.backupFolder, record.header.backupFolder);
        for (const ReplacementEntry& entry : plan.replacements) {
            EXPECT_EQ(entry.outcome, Outcome::planned);
        }
    }
}

// Carried out after its preview, a batch does what the preview showed: a match that changed
// meanwhile is left alone and told, and a file new since is not replaced.
TEST_F(BatchRecordTest, ARunAfterItsPreviewSkipsMatchesThatChangedSince) {
    tree.write("search/a/x.png", "old-a");
    tree.write("search/b/x.png", "old-b");
    const std::string dropped = tree.write("drop/x.png", "new");
    // The engine is made by hand because plan() and run() must be called on the same object, in
    // this order: the plan is what the run compares each match with.
    engine = std::make_unique<KZBrevand>("batch-1", workflow, std::vector{dropped}, environment);
    ASSERT_EQ(engine->plan({}).replacements.size(), 2u);

    tree.write("search/b/x.png", "edited since");
    tree.write("search/c/x.png", "new since");
    engine->run({});

    EXPECT_EQ(tree.read("search/a/x.png"), "new");
    EXPECT_EQ(tree.read("search/b/x.png"), "edited since");
    EXPECT_EQ(tree.read("search/c/x.png"), "new since");
    EXPECT_EQ(failures,
              std::vector<std::string>{"Could not replace " + tree.path("search/b/x.png") +
                                       ": it changed after the preview, so it was left as it is"});
    EXPECT_EQ(engine->totalCount(), 1);
}

// Given the matches a person chose, a batch backs up and replaces those alone; the others keep
// their bytes and have no backup, and the result, the record and history count them. A dropped
// file none of whose matches was chosen was not used, so the used-file policy leaves it.
TEST_F(BatchRecordTest, OnlyTheChosenMatchesAreBackedUpAndReplaced) {
    struct Case {
        const char* name;
        std::optional<std::vector<std::string>> chosen;  // inside the search folder; none: all
        std::vector<std::string> replaced;
        std::int64_t notChosen;
        std::string summary;
    };
    const std::vector<std::string> matches = {"a/x.png", "b/x.png", "c/x.png"};
    const std::vector<Case> cases = {
        {"every match", std::nullopt, matches, 0,
         "Replaced 3 files (9 bytes), deleted 1 dropped file"},
        {"two of three",
         std::vector<std::string>{"a/x.png", "c/x.png"},
         {"a/x.png", "c/x.png"},
         1,
         "Replaced 2 files (6 bytes), deleted 1 dropped file, 1 file not chosen"},
        {"none",
         std::vector<std::string>{},
         {},
         3,
         "Replaced 0 files (0 bytes), 3 files not chosen"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* folder : {"search", "drop", "journal"}) {
            fs::remove_all(tree.path(folder));
        }
        workflow.preferences.backupOriginalFiles = true;
        workflow.preferences.usedFilePolicy = Policy::deleteFile;
        for (const std::string& match : matches) {
            tree.write("search/" + match, "old");
        }
        const std::string dropped = tree.write("drop/x.png", "new");
        engine =
            std::make_unique<KZBrevand>("batch-1", workflow, std::vector{dropped}, environment);
        if (c.chosen) {
            engine->chosenMatches = ChosenMatches{};
            for (const std::string& match : *c.chosen) {
                engine->chosenMatches->insert(tree.path("search/" + match));
            }
        }
        engine->run({});

        const BatchRecord record = onlyRecord();
        for (const std::string& match : matches) {
            const bool replaced = std::ranges::find(c.replaced, match) != c.replaced.end();
            EXPECT_EQ(tree.read("search/" + match), replaced ? "new" : "old") << match;
            EXPECT_EQ(!record.header.backupFolder.empty() &&
                          fs::exists(record.header.backupFolder + "/" + match),
                      replaced)
                << match;
        }
        EXPECT_EQ(record.replacements.size(), c.replaced.size());
        EXPECT_EQ(record.header.notChosen, c.notChosen);
        EXPECT_EQ(engine->result().notChosen, c.notChosen);
        EXPECT_EQ(summaryOf(engine->result()), c.summary);
        EXPECT_EQ(resultOf(record).notChosen, c.notChosen);
        EXPECT_EQ(historyFields(record, {}).at(3).ends_with(", 3 files not chosen"),
                  c.notChosen == 3);
        EXPECT_EQ(tree.exists("drop/x.png"), c.replaced.empty());
        EXPECT_TRUE(failures.empty()) << failures.front();
        EXPECT_EQ(engine->totalCount(), static_cast<std::int64_t>(c.replaced.size()));
    }
}

// The tree may change between the choice and the batch: a chosen file gone meanwhile is a
// failure, told alike whether the batch planned again or carries out the plan the person saw,
// and the dropped file stays where it is.
TEST_F(BatchRecordTest, AChosenFileGoneSinceIsAFailure) {
    for (const bool planAgain : {true, false}) {
        SCOPED_TRACE(planAgain ? "planned again" : "the plan shown");
        // A search folder of its own: the listing of the other is still in the cache.
        const std::string search = planAgain ? "again" : "shown";
        workflow.searchFolder = tree.path(search);
        failures.clear();
        workflow.preferences.usedFilePolicy = Policy::deleteFile;
        for (const char* folder : {"a", "b", "c"}) {
            tree.write(search + "/" + folder + "/x.png", "old");
        }
        const std::string dropped = tree.write("drop/" + search + "/x.png", "new");
        engine =
            std::make_unique<KZBrevand>("batch-1", workflow, std::vector{dropped}, environment);
        if (!planAgain) {
            ASSERT_EQ(engine->plan({}).replacements.size(), 3u);
        }
        fs::remove(tree.path(search + "/b/x.png"));
        engine->chosenMatches =
            ChosenMatches{tree.path(search + "/a/x.png"), tree.path(search + "/b/x.png")};
        engine->run({});

        EXPECT_EQ(tree.read(search + "/a/x.png"), "new");
        EXPECT_EQ(tree.read(search + "/c/x.png"), "old");
        EXPECT_EQ(failures,
                  std::vector<std::string>{"Could not replace " + tree.path(search + "/b/x.png") +
                                           ": it is no longer there"});
        EXPECT_EQ(engine->result().notChosen, 1);
        EXPECT_TRUE(tree.exists("drop/" + search + "/x.png"));
    }
}

// Two dropped files of one name replace a chosen file one after the other, as without a choice,
// and a file left is counted once.
TEST_F(BatchRecordTest, DroppedFilesOfOneNameShareTheChoice) {
    workflow.preferences.backupOriginalFiles = true;
    tree.write("search/a/x.png", "original a");
    tree.write("search/b/x.png", "original b");
    engine = std::make_unique<KZBrevand>(
        "batch-1", workflow,
        std::vector{tree.write("drop/1/x.png", "first"), tree.write("drop/2/x.png", "second")},
        environment);
    engine->chosenMatches = ChosenMatches{tree.path("search/b/x.png")};
    engine->run({});

    EXPECT_EQ(tree.read("search/a/x.png"), "original a");
    EXPECT_EQ(tree.read("search/b/x.png"), "second");
    const BatchRecord record = onlyRecord();
    EXPECT_EQ(tree.read(fs::relative(record.header.backupFolder + "/b/x.png", tree.root())),
              "original b");
    EXPECT_EQ(record.header.notChosen, 1);
    EXPECT_EQ(engine->totalCount(), 2);
}

}  // namespace
