/*
 * Checks which dropped files a batch plans to use up, given how each one was used and how its
 * copies stand. Each test hands the planning settings, the dropped files and the copies to
 * plannedUsedFileActions and looks only at the entries that come back, so nothing is removed or
 * moved. The fixed clock makes the stamped destination predictable. One case needs a real file in
 * a temporary tree; the other paths are made up.
 */
#include "engine/used_files.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/fixed_clock.h"
#include "support/temp_tree.h"

namespace {

using Policy = BRVWorkflow::UsedFilePolicy;

// Keeps the order and any duplicates, so one comparison of vectors shows which files are used up,
// in what order and how often.
std::vector<std::string> fromOf(const std::vector<UsedFileEntry>& actions) {
    std::vector<std::string> from;
    for (const UsedFileEntry& action : actions) {
        from.push_back(action.from);
    }
    return from;
}

TEST(PlannedUsedFileActions, OnlyFilesUsedWholeAndOutsideTheSearchFolderAreUsedUp) {
    // Whether a file lies in the search folder is asked of the disk.
    testsupport::TempTree tree;
    const std::string inside = tree.write("s/a/x.png");
    // Shared by all the cases, which therefore differ only in their dropped files and copies.
    const UsedFilePlanning planning{.policy = Policy::deleteFile,
                                    .subfolder = "Replaced Files",
                                    .clock = testsupport::fixedNow,
                                    .searchFolder = tree.path("s")};
    // An empty usedUp means that the dropped files stay where they are.
    struct Case {
        const char* name;
        std::vector<DroppedFileUse> dropped;
        std::vector<CopyEntry> copies;
        std::vector<std::string> usedUp;
    };
    // One failed copy is enough to keep y.png, even though its other copy has not failed. A file
    // dropped twice yields a single entry, so it is not removed a second time. In the last case
    // b.png comes before a.png, which shows that the result follows the drop order and is not
    // sorted by name.
    const std::vector<Case> cases = {
        {"a file that replaces", {{.path = "/d/x.png", .replaces = true}}, {}, {"/d/x.png"}},
        {"a file used for nothing", {{.path = "/d/x.png"}}, {}, {}},
        {"a file copied",
         {{.path = "/d/y.png"}},
         {{.dropped = "/d/y.png", .to = "/o/y.png"}},
         {"/d/y.png"}},
        {"a file of which one copy will fail",
         {{.path = "/d/y.png"}},
         {{.dropped = "/d/y.png", .to = "/o/y.png"},
          {.dropped = "/d/y.png", .to = "/p/y.png", .outcome = Outcome::failed}},
         {}},
        {"a file something of which is left undone",
         {{.path = "/d/x.png", .replaces = true, .incomplete = true}},
         {},
         {}},
        {"a file dropped twice",
         {{.path = "/d/x.png", .replaces = true}, {.path = "/d/x.png", .replaces = true}},
         {},
         {"/d/x.png"}},
        {"a file inside the search folder", {{.path = inside, .replaces = true}}, {}, {}},
        {"drop order kept",
         {{.path = "/d/b.png", .replaces = true}, {.path = "/d/a.png"}},
         {{.dropped = "/d/a.png", .to = "/o/a.png"}},
         {"/d/b.png", "/d/a.png"}},
    };
    for (const Case& c : cases) {
        const std::vector<UsedFileEntry> actions =
            plannedUsedFileActions(planning, c.dropped, c.copies);
        EXPECT_EQ(fromOf(actions), c.usedUp) << c.name;
        for (const UsedFileEntry& action : actions) {
            EXPECT_EQ(action.action, UsedFileEntry::Action::remove) << c.name;
            // An entry only announces the action, so it must not yet claim to be done.
            EXPECT_EQ(action.outcome, Outcome::planned) << c.name;
        }
    }
}

// The same dropped file gives an entry under deleteFile in the table above, so the empty result
// here comes from the policy.
TEST(PlannedUsedFileActions, IgnoreUsesNothingUp) {
    EXPECT_TRUE(plannedUsedFileActions({.policy = Policy::ignore,
                                        .subfolder = "Replaced Files",
                                        .clock = testsupport::fixedNow,
                                        .searchFolder = "/s"},
                                       {{.path = "/d/x.png", .replaces = true}}, {})
                    .empty());
}

TEST(PlannedUsedFileActions, TheSubfolderIsStampedWithTheBatchsClock) {
    const std::vector<UsedFileEntry> actions =
        plannedUsedFileActions({.policy = Policy::putInSubfolder,
                                .subfolder = "Replaced Files",
                                .clock = testsupport::fixedNow,
                                .searchFolder = "/s"},
                               {{.path = "/d/x.png", .replaces = true}}, {});
    // Stops the test before actions[0] is read from an empty vector.
    ASSERT_EQ(actions.size(), 1U);
    // The clock's 2026-12-16 14:01:02 becomes 16Dec26_140102. The subfolder lies beside the
    // dropped file in /d, not in the search folder /s, and the file keeps its name.
    EXPECT_EQ(actions[0].to, "/d/Replaced Files/16Dec26_140102/x.png");
}

}  // namespace
