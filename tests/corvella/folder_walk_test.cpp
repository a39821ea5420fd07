#include "corvella/internal/folder_walk.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/deep_tree.h"
#include "support/open_descriptor_limit.h"
#include "support/temp_tree.h"

namespace corvella::internal {
namespace {

namespace fs = std::filesystem;
using testsupport::TempTree;

// Paths of a listing made relative to the tree's root.
std::vector<std::string> relative(const TempTree& tree, const std::vector<std::string>& paths) {
    std::vector<std::string> result;
    for (const std::string& path : paths) {
        result.push_back(path.substr(tree.path().size() + 1));
    }
    return result;
}

// Far more levels than descriptors: a walk that kept one per level would lose the deeper ones.
TEST(FolderWalkDepth, ListsEveryFileOfA2000LevelTreeUnderALowDescriptorLimit) {
    TempTree tree;
    const std::vector<std::string> files =
        testsupport::makeNestedFolders(tree.path(), {.depth = 2000, .fileInEach = "f"});
    const testsupport::OpenDescriptorLimit limit(64);
    ASSERT_TRUE(limit.lowered());

    const FUList::Listing listing = walkFolder(tree.path(), {});

    ASSERT_EQ(listing.files.size(), files.size());
    EXPECT_TRUE(listing.files == files);
    EXPECT_TRUE(listing.unsearched.empty());
}

TEST(FolderWalkDepth, ListsPathsLongerThanPathMax) {
    TempTree tree;
    const std::vector<std::string> files = testsupport::makeNestedFolders(
        tree.path(), {.name = std::string(200, 'n'), .depth = 30, .fileInEach = "z"});
    ASSERT_GT(files.front().size(), static_cast<std::size_t>(PATH_MAX));

    const FUList::Listing listing = walkFolder(tree.path(), {});

    EXPECT_EQ(listing.files, files);
    EXPECT_TRUE(listing.unsearched.empty());
}

// Folders whose descriptor was let go are opened again on the way back up, and the walk goes on
// with their remaining entries in order.
TEST(FolderWalkDescriptors, TheListingIsTheSameWhateverTheNumberOfFoldersKeptOpen) {
    TempTree tree;
    for (const char* file : {"9", "a/6", "a/b/5", "a/b/c/3", "a/b/c/d/2", "a/b/c/d/e/1",
                             "a/b/x/y/4", "a/b/z", "a/q/r/s/t/7", "a/z", "g/h/i/8"}) {
        tree.write(file);
    }
    const std::vector<std::string> expected = {"9",           "a/6",         "a/b/5",     "a/b/c/3",
                                               "a/b/c/d/2",   "a/b/c/d/e/1", "a/b/x/y/4", "a/b/z",
                                               "a/q/r/s/t/7", "a/z",         "g/h/i/8"};
    for (const std::size_t limit : {2, 3, 4, 16}) {
        const FUList::Listing listing = walkFolder(tree.path(), {.openFolderLimit = limit});
        EXPECT_EQ(relative(tree, listing.files), expected) << limit;
        EXPECT_TRUE(listing.unsearched.empty()) << limit;
    }
}

// With two descriptors, only the top folder's and the current folder's stay open. "m" is moved
// away (with c1 and c2) while the walk is in c2: on the way back, c1's ".." is no longer "m".
// What is left of "m" and of "p" above it is told, and nothing is listed from where "m" went
// as if it were still "m".
TEST(FolderWalkMoved, FoldersLeftBehindByAMoveAreToldNotSearchedInTheWrongPlace) {
    TempTree tree;
    tree.write("elsewhere/n/wrong.txt");
    tree.write("p/m/c1/c2/leaf.txt");
    tree.write("p/m/n/later.txt");
    tree.write("p/q/after.txt");
    tree.write("z.txt");
    const WalkSetup setup{.openFolderLimit = 2, .onFolderEntered = [&](const std::string& path) {
                              if (path == tree.path("p/m/c1/c2")) {
                                  fs::rename(tree.path("p/m/c1"), tree.path("elsewhere/c1"));
                              }
                          }};

    const FUList::Listing listing = walkFolder(tree.path(), setup);

    EXPECT_EQ(relative(tree, listing.files),
              (std::vector<std::string>{"elsewhere/n/wrong.txt", "p/m/c1/c2/leaf.txt", "z.txt"}));
    EXPECT_EQ(listing.unsearched, (std::vector<FUList::Unsearched>{{tree.path("p/m"), ESTALE},
                                                                   {tree.path("p"), ESTALE}}));
}

// A subfolder removed, or replaced by a file or by a link, after its folder was read is simply
// no longer there to search.
TEST(FolderWalkGone, FoldersGoneBeforeTheWalkReachesThemAreNoFailure) {
    TempTree tree;
    tree.write("a/f.txt");
    tree.mkdir("removed");
    tree.mkdir("to_file");
    tree.mkdir("to_link");
    tree.write("w/t.txt");
    const WalkSetup setup{.onFolderEntered = [&](const std::string& path) {
        if (path == tree.path("a")) {
            fs::remove(tree.path("removed"));
            fs::remove(tree.path("to_file"));
            tree.write("to_file");
            fs::remove(tree.path("to_link"));
            fs::create_directory_symlink(tree.path("w"), tree.path("to_link"));
        }
    }};

    const FUList::Listing listing = walkFolder(tree.path(), setup);

    EXPECT_EQ(relative(tree, listing.files), (std::vector<std::string>{"a/f.txt", "w/t.txt"}));
    EXPECT_TRUE(listing.unsearched.empty());
}

}  // namespace
}  // namespace corvella::internal
