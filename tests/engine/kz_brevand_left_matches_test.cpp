// Batches of workflows that leave identical files, or files newer than the dropped one, as they
// are.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "corvella/file_facts.h"
#include "corvella/unique_fd.h"
#include "engine/batch_history.h"
#include "engine/batch_result.h"
#include "engine/batch_test.h"
#include "engine/kz_brevand.h"
#include "support/without_file_powers.h"

namespace {

using Policy = BRVWorkflow::UsedFilePolicy;

// One second of file time, in nanoseconds.
constexpr std::int64_t kSecond = 1'000'000'000;

// Sets the modification time of `path` to `ns` nanoseconds since the epoch.
void setModified(const std::string& path, std::int64_t ns) {
    const timespec times[2] = {{.tv_sec = 0, .tv_nsec = UTIME_OMIT},
                               {.tv_sec = ns / kSecond, .tv_nsec = ns % kSecond}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
}

corvella::FileFacts factsOf(const std::string& path) {
    return corvella::fu_fileFacts(path).value_or(corvella::FileFacts{});
}

class LeftMatchesTest : public JournalBatchTest {
  protected:
    LeftMatchesTest() { workflow.preferences.backupOriginalFiles = true; }

    // Removes the last batch's backup folder, so that the next batch starts from the same tree.
    void removeBackup() const {
        std::error_code ignored;
        std::filesystem::remove_all(engine->backupPath(), ignored);
    }

    // Whether the match at `relative` was written over (it is another file now).
    bool written(const std::string& relative, const corvella::FileFacts& before) const {
        return factsOf(tree.path(relative)).identity != before.identity;
    }
};

// With "Leave Identical Files", a match holding the dropped file's bytes is neither written nor
// backed up; any difference, in the last byte of several blocks too, or in the size, is replaced.
// Without it, the identical match is replaced as ever.
TEST_F(LeftMatchesTest, IdenticalMatchesAreLeftAsTheyAre) {
    const std::string block(3 * 1024 * 1024 + 17, 'b');
    struct Case {
        const char* name;
        std::string match;
        std::string dropped;
        bool upToDate;
    };
    const std::vector<Case> cases = {
        {"identical", "same bytes", "same bytes", true},
        {"last byte differs", "same bytes", "same bytez", false},
        {"size differs", "same bytes", "same bytes!", false},
        {"both empty", "", "", true},
        {"identical over several blocks", block, block, true},
        {"last byte of several blocks differs", block, block.substr(0, block.size() - 1) + "c",
         false},
    };
    for (const bool skipIdentical : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (skipIdentical ? ", left" : ", replaced"));
            workflow.preferences.skipIdentical = skipIdentical;
            const std::string match = tree.write("search/a/x.png", c.match);
            const corvella::FileFacts before = factsOf(match);
            runBatch({tree.write("drop/x.png", c.dropped)});
            const bool left = skipIdentical && c.upToDate;
            EXPECT_EQ(written("search/a/x.png", before), !left);
            EXPECT_EQ(tree.read("search/a/x.png"), c.dropped);
            EXPECT_EQ(engine->result().upToDate, left ? 1 : 0);
            EXPECT_EQ(engine->totalCount(), left ? 0 : 1);
            EXPECT_EQ(engine->filesToZip().size(), left ? 0u : 1u);
            EXPECT_TRUE(failures.empty()) << failures.front();
            // A backup folder that kept nothing is gone.
            EXPECT_EQ(searchEntriesStartingWith("Backup Files ").size(), left ? 0u : 1u);
            removeBackup();
        }
    }
}

// A hard link of the dropped file is the same file: found up to date without reading (here
// neither can be read), where without the choice it is passed over as the dropped file itself.
// A copy that cannot be read is replaced as without the choice.
TEST_F(LeftMatchesTest, AHardLinkIsUpToDateUnreadAndAnUnreadableCopyIsReplaced) {
    workflow.preferences.backupOriginalFiles = false;
    workflow.preferences.replaceReadOnlyFiles = true;
    workflow.preferences.skipIdentical = true;
    const std::string linked = tree.write("drop/linked.png", "linked");
    tree.mkdir("search/a");
    ASSERT_EQ(link(linked.c_str(), tree.path("search/a/linked.png").c_str()), 0);
    ASSERT_EQ(chmod(linked.c_str(), 0), 0);
    const std::string locked = tree.write("search/b/locked.png", "locked");
    const corvella::FileFacts lockedBefore = factsOf(locked);
    ASSERT_EQ(chmod(locked.c_str(), 0), 0);
    const std::string droppedLocked = tree.write("drop/locked.png", "locked");
    const testsupport::WithoutFilePowers withoutPowers;
    if (corvella::UniqueFd(open(locked.c_str(), O_RDONLY | O_CLOEXEC)).valid()) {
        GTEST_SKIP() << "files of mode 000 can be read here (root that keeps its file powers)";
    }

    runBatch({linked, droppedLocked});
    EXPECT_EQ(engine->result().upToDate, 1);
    EXPECT_EQ(engine->totalCount(), 1);
    EXPECT_TRUE(failures.empty()) << failures.front();
    EXPECT_EQ(factsOf(tree.path("search/a/linked.png")).identity, factsOf(linked).identity);
    ASSERT_EQ(chmod(tree.path("search/b/locked.png").c_str(), 0600), 0);
    EXPECT_EQ(tree.read("search/b/locked.png"), "locked");
    EXPECT_TRUE(written("search/b/locked.png", lockedBefore));

    workflow.preferences.skipIdentical = false;
    runBatch({linked});
    EXPECT_EQ(engine->result().upToDate, 0);
    EXPECT_EQ(engine->f(), 0);
    ASSERT_EQ(chmod(linked.c_str(), 0600), 0);
}

// With "Only Replace Older Files", a match is replaced only when its modification time is older
// than the dropped file's, to the nanosecond; equal times count as not older.
TEST_F(LeftMatchesTest, OnlyOlderMatchesAreReplaced) {
    constexpr std::int64_t kDropped = 1'700'000'000 * kSecond + 500;
    struct Case {
        const char* name;
        std::int64_t matchTime;
        bool replaced;
    };
    const std::vector<Case> cases = {
        {"older by a second", kDropped - kSecond, true},
        {"older by a nanosecond", kDropped - 1, true},
        {"equal", kDropped, false},
        {"newer by a nanosecond", kDropped + 1, false},
        {"newer by a day", kDropped + 86'400 * kSecond, false},
    };
    workflow.preferences.onlyOlder = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string match = tree.write("search/a/x.png", "old");
        setModified(match, c.matchTime);
        const std::string dropped = tree.write("drop/x.png", "new");
        setModified(dropped, kDropped);
        runBatch({dropped});
        EXPECT_EQ(tree.read("search/a/x.png"), c.replaced ? "new" : "old");
        EXPECT_EQ(engine->result().newer, c.replaced ? 0 : 1);
        EXPECT_EQ(engine->totalCount(), c.replaced ? 1 : 0);
        EXPECT_EQ(engine->filesToZip().size(), c.replaced ? 1u : 0u);
        removeBackup();
    }
}

// A batch that leaves every match alone succeeds having replaced nothing: its result, record and
// history say what it left, nothing is counted or can be undone, and the used-file policy takes
// the dropped file whose bytes are in the tree already, but never one that was only older than
// what the tree holds.
TEST_F(LeftMatchesTest, ABatchThatLeavesEverythingReplacesNothing) {
    workflow.preferences.skipIdentical = true;
    workflow.preferences.onlyOlder = true;
    workflow.preferences.usedFilePolicy = Policy::deleteFile;
    workflow.destFolderList = {{.destinationFolderUrl = corvella::url(tree.mkdir("dest"))}};
    tree.write("search/a/x.png", "same");
    tree.write("search/b/x.png", "same");
    setModified(tree.write("search/a/y.png", "newer"), 2'000'000'000 * kSecond);
    const std::string x = tree.write("drop/x.png", "same");
    const std::string y = tree.write("drop/y.png", "older");
    setModified(y, 1'000'000'000 * kSecond);
    const auto delegate = runBatch({x, y});

    EXPECT_TRUE(failures.empty()) << failures.front();
    const BatchResult result = engine->result();
    EXPECT_EQ(summaryOf(result),
              "Replaced 0 files (0 bytes), deleted 1 dropped file, 2 already up "
              "to date, 1 newer, left");
    EXPECT_FALSE(result.leftSomethingToTakeBack());
    EXPECT_EQ(resultOf(recordOfLastBatch()), result);
    EXPECT_EQ(historyFields(recordOfLastBatch(), {}).at(3),
              "replaced 0 files (0 bytes), 2 already up to date, 1 newer, left");
    EXPECT_EQ(historyFields(recordOfLastBatch(), {}).at(5), "backup: none");
    EXPECT_EQ(historyFields(recordOfLastBatch(), {}).at(6),
              "undo: not possible: it left nothing to take back");
    EXPECT_EQ(engine->totalCount(), 0);
    EXPECT_EQ(engine->totalSize(), 0);
    EXPECT_EQ(delegate->outline().back(), "totals batch-1|0|0");
    EXPECT_FALSE(tree.exists("drop/x.png"));
    EXPECT_EQ(tree.read("drop/y.png"), "older");
    EXPECT_TRUE(testsupport::namesIn(tree.path("dest")).empty());
    EXPECT_TRUE(searchEntriesStartingWith("Backup Files ").empty());
}

// Dropped files of one name end as if replaced one after the other: a match the first one
// replaces is replaced again by the second even when it held the second's bytes before, and by
// time it is judged against the first one's.
TEST_F(LeftMatchesTest, LaterFilesOfOneNameAreJudgedByTheCopyBeforeThem) {
    struct Case {
        const char* name;
        bool skipIdentical;
        bool onlyOlder;
        std::int64_t secondTime;  // the first is at 20 s, the match at 10 s
        std::string ends;
        std::int64_t newer;
    };
    const std::vector<Case> cases = {
        {"identical to the second", true, false, 30, "second", 0},
        {"second newer than the first", false, true, 30, "second", 0},
        {"second older than the first", false, true, 15, "first", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        workflow.preferences.skipIdentical = c.skipIdentical;
        workflow.preferences.onlyOlder = c.onlyOlder;
        setModified(tree.write("search/a/x.png", "second"), 10 * kSecond);
        const std::string first = tree.write("drop/1/x.png", "first");
        setModified(first, 20 * kSecond);
        const std::string second = tree.write("drop/2/x.png", "second");
        setModified(second, c.secondTime * kSecond);
        runBatch({first, second});
        EXPECT_EQ(tree.read("search/a/x.png"), c.ends);
        EXPECT_EQ(engine->result().newer, c.newer);
        EXPECT_TRUE(failures.empty()) << failures.front();
        removeBackup();
    }
}

// A person chooses before the batch plans again (replace --interactive): a file that the
// workflow leaves as it is counts once, as left, chosen or not, no failure, and a chosen file gone
// since keeps the dropped file of its name where it is, that name written in any case while case is
// ignored.
TEST_F(LeftMatchesTest, AChosenFileIsJudgedAgainWhenTheBatchPlans) {
    struct Case {
        const char* name;
        bool skipIdentical;
        bool onlyOlder;
        bool ignoreNameCase;
        const char* dropped;
        // What happens to the chosen search/b/x.png between the choice and the batch.
        enum class Change { madeIdentical, madeNewer, removed } change;
        std::vector<std::string> failures;  // after "Could not replace <b>: "
        std::int64_t upToDate;
        std::int64_t newer;
        bool droppedStays;
        // Whether search/b/x.png is among the chosen (a file up to date is offered no choice).
        bool bChosen = true;
    };
    using Change = Case::Change;
    const std::vector<Case> cases = {
        {"now up to date", true, false, false, "x.png", Change::madeIdentical, {}, 1, 0, false},
        {"up to date, not offered",
         true,
         false,
         false,
         "x.png",
         Change::madeIdentical,
         {},
         1,
         0,
         false,
         false},
        {"now newer", false, true, false, "x.png", Change::madeNewer, {}, 0, 1, false},
        {"gone, named in another case",
         false,
         false,
         true,
         "X.PNG",
         Change::removed,
         {"it is no longer there"},
         0,
         0,
         true},
    };
    workflow.preferences.usedFilePolicy = Policy::deleteFile;
    for (std::size_t index = 0; index < cases.size(); ++index) {
        const Case& c = cases[index];
        SCOPED_TRACE(c.name);
        failures.clear();
        workflow.preferences.skipIdentical = c.skipIdentical;
        workflow.preferences.onlyOlder = c.onlyOlder;
        workflow.preferences.ignoreNameCase = c.ignoreNameCase;
        // A search folder of its own: the listing of another case is still in the cache.
        const std::string search = "search" + std::to_string(index);
        workflow.searchFolder = tree.path(search);
        setModified(tree.write(search + "/a/x.png", "old"), 10 * kSecond);
        const std::string chosen = tree.write(search + "/b/x.png", "old");
        setModified(chosen, 10 * kSecond);
        const std::string dropped =
            tree.write("drop/" + std::to_string(index) + "/" + c.dropped, "new");
        setModified(dropped, 20 * kSecond);
        switch (c.change) {
            case Change::madeIdentical:
                tree.write(search + "/b/x.png", "new");
                break;
            case Change::madeNewer:
                setModified(chosen, 30 * kSecond);
                break;
            case Change::removed:
                std::filesystem::remove(chosen);
                break;
        }
        engine = std::make_unique<KZBrevand>("batch-" + std::to_string(index), workflow,
                                             std::vector{dropped}, environment);
        engine->chosenMatches = ChosenMatches{tree.path(search + "/a/x.png")};
        if (c.bChosen) {
            engine->chosenMatches->insert(chosen);
        }
        engine->run({});

        std::vector<std::string> expected;
        for (const std::string& reason : c.failures) {
            expected.push_back("Could not replace " + chosen + ": " + reason);
        }
        EXPECT_EQ(failures, expected);
        EXPECT_EQ(tree.read(search + "/a/x.png"), "new");
        EXPECT_EQ(engine->result().upToDate, c.upToDate);
        EXPECT_EQ(engine->result().newer, c.newer);
        EXPECT_EQ(engine->result().notChosen, 0);
        EXPECT_EQ(std::filesystem::exists(dropped), c.droppedStays);
        removeBackup();
    }
}

}  // namespace
