/*
 * Checks how collectDroppedPaths sorts a mixed drop into folders and files, using real files in a
 * temporary tree. Folders are listed on their own, and their files join the file list.
 */
#include "engine/dropped_paths.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/temp_tree.h"

namespace {

using testsupport::TempTree;

TEST(CollectPaths, FolderThenItsFilesInListingOrderAndLooseFilesInDropOrder) {
    TempTree tree;
    tree.write("d/b.txt");
    tree.write("d/a.txt");
    tree.write("d/sub/c.txt");
    const std::string loose = tree.write("loose.txt");
    // The missing path stays in the file list, so whoever uses the result must expect files that
    // do not exist.
    const DroppedPaths paths = collectDroppedPaths({loose, tree.path("d"), tree.path("missing")});
    EXPECT_EQ(paths.folders, std::vector<std::string>{tree.path("d")});
    EXPECT_EQ(paths.files,
              (std::vector<std::string>{loose, tree.path("d/a.txt"), tree.path("d/b.txt"),
                                        tree.path("d/sub/c.txt"), tree.path("missing")}));
}

TEST(CollectPaths, HiddenFoldersOfADroppedFolderAreLeftOut) {
    TempTree tree;
    tree.write("d/.hidden/x.png");
    tree.write("d/y.png");
    const DroppedPaths paths = collectDroppedPaths({tree.path("d")});
    EXPECT_EQ(paths.files, std::vector<std::string>{tree.path("d/y.png")});
}

}  // namespace
