/*
 * Checks the tracker that turns repeated listings of files into reports of the new ones, each
 * given once the file has stopped changing. Every call of update takes a listing, the present time
 * and the settling time, and returns the paths that are ready. The tracker remembers what it saw
 * between calls, so the order of calls matters in each test. Times are plain numbers passed in, so
 * nothing here waits or depends on the clock.
 */
#include "corvella/new_file_tracker.h"

#include <gtest/gtest.h>

namespace {

using corvella::FileStamp;
using corvella::NewFileTracker;
using Paths = std::vector<std::string>;

// Times are in nanoseconds, and a file has to stay unchanged for three seconds.
constexpr std::int64_t second = 1'000'000'000;
constexpr std::int64_t settle = 3 * second;

// A file last written (and changed) at `time`.
FileStamp writtenAt(std::int64_t time, std::int64_t size = 1) {
    // The fields are modification time, status change time and size. Tests that need the two times
    // to differ build the stamp themselves.
    return FileStamp{time, time, size};
}

TEST(NewFileTracker, ReportsAFileOnceAfterItHasSettled) {
    NewFileTracker tracker;
    const NewFileTracker::Listing listing = {{"/w/a", writtenAt(100 * second)}};
    EXPECT_EQ(tracker.update(listing, 100 * second, settle), Paths{});
    EXPECT_EQ(tracker.update(listing, 102 * second, settle), Paths{});
    // Exactly the settling time is enough: 103 - 100 = 3 seconds, whereas 102 gave only 2.
    EXPECT_EQ(tracker.update(listing, 103 * second, settle), Paths{"/w/a"});
    EXPECT_EQ(tracker.update(listing, 104 * second, settle), Paths{});
    EXPECT_EQ(tracker.update(listing, 900 * second, settle), Paths{});
}

TEST(NewFileTracker, AnOldFileIsConfirmedOnALaterListingFirst) {
    NewFileTracker tracker;
    const NewFileTracker::Listing listing = {{"/w/old", writtenAt(1 * second)}};
    // The file is already 99 seconds old, but one listing cannot show that it is unchanged, so the
    // report waits for a second one with the same stamp.
    EXPECT_EQ(tracker.update(listing, 100 * second, settle), Paths{});
    EXPECT_EQ(tracker.update(listing, 101 * second, settle), Paths{"/w/old"});
}

TEST(NewFileTracker, AFileStillBeingWrittenWaits) {
    NewFileTracker tracker;
    EXPECT_EQ(tracker.update({{"/w/a", writtenAt(100 * second, 10)}}, 100 * second, settle),
              Paths{});
    EXPECT_EQ(tracker.update({{"/w/a", writtenAt(102 * second, 20)}}, 103 * second, settle),
              Paths{});
    // The size alone changing also restarts the wait.
    EXPECT_EQ(
        tracker.update({{"/w/a", FileStamp{102 * second, 102 * second, 30}}}, 105 * second, settle),
        Paths{});
    // By its times, still 102, the file would have been ready at 105. The wait runs from 105, when
    // the new size was seen, so 107 is too early and 108 is enough.
    EXPECT_EQ(
        tracker.update({{"/w/a", FileStamp{102 * second, 102 * second, 30}}}, 107 * second, settle),
        Paths{});
    EXPECT_EQ(
        tracker.update({{"/w/a", FileStamp{102 * second, 102 * second, 30}}}, 108 * second, settle),
        Paths{"/w/a"});
}

TEST(NewFileTracker, AFutureModificationTimeCountsFromWhenItWasSeen) {
    NewFileTracker tracker;
    const NewFileTracker::Listing listing = {{"/w/a", writtenAt(5000 * second)}};
    // Waiting for the stamp itself to age would hold the file back until 5003; counted from the
    // first sighting at 100 it is ready at 103.
    EXPECT_EQ(tracker.update(listing, 100 * second, settle), Paths{});
    EXPECT_EQ(tracker.update(listing, 102 * second, settle), Paths{});
    EXPECT_EQ(tracker.update(listing, 103 * second, settle), Paths{"/w/a"});
}

TEST(NewFileTracker, FilesAlreadyThereAtTheStartAreNeverNew) {
    NewFileTracker tracker;
    // The limit is inclusive, so the file changed at exactly 50 is passed over. The status change
    // time decides: /w/movedIn was modified at 10 but changed at 52, as happens when an older file
    // is moved in, and counts as new.
    tracker.ignoreChangedUpTo(50 * second);
    const NewFileTracker::Listing listing = {
        {"/w/before", writtenAt(40 * second)},
        {"/w/at", writtenAt(50 * second)},
        {"/w/after", writtenAt(51 * second)},
        {"/w/movedIn", FileStamp{10 * second, 52 * second, 1}}};
    EXPECT_EQ(tracker.update(listing, 60 * second, settle), Paths{});
    EXPECT_EQ(tracker.update(listing, 61 * second, settle), (Paths{"/w/after", "/w/movedIn"}));
    EXPECT_EQ(tracker.update(listing, 62 * second, settle), Paths{});
}

TEST(NewFileTracker, IgnoringKeepsWhatIsKnown) {
    NewFileTracker tracker;
    const NewFileTracker::Listing listing = {{"/w/a", writtenAt(10 * second)}};
    EXPECT_EQ(tracker.update(listing, 10 * second, settle), Paths{});
    // The file was changed at 10, before this limit, but it is already being followed, so it must
    // still be reported.
    tracker.ignoreChangedUpTo(11 * second);
    EXPECT_EQ(tracker.update(listing, 14 * second, settle), Paths{"/w/a"});
}

TEST(NewFileTracker, AFileRemovedAndAddedAgainIsNewAgain) {
    NewFileTracker tracker;
    const NewFileTracker::Listing listing = {{"/w/a", writtenAt(1 * second)}};
    tracker.update(listing, 10 * second, settle);
    EXPECT_EQ(tracker.update(listing, 11 * second, settle), Paths{"/w/a"});
    // A listing without the file makes the tracker forget it. Otherwise the same stamp at 13 and
    // 14 would look like the version already reported.
    EXPECT_EQ(tracker.update({}, 12 * second, settle), Paths{});
    EXPECT_EQ(tracker.update(listing, 13 * second, settle), Paths{});
    EXPECT_EQ(tracker.update(listing, 14 * second, settle), Paths{"/w/a"});
}

TEST(NewFileTracker, ResetForgetsEverything) {
    NewFileTracker tracker;
    const NewFileTracker::Listing listing = {{"/w/a", writtenAt(1 * second)}};
    tracker.update(listing, 10 * second, settle);
    EXPECT_EQ(tracker.update(listing, 11 * second, settle), Paths{"/w/a"});
    tracker.reset();
    // After the reset the file counts as seen for the first time, so it again needs a second
    // listing before it is reported.
    EXPECT_EQ(tracker.update(listing, 12 * second, settle), Paths{});
    EXPECT_EQ(tracker.update(listing, 13 * second, settle), Paths{"/w/a"});
}

// A file reported (or passed over as already there) and then changed: new again once the change
// has settled, when its size or modification time changed; a change of its status alone (its
// permissions, its link count) is no new version.
TEST(NewFileTracker, AChangedFileIsNewAgainWhenItsContentsMayHaveChanged) {
    struct Case {
        const char* what;
        bool ignoredAtStart;
        FileStamp changedTo;
        bool newAgain;
    };
    const FileStamp before = writtenAt(1 * second, 10);
    const std::vector<Case> cases = {
        {"saved again, another size", false, writtenAt(20 * second, 11), true},
        {"saved again, the same size", false, writtenAt(20 * second, 10), true},
        {"its size alone changed", false, FileStamp{1 * second, 20 * second, 11}, true},
        {"its permissions changed", false, FileStamp{1 * second, 20 * second, 10}, false},
        {"there at the start, saved again", true, writtenAt(20 * second, 12), true},
        {"there at the start, permissions changed", true, FileStamp{1 * second, 20 * second, 10},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NewFileTracker tracker;
        // The limit of 5 lies after the file's time of 1, so the file is known but never reported
        // in its first version.
        if (c.ignoredAtStart) {
            tracker.ignoreChangedUpTo(5 * second);
        }
        tracker.update({{"/w/a", before}}, 10 * second, settle);
        EXPECT_EQ(tracker.update({{"/w/a", before}}, 11 * second, settle),
                  c.ignoredAtStart ? Paths{} : Paths{"/w/a"});

        const NewFileTracker::Listing changed = {{"/w/a", c.changedTo}};
        EXPECT_EQ(tracker.update(changed, 20 * second, settle), Paths{});
        EXPECT_EQ(tracker.update(changed, 22 * second, settle), Paths{});
        // In each case the change is stamped and first seen at 20, so 22 is too early and 23 is
        // the first moment a report may come. The listing at 30 then catches a repeated report, or
        // a late one after a mere change of permissions.
        EXPECT_EQ(tracker.update(changed, 23 * second, settle),
                  c.newAgain ? Paths{"/w/a"} : Paths{});
        EXPECT_EQ(tracker.update(changed, 30 * second, settle), Paths{});
    }
}

TEST(NewFileTracker, ANewVersionStillBeingWrittenWaitsUntilItHasSettled) {
    NewFileTracker tracker;
    tracker.update({{"/w/a", writtenAt(1 * second, 10)}}, 10 * second, settle);
    EXPECT_EQ(tracker.update({{"/w/a", writtenAt(1 * second, 10)}}, 11 * second, settle),
              Paths{"/w/a"});
    // Each write restarts the wait. Counted from the first write at 20, the file would be reported
    // at 24, in the middle of writing; counted from the last one at 24, it is ready at 27.
    EXPECT_EQ(tracker.update({{"/w/a", writtenAt(20 * second, 5)}}, 20 * second, settle), Paths{});
    EXPECT_EQ(tracker.update({{"/w/a", writtenAt(22 * second, 15)}}, 22 * second, settle), Paths{});
    EXPECT_EQ(tracker.update({{"/w/a", writtenAt(24 * second, 25)}}, 24 * second, settle), Paths{});
    EXPECT_EQ(tracker.update({{"/w/a", writtenAt(24 * second, 25)}}, 26 * second, settle), Paths{});
    EXPECT_EQ(tracker.update({{"/w/a", writtenAt(24 * second, 25)}}, 27 * second, settle),
              Paths{"/w/a"});
}

}  // namespace
