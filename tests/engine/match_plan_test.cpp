/*
 * Builds small folder trees on disk and checks which listed files `findMatches` would have each
 * dropped file replace, which it refuses and in what words. The fixture's `find` opens and lists
 * "s" afresh on each call, so a test must finish writing its files before calling it. The last
 * test needs no disk: it hands made-up file facts straight to `refusalToReplace`.
 */
#include "engine/match_plan.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "corvella/fu_list.h"
#include "support/temp_tree.h"

namespace {

using testsupport::TempTree;

// A search folder "s" and a folder "d" of dropped files in a real tree.
class MatchPlanTest : public ::testing::Test {
  protected:
    // The matches of `dropped` in the tree as it is now.
    std::vector<DroppedFileMatches> find(const std::vector<std::string>& dropped,
                                         ReadOnlyFiles readOnlyFiles = ReadOnlyFiles::leftAlone) {
        // The search gets a pointer into this member, or null when "s" cannot be opened. A second
        // call in the same test replaces the folder that the first call's pointer referred to.
        root = corvella::FolderBeneath::open(tree.path("s"));
        corvella::FUList::Listing listing = corvella::FUList::getFiles(tree.path("s"), {});
        return findMatches(
            {.listing = std::make_shared<const corvella::FileList>(std::move(listing.files)),
             .searchFolder = tree.path("s"),
             .searchRoot = root ? &*root : nullptr,
             .backupFolderName = "Backup Files",
             .readOnlyFiles = readOnlyFiles},
            dropped);
    }

    // Keeps the order of the matches, so comparing the result with a list checks their order as
    // well as their presence.
    static std::vector<std::string> relativesOf(const DroppedFileMatches& found) {
        std::vector<std::string> relatives;
        for (const FoundMatch& match : found.matches) {
            relatives.push_back(match.relative);
        }
        return relatives;
    }

    // Declared before `root`, so the open folder is destroyed first and the tree after it.
    TempTree tree;
    std::optional<corvella::FolderBeneath> root;
};

TEST_F(MatchPlanTest, LinksTheDroppedFileItselfAndOldBackupCopiesAreNeverMatched) {
    const std::string dropped = tree.write("d/x.png", "new");
    tree.write("s/a/x.png", "old");
    tree.write("s/x.png", "old");
    // This folder's name is the `backupFolderName` given in `find` followed by a stamp, which is
    // enough for the copy inside to be passed over.
    tree.write("s/Backup Files 20251201-101010/x.png", "kept");
    tree.mkdir("s/link");
    // Asserted, because without the link in place the test would pass while proving nothing about
    // links.
    ASSERT_EQ(symlink(tree.path("s/a/x.png").c_str(), tree.path("s/link/x.png").c_str()), 0);
    tree.mkdir("s/same");
    // A hard link makes this the dropped file itself under a second path, so replacing it would
    // put a file onto itself.
    ASSERT_EQ(link(dropped.c_str(), tree.path("s/same/x.png").c_str()), 0);

    const std::vector<DroppedFileMatches> found = find({dropped});

    ASSERT_EQ(found.size(), 1U);
    ASSERT_TRUE(found[0].facts);
    // Five files under "s" are named x.png, and two remain: the backup copy, the symbolic link and
    // the hard link drop out.
    EXPECT_EQ(relativesOf(found[0]), (std::vector<std::string>{"a/x.png", "x.png"}));
    EXPECT_EQ(found[0].matches[0].path, tree.path("s/a/x.png"));
    // The three left out are passed over silently; they count neither as refusals nor as refused
    // matches.
    EXPECT_TRUE(found[0].refusals.empty());
    EXPECT_EQ(found[0].refusedMatches, 0);
}

TEST_F(MatchPlanTest, AReadOnlyMatchIsRefusedUnlessTheWorkflowReplacesSuchFiles) {
    const std::string dropped = tree.write("d/x.png", "new");
    const std::string readOnly = tree.write("s/r/x.png", "old");
    // Mode 0444 takes away the owner's write permission, while the file stays readable.
    ASSERT_EQ(chmod(readOnly.c_str(), 0444), 0);

    const std::vector<DroppedFileMatches> leftAlone = find({dropped});
    ASSERT_EQ(leftAlone.size(), 1U);
    EXPECT_TRUE(leftAlone[0].matches.empty());
    EXPECT_EQ(leftAlone[0].refusedMatches, 1);
    EXPECT_EQ(leftAlone[0].refusals,
              (std::vector<FailureEntry>{
                  {"Could not replace " + readOnly,
                   "it is read-only (the workflow's \"Replace Read-Only Files\" is off)"}}));

    // The file is still read-only here; the changed setting alone turns the refusal into a match.
    const std::vector<DroppedFileMatches> replaced = find({dropped}, ReadOnlyFiles::replaced);
    EXPECT_EQ(relativesOf(replaced[0]), (std::vector<std::string>{"r/x.png"}));
    EXPECT_TRUE(replaced[0].refusals.empty());
}

TEST_F(MatchPlanTest, EachDroppedFileHasItsEntryInDropOrder) {
    const std::string x = tree.write("d/x.png", "new");
    const std::string y = tree.write("d/y.png", "new");
    const std::string otherX = tree.write("d/more/x.png", "newer");
    const std::string gone = tree.path("d/gone.png");
    tree.write("s/x.png", "old");
    // A namesake of the missing dropped file, so its empty matches below come from the failed look
    // and not from a lack of candidates.
    tree.write("s/gone.png", "old");

    const std::vector<DroppedFileMatches> found = find({x, gone, y, otherX});

    ASSERT_EQ(found.size(), 4U);
    EXPECT_EQ(relativesOf(found[0]), (std::vector<std::string>{"x.png"}));
    EXPECT_FALSE(found[0].repeatsEarlierName);
    // A dropped file that cannot be looked at matches nothing, and says why.
    EXPECT_FALSE(found[1].facts);
    EXPECT_TRUE(found[1].matches.empty());
    EXPECT_EQ(found[1].refusals,
              (std::vector<FailureEntry>{{"Could not read the dropped file " + gone,
                                          "cannot look at it: No such file or directory"}}));
    // Finding no namesake is no failure: y.png has neither matches nor refusals, unlike gone.png.
    EXPECT_TRUE(found[2].matches.empty());
    EXPECT_TRUE(found[2].refusals.empty());
    // The name alone decides, so x.png from another folder gets the same match as the first. The
    // later entry carries the repeat flag, and the first stays unflagged.
    EXPECT_EQ(relativesOf(found[3]), (std::vector<std::string>{"x.png"}));
    EXPECT_TRUE(found[3].repeatsEarlierName);
}

TEST(RefusalToReplace, TellsWhyAMatchStays) {
    corvella::FileFacts writable{};
    writable.ownerCanWrite = true;
    corvella::FileFacts readOnly = writable;
    readOnly.ownerCanWrite = false;
    // Still writable by its owner, so its refusal can come only from being a link.
    corvella::FileFacts link = writable;
    link.isAlias = true;
    struct Case {
        std::optional<corvella::FileFacts> facts;
        ReadOnlyFiles readOnlyFiles;
        // Empty when the match may be replaced.
        std::optional<std::string> refusal;
    };
    // The first two cases use the most permissive setting, to show that it lifts only the
    // read-only refusal.
    const std::vector<Case> cases = {
        {std::nullopt, ReadOnlyFiles::replaced, "it is no longer there"},
        {link, ReadOnlyFiles::replaced, "it is a symbolic link now, which is never replaced"},
        {readOnly, ReadOnlyFiles::leftAlone,
         "it is read-only (the workflow's \"Replace Read-Only Files\" is off)"},
        {readOnly, ReadOnlyFiles::replaced, std::nullopt},
        {writable, ReadOnlyFiles::leftAlone, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(refusalToReplace(c.facts, c.readOnlyFiles), c.refusal)
            << c.refusal.value_or("(none)");
    }
}

}  // namespace
