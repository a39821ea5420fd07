/*
 * Runs the file helpers on real entries of a temporary tree and checks what is left on disk as
 * well as what each call returns. Every test builds a tree of its own, so no order between tests
 * matters. The name and size-text tests are plain tables and touch no files. Moves are tested
 * twice: inside one tree, and through a fixture that finds a second file system, where a rename
 * cannot do the work. Failed calls are followed by checks that source and target still hold what
 * they held.
 */
#include "corvella/fu_files.h"

#include <cstdint>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "corvella/file_url.h"
#include "corvella/fu_list.h"
#include "support/temp_tree.h"

namespace corvella {
namespace {

namespace fs = std::filesystem;
using testsupport::namesIn;
using testsupport::TempTree;

TEST(FuFileName, LastComponentWithExtension) {
    struct Case {
        const char* path;
        const char* name;
    };
    // A slash at the end does not count as an empty last component: "/a/b/" gives "b". Only the
    // root and the empty path have no name. A leading dot belongs to the name.
    for (const Case& c : {Case{"/a/b/x.png", "x.png"}, Case{"/a/b/", "b"}, Case{"x.png", "x.png"},
                          Case{"/", ""}, Case{"", ""}, Case{"/a/.hidden", ".hidden"}}) {
        EXPECT_EQ(fu_getFileNameFromPath(c.path), c.name) << c.path;
    }
}

TEST(FuReadableSize, DecimalUnitsWithOneDecimal) {
    struct Case {
        std::int64_t size;
        const char* text;
    };
    // The unit is chosen after rounding: 999949 is 999.949 KB and shows as 999.9, while 999950
    // would round to 1000.0 KB and so becomes 1.0 MB. The smallest 64-bit value has no positive
    // counterpart in its own type, so its sign cannot be dropped by plain negation.
    const Case cases[] = {
        {0, "0 bytes"},
        {1, "1 byte"},
        {532, "532 bytes"},
        {999, "999 bytes"},
        {1000, "1.0 KB"},
        {1234, "1.2 KB"},
        {999949, "999.9 KB"},
        {999950, "1.0 MB"},
        {3400000, "3.4 MB"},
        {5600000000, "5.6 GB"},
        {-1500, "-1.5 KB"},
        {std::numeric_limits<std::int64_t>::max(), "9.2 EB"},
        {std::numeric_limits<std::int64_t>::min(), "-9.2 EB"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fu_getReadableFileSizeBySize(c.size), c.text) << c.size;
    }
}

TEST(FuFileSize, BytesOfFilesOnly) {
    TempTree tree;
    tree.write("f", std::string(1234, 'x'));
    tree.mkdir("d");
    EXPECT_EQ(fu_getFileSize(tree.path("f")), 1234);
    // A missing path and a folder both give 0, so the size alone does not tell them from an empty
    // file.
    EXPECT_EQ(fu_getFileSize(tree.path("missing"), true), 0);
    EXPECT_EQ(fu_getFileSize(tree.path("d")), 0);
}

TEST(FuFileExists, MinimumSizeCountsForFilesOnly) {
    TempTree tree;
    tree.write("empty", "");
    tree.write("two_k", std::string(2048, 'x'));
    tree.mkdir("folder");
    // A link to nothing exists as an entry, yet counts as missing here because the link is
    // followed.
    fs::create_symlink(tree.path("missing"), tree.path("dangling"));
    struct Case {
        const char* name;
        std::int64_t minSizeInKB;
        bool exists;
    };
    // A KB is 1024 bytes here, unlike in the readable sizes: 2048 bytes reach a minimum of 2 but
    // not of 3. A negative minimum asks for nothing, and a folder passes whatever the minimum. The
    // largest minimum times 1024 does not fit in 64 bits, and must still come out as too much for
    // the file.
    const Case cases[] = {
        {"missing", 0, false},
        {"empty", 0, true},
        {"empty", 1, false},
        {"two_k", 2, true},
        {"two_k", 3, false},
        {"two_k", -1, true},
        {"folder", 5, true},
        {"dangling", 0, false},
        {"two_k", std::numeric_limits<std::int64_t>::max(), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fu_fileExists(tree.path(c.name), c.minSizeInKB), c.exists)
            << c.name << " " << c.minSizeInKB;
        // The overload taking a URL must agree with the one taking a path in every case.
        EXPECT_EQ(fu_fileExists(url(tree.path(c.name)), c.minSizeInKB), c.exists) << c.name;
    }
}

// Links are followed: a link to a file is a file, a link to a folder or to nothing is not.
TEST(FuIsFile, RegularFilesAndLinksToThem) {
    TempTree tree;
    tree.write("file", "x");
    tree.mkdir("folder");
    fs::create_symlink(tree.path("file"), tree.path("to_file"));
    fs::create_symlink(tree.path("folder"), tree.path("to_folder"));
    fs::create_symlink(tree.path("missing"), tree.path("dangling"));
    // A pipe exists but is not a regular file. Opening one for reading can block until a writer
    // comes, so the answer has to come from the entry's type.
    ASSERT_EQ(mkfifo(tree.path("fifo").c_str(), 0600), 0);
    struct Case {
        const char* name;
        bool isFile;
    };
    for (const Case& c : {Case{"file", true}, Case{"to_file", true}, Case{"folder", false},
                          Case{"to_folder", false}, Case{"dangling", false}, Case{"missing", false},
                          Case{"fifo", false}}) {
        EXPECT_EQ(fu_isFile(tree.path(c.name)), c.isFile) << c.name;
    }
}

TEST(FuMove, RenamesAndRespectsOverwrite) {
    TempTree tree;
    tree.write("a", "A");
    tree.write("b", "B");
    // With both names taken, a refused move must leave both contents as they were; the same call
    // with replace then goes through.
    EXPECT_FALSE(fu_moveFile(url(tree.path("a")), url(tree.path("b")), IfTargetExists::fail).ok());
    EXPECT_EQ(tree.read("a"), "A");
    EXPECT_EQ(tree.read("b"), "B");
    ASSERT_TRUE(fu_moveFile(url(tree.path("a")), url(tree.path("b")), IfTargetExists::replace));
    EXPECT_FALSE(tree.exists("a"));
    EXPECT_EQ(tree.read("b"), "A");
    // The target "c" is free, so fail has nothing to object to. Below, replace does not excuse a
    // missing source.
    ASSERT_TRUE(fu_moveFile(url(tree.path("b")), url(tree.path("c")), IfTargetExists::fail));
    EXPECT_EQ(tree.read("c"), "A");
    EXPECT_FALSE(
        fu_moveFile(url(tree.path("missing")), url(tree.path("d")), IfTargetExists::replace).ok());
}

TEST(FuMove, NeverReplacesAFolderThatHoldsFiles) {
    TempTree tree;
    tree.write("src/one", "1");
    tree.write("dst/two", "2");
    // Replacing does not mean merging or clearing: a target folder with something in it makes the
    // move fail, and both trees stay whole.
    EXPECT_FALSE(
        fu_moveFile(url(tree.path("src")), url(tree.path("dst")), IfTargetExists::replace).ok());
    EXPECT_EQ(tree.read("src/one"), "1");
    EXPECT_EQ(tree.read("dst/two"), "2");
}

TEST(FuMove, OverwriteReplacesAnEmptyFolder) {
    TempTree tree;
    tree.write("x.png", "X");
    // The target is an empty folder bearing the file's name. A plain rename refuses to put a file
    // over a folder, so replace needs a step of its own for this case.
    tree.mkdir("used/x.png");
    EXPECT_FALSE(
        fu_moveFile(url(tree.path("x.png")), url(tree.path("used/x.png")), IfTargetExists::fail)
            .ok());
    const FileResult moved =
        fu_moveFile(url(tree.path("x.png")), url(tree.path("used/x.png")), IfTargetExists::replace);
    ASSERT_TRUE(moved.ok()) << moved.error();
    EXPECT_EQ(tree.read("used/x.png"), "X");
    EXPECT_FALSE(tree.exists("x.png"));
}

// Moves to /dev/shm, when it is another file system than the temporary folder.
class CrossDeviceMove : public ::testing::Test {
  protected:
    void SetUp() override {
        struct stat here {};
        struct stat there {};
        // Differing device numbers are what make a rename between the two places impossible. If
        // either place cannot be examined, or both are on one device, the tests would prove
        // nothing and are skipped.
        if (stat(tree.path().c_str(), &here) != 0 || stat("/dev/shm", &there) != 0 ||
            here.st_dev == there.st_dev) {
            GTEST_SKIP() << "no second file system to move to";
        }
        // mkdtemp writes the final name over the X's, so this must be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/dev/shm/corvella-move-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        other = pattern;
    }
    void TearDown() override {
        // TearDown runs even when SetUp skipped or failed, and then no folder was made.
        if (!other.empty()) {
            fs::remove_all(other);
        }
    }

    TempTree tree;
    // Stays empty until the folder on the second file system exists. It has no slash at the end,
    // so tests append "/name".
    std::string other;
};

TEST_F(CrossDeviceMove, MovesAFile) {
    tree.write("f", "content");
    ASSERT_TRUE(fu_moveFile(url(tree.path("f")), url(other + "/f"), IfTargetExists::fail));
    EXPECT_FALSE(tree.exists("f"));
    // The exact listing also shows that no temporary copy stays beside the moved file.
    EXPECT_EQ(namesIn(other), std::vector<std::string>{"f"});
}

TEST_F(CrossDeviceMove, MovesAFolderTreeWithItsLinks) {
    tree.write("d/a", "A");
    tree.write("d/sub/b", "B");
    // The link's text is relative, so it must arrive unchanged as "a" and then points at the moved
    // neighbour. Following it would have left a second file instead.
    fs::create_symlink("a", tree.path("d/link"));
    const FileResult result =
        fu_moveFile(url(tree.path("d")), url(other + "/d"), IfTargetExists::fail);
    ASSERT_TRUE(result.ok()) << result.error();
    EXPECT_FALSE(tree.exists("d"));
    EXPECT_EQ(namesIn(other + "/d"), (std::vector<std::string>{"a", "link", "sub"}));
    EXPECT_EQ(fs::read_symlink(other + "/d/link"), "a");
    EXPECT_TRUE(fu_fileExists(other + "/d/sub/b"));
}

TEST_F(CrossDeviceMove, FailedFolderCopyKeepsTheOriginalAndLeavesNoPart) {
    tree.write("d/a", "A");
    // The pipe is what makes the folder's copy fail, with "a" beside it that can be copied.
    ASSERT_EQ(mkfifo(tree.path("d/pipe").c_str(), 0600), 0);
    EXPECT_FALSE(fu_moveFile(url(tree.path("d")), url(other + "/d"), IfTargetExists::fail).ok());
    EXPECT_EQ(tree.read("d/a"), "A");
    EXPECT_TRUE(namesIn(other).empty());
}

TEST(FuDelete, RemovesFilesAndFolderTreesWithoutFollowingLinks) {
    TempTree tree;
    tree.write("keep/precious", "1");
    tree.write("doomed/a/b/c", "x");
    tree.write("doomed/.hidden", "x");
    // Both links lead out of the doomed tree. A removal that went through them would take
    // "precious" with it, which the last check would show.
    fs::create_directory_symlink(tree.path("keep"), tree.path("doomed/a/link"));
    fs::create_symlink(tree.path("keep/precious"), tree.path("doomed/file_link"));
    tree.write("single", "x");
    ASSERT_TRUE(fu_deleteFile(tree.path("single")));
    const FileResult result = fu_deleteFile(tree.path("doomed"));
    ASSERT_TRUE(result.ok()) << result.error();
    EXPECT_FALSE(tree.exists("single"));
    EXPECT_FALSE(tree.exists("doomed"));
    EXPECT_EQ(tree.read("keep/precious"), "1");
}

TEST(FuDelete, RemovesALinkToAFolderButNotTheFolder) {
    TempTree tree;
    tree.write("real/f");
    fs::create_directory_symlink(tree.path("real"), tree.path("link"));
    ASSERT_TRUE(fu_deleteFile(tree.path("link")));
    EXPECT_FALSE(tree.exists("link"));
    EXPECT_TRUE(tree.exists("real/f"));
}

TEST(FuDelete, FailsForMissingPathsAndTheRoot) {
    TempTree tree;
    // The empty path must fail like the others, and each failure has to carry a text that says
    // why.
    for (const std::string& path : {tree.path("missing"), std::string("/"), std::string()}) {
        const FileResult result = fu_deleteFile(path);
        EXPECT_FALSE(result.ok()) << path;
        EXPECT_FALSE(result.error().empty());
    }
}

TEST(FuCreateFolder, CreatesParentsAndAcceptsExistingFolders) {
    TempTree tree;
    tree.write("file");
    EXPECT_TRUE(fu_createFolder(tree.path("a/b/c")));
    EXPECT_TRUE(FUList::isFolder(tree.path("a/b/c")));
    EXPECT_TRUE(fu_createFolder(tree.path("a/b/c")));
    // A file does not pass for an existing folder, neither as the last component nor as a parent
    // on the way.
    EXPECT_FALSE(fu_createFolder(tree.path("file")).ok());
    EXPECT_FALSE(fu_createFolder(tree.path("file/sub")).ok());
    EXPECT_TRUE(fu_createFolderIfNeeded(url(tree.path("x/y"))));
    EXPECT_TRUE(FUList::isFolder(tree.path("x/y")));
    EXPECT_TRUE(fu_createFolderIfNeeded(url(tree.path("x/y"))));
    EXPECT_FALSE(fu_createFolderIfNeeded(url(tree.path("file"))).ok());
}

}  // namespace
}  // namespace corvella
