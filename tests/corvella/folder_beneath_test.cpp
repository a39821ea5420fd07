#include "corvella/folder_beneath.h"

#include <climits>
#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "support/temp_tree.h"

namespace corvella {
namespace {

namespace fs = std::filesystem;
using testsupport::TempTree;

// Entries are reached through real folders beneath the root, or not at all.
TEST(FolderBeneath, ReachesEntriesOnlyThroughRealFoldersBeneathIt) {
    TempTree tree;
    tree.write("root/a/b/x.png", "inside");
    tree.write("outside/b/x.png", "outside");
    fs::create_directory_symlink(tree.path("outside"), tree.path("root/link"));
    tree.write("root/file", "not a folder");
    const std::optional<FolderBeneath> root = FolderBeneath::open(tree.path("root"));
    ASSERT_TRUE(root);

    struct Case {
        std::string relative;
        int error;  // 0 when reached
    };
    const std::vector<Case> cases = {
        {"a/b/x.png", 0},
        {"x.png", 0},
        {"a//b/./x.png", 0},
        {"link/b/x.png", ELOOP},
        {"link/x.png", ELOOP},
        {"../outside/b/x.png", EXDEV},
        {"a/../../outside/x", EXDEV},
        {"file/x", ENOTDIR},
        {"missing/x", ENOENT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.relative);
        const OpenedEntry entry = root->entryAt(c.relative);
        EXPECT_EQ(entry.error, c.error);
        EXPECT_EQ(entry.path, tree.path("root") + "/" + c.relative);
        if (c.error == 0) {
            struct stat info {};
            EXPECT_EQ(fstatat(entry.folder.get(), entry.name.c_str(), &info, 0),
                      entry.name == "x.png" && c.relative != "x.png" ? 0 : -1);
        }
    }
}

TEST(FolderBeneath, MakesTheMissingFoldersOnTheWayWhenAsked) {
    TempTree tree;
    tree.mkdir("root");
    fs::create_directory_symlink(tree.mkdir("outside"), tree.path("root/link"));
    const std::optional<FolderBeneath> root = FolderBeneath::open(tree.path("root"));
    ASSERT_TRUE(root);

    const OpenedEntry made = root->entryAt("a/b/x.png", MissingFolders::create);
    ASSERT_TRUE(made.ok());
    EXPECT_TRUE(fs::is_directory(tree.path("root/a/b")));
    EXPECT_EQ(root->entryAt("link/c/x.png", MissingFolders::create).error, ELOOP);
    EXPECT_FALSE(fs::exists(tree.path("outside/c")));
}

// A path longer than the system's limit is reached one folder at a time.
TEST(FolderBeneath, PathsOfAnyLength) {
    TempTree tree;
    const std::optional<FolderBeneath> root = FolderBeneath::open(tree.mkdir("root"));
    ASSERT_TRUE(root);
    std::string relative;
    while (relative.size() < PATH_MAX + 200) {
        relative += std::string(200, 'd') + "/";
    }
    relative += "x.png";
    const OpenedEntry entry = root->entryAt(relative, MissingFolders::create);
    ASSERT_TRUE(entry.ok()) << entry.error;
    const int fd = openat(entry.folder.get(), entry.name.c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    close(fd);
    const OpenedEntry again = root->entryAt(relative);
    ASSERT_TRUE(again.ok());
    struct stat info {};
    EXPECT_EQ(fstatat(again.folder.get(), "x.png", &info, 0), 0);
    // Removal one level at a time, as the path is too long for the file system calls.
    std::string parent = relative.substr(0, relative.rfind('/'));
    EXPECT_EQ(unlinkat(again.folder.get(), "x.png", 0), 0);
    while (!parent.empty()) {
        const OpenedEntry folder = root->entryAt(parent);
        ASSERT_TRUE(folder.ok());
        EXPECT_EQ(unlinkat(folder.folder.get(), folder.name.c_str(), AT_REMOVEDIR), 0);
        const std::size_t slash = parent.rfind('/');
        parent = slash == std::string::npos ? "" : parent.substr(0, slash);
    }
}

}  // namespace
}  // namespace corvella
