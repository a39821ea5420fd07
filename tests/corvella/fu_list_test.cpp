/*
 * Checks which files a listing holds, in what order, and what it tells about folders it could not
 * search. Each tree is built on disk, listed with one or more queries, and compared as a whole
 * with the expected paths, so a missing, extra or misplaced entry fails the test. Folders passed
 * over on purpose, such as pseudo file systems and marked folders, must leave the list of
 * unsearched folders empty, while real failures must appear there with their errno. Progress
 * reports and the folder test are covered at the end.
 */
#include "corvella/fu_list.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/mount.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "corvella/backup_mark.h"
#include "corvella/file_url.h"
#include "corvella/fu_files.h"
#include "recording_progress.h"
#include "support/temp_tree.h"
#include "support/without_file_powers.h"

namespace corvella {
namespace {

namespace fs = std::filesystem;
using testsupport::TempTree;

// Paths of a listing made relative to the tree's root.
std::vector<std::string> relative(const TempTree& tree, const std::vector<std::string>& paths) {
    std::vector<std::string> result;
    const std::string prefix = tree.path() + "/";
    for (const std::string& path : paths) {
        // Searching backwards from position 0 can match only at the very start, so this is a test
        // for the prefix: 0 if the path begins with it, npos if not.
        EXPECT_EQ(path.rfind(prefix, 0), 0u) << path;
        result.push_back(path.substr(prefix.size()));
    }
    return result;
}

// A tree with hidden files and folders, links to a file and to folders (one looping back up),
// and a pipe, which is no file.
class ListingTree : public ::testing::Test {
  protected:
    void SetUp() override {
        tree.write("a.txt");
        tree.write(".hidden.txt");
        tree.write("sub/b.txt");
        tree.write("sub/deep/d.txt");
        tree.write(".hid/c.txt");
        tree.write(".hid/inner/e.txt");
        tree.mkdir("outside");
        tree.write("outside/o.txt");
        fs::create_directory_symlink(tree.path("outside"), tree.path("sub/link_dir"));
        // The target is relative to "sub", so it names the tree's root. A walk that followed it
        // would come to "sub" again without end.
        fs::create_directory_symlink("..", tree.path("sub/loop"));
        fs::create_symlink(tree.path("a.txt"), tree.path("alias.txt"));
        // The target does not exist, yet the link is expected in the listings: it is an entry of
        // its own and leads to no folder.
        fs::create_symlink(tree.path("missing"), tree.path("dangling.txt"));
        ASSERT_EQ(mkfifo(tree.path("pipe").c_str(), 0600), 0);
    }

    TempTree tree;
};

// One query with the paths it must give, relative to the tree's root and in listing order. The
// label only names the case in a failure message.
struct ListingCase {
    const char* label;
    bool recursive;
    bool searchInHiddenFolders;
    std::vector<std::string> filterStrings;
    std::vector<std::string> expected;
};

TEST_F(ListingTree, ListsFilesByRecursionHiddenFoldersAndFilters) {
    // Hidden files are listed whatever the settings; only going into hidden folders has to be
    // asked for. That is why the two flat cases expect the same paths and the two recursive ones
    // differ by what lies under ".hid". Filter strings match anywhere in a name, and one match is
    // enough: "b." picks "b.txt" and "e.t" picks "e.txt".
    const std::vector<ListingCase> cases = {
        {"flat", false, false, {}, {".hidden.txt", "a.txt", "alias.txt", "dangling.txt"}},
        {"flat, hidden folders searched",
         false,
         true,
         {},
         {".hidden.txt", "a.txt", "alias.txt", "dangling.txt"}},
        {"recursive",
         true,
         false,
         {},
         {".hidden.txt", "a.txt", "alias.txt", "dangling.txt", "outside/o.txt", "sub/b.txt",
          "sub/deep/d.txt"}},
        {"recursive, hidden folders searched",
         true,
         true,
         {},
         {".hid/c.txt", ".hid/inner/e.txt", ".hidden.txt", "a.txt", "alias.txt", "dangling.txt",
          "outside/o.txt", "sub/b.txt", "sub/deep/d.txt"}},
        {"filter strings, any of them",
         true,
         true,
         {"b.", "e.t"},
         {".hid/inner/e.txt", "sub/b.txt"}},
        {"filter matching nothing", true, false, {"zzz"}, {}},
    };
    for (const ListingCase& c : cases) {
        EXPECT_EQ(relative(tree, FUList::getFiles(tree.path(), {.recursive = c.recursive,
                                                                .filterStrings = c.filterStrings,
                                                                .searchInHiddenFolders =
                                                                    c.searchInHiddenFolders})
                                     .files.paths()),
                  c.expected)
            << c.label;
    }
}

TEST_F(ListingTree, NeverFollowsLinksToFolders) {
    const auto files = relative(
        tree, FUList::getFiles(tree.path(), {.searchInHiddenFolders = true}).files.paths());
    // Neither name may occur anywhere in a path, so the links are not listed as files either. What
    // "link_dir" leads to appears once, under "outside".
    EXPECT_TRUE(std::none_of(files.begin(), files.end(), [](const std::string& path) {
        return path.find("link_dir") != std::string::npos || path.find("loop") != std::string::npos;
    }));
}

TEST_F(ListingTree, ListsLinksToFilesAsAliases) {
    const auto files = FUList::getFiles(tree.path(), {.recursive = false}).files.paths();
    // The link is listed under its own path, not its target's. Both it and "a.txt" are entries of
    // the listing.
    ASSERT_NE(std::find(files.begin(), files.end(), tree.path("alias.txt")), files.end());
    EXPECT_TRUE(fu_isAlias(tree.path("alias.txt")));
    EXPECT_FALSE(fu_isAlias(tree.path("a.txt")));
    EXPECT_FALSE(fu_isAlias(tree.path("sub")));
}

TEST(FUListOrder, DepthFirstInByteOrderWithFoldersAtTheirPlace) {
    TempTree tree;
    for (const char* file : {"a0", "a.txt", "a/z", "a/y/x", "B", "b", "\xc3\xa9"}) {
        tree.write(file);
    }
    // Names are compared within their folder, not whole paths. Folder "a" precedes "a.txt" because
    // its name is the shorter prefix, although comparing paths would put "a.txt" first, as '.'
    // (0x2E) is below '/' (0x2F). "B" (0x42) sorts before "a" (0x61), and the name starting with
    // byte 0xC3 comes after all the ASCII ones.
    EXPECT_EQ(relative(tree, FUList::getFiles(tree.path(), {}).files.paths()),
              (std::vector<std::string>{"B", "a/y/x", "a/z", "a.txt", "a0", "b", "\xc3\xa9"}));
}

TEST(FUListPaths, JoinsTheFolderAsGivenWithoutDoubleSlashes) {
    TempTree tree;
    tree.write("f");
    // The folder is given with a slash at its end, and joining the name with another would give a
    // path unequal to the expected one.
    EXPECT_EQ(FUList::getFiles(tree.path() + "/", {.recursive = false}).files.paths(),
              std::vector<std::string>{tree.path("f")});
}

// Folders the listing cannot open or read, at any depth, are told in listing order with their
// errno, and the walk goes on past them.
TEST(FUListUnsearched, SubfoldersThatCannotBeSearchedAreToldAndPassed) {
    TempTree tree;
    tree.write("a.txt");
    tree.write("locked/x.txt");
    tree.write("open/inner/y.txt");
    tree.write("open/z.txt");
    tree.write("unreadable/w.txt");
    // The modes change only after the files are written, since nothing could be created inside
    // these folders afterwards without special powers.
    ASSERT_EQ(chmod(tree.path("locked").c_str(), 0), 0);
    ASSERT_EQ(chmod(tree.path("open/inner").c_str(), 0), 0);
    // Searchable but not readable: its names cannot be read.
    ASSERT_EQ(chmod(tree.path("unreadable").c_str(), 0300), 0);

    // Declared after the tree, so it is destroyed first and the tree's own destructor runs without
    // it in force.
    const testsupport::WithoutFilePowers withoutPowers;
    const FUList::Listing listing = FUList::getFiles(tree.path(), {});

    EXPECT_EQ(relative(tree, listing.files.paths()),
              (std::vector<std::string>{"a.txt", "open/z.txt"}));
    EXPECT_EQ(listing.unsearched, (std::vector<FUList::Unsearched>{
                                      {tree.path("locked"), EACCES},
                                      {tree.path("open/inner"), EACCES},
                                      {tree.path("unreadable"), EACCES},
                                  }));
}

TEST(FUListUnsearched, ATopFolderThatCannotBeListedIsTold) {
    TempTree tree;
    tree.write("f");
    tree.write("locked/x.txt");
    ASSERT_EQ(chmod(tree.path("locked").c_str(), 0), 0);
    struct Case {
        std::string folder;
        int error;
    };
    const testsupport::WithoutFilePowers withoutPowers;
    // Each way of failing keeps its own errno, and the folder is told exactly as it was passed in.
    // A caller can thus tell a missing folder from an empty one, though both list no files.
    for (const Case& c : {Case{tree.path("missing"), ENOENT}, Case{tree.path("f"), ENOTDIR},
                          Case{tree.path("locked"), EACCES}}) {
        const FUList::Listing listing = FUList::getFiles(c.folder, {});
        EXPECT_TRUE(listing.files.empty()) << c.folder;
        EXPECT_EQ(listing.unsearched, (std::vector<FUList::Unsearched>{{c.folder, c.error}}));
    }
}

// The kernel's pseudo file systems hold no files of the user's: neither a folder at their top
// nor one inside them is listed, and that is no failure.
TEST(FUListPseudoFileSystems, ProcAndSysListNothing) {
    for (const char* folder : {"/proc", "/proc/self", "/sys", "/sys/kernel"}) {
        // Makes sure the folder is there, so that an empty listing means it was passed over and
        // not that it was missing.
        ASSERT_TRUE(FUList::isFolder(folder)) << folder;
        const FUList::Listing listing = FUList::getFiles(folder, {.searchInHiddenFolders = true});
        // The message is built only when the check fails, and then there is at least one path to
        // name.
        EXPECT_TRUE(listing.files.empty()) << folder << ": " << listing.files.path(0);
        EXPECT_TRUE(listing.unsearched.empty()) << folder;
    }
}

// A pseudo file system mounted inside an ordinary tree; unmounted when the object goes away.
class MountedProc {
  public:
    // The folder must already exist. A failed mount is recorded, not raised, so that the test can
    // skip itself where mounting is not permitted.
    explicit MountedProc(const std::string& folder)
        : folder_(folder), mounted_(mount("proc", folder.c_str(), "proc", 0, nullptr) == 0) {}
    ~MountedProc() {
        if (mounted_) {
            // Detaching takes the mount out of the tree at once, even if something still has a
            // file open in it.
            umount2(folder_.c_str(), MNT_DETACH);
        }
    }
    // A copy would unmount the same folder a second time.
    MountedProc(const MountedProc&) = delete;
    MountedProc& operator=(const MountedProc&) = delete;

    bool mounted() const { return mounted_; }

  private:
    std::string folder_;
    bool mounted_;
};

TEST(FUListPseudoFileSystems, AreNotEnteredBelowAnOrdinaryFolder) {
    TempTree tree;
    tree.write("a/before.txt");
    tree.write("z.txt");
    // Declared after the tree, so it is unmounted before the tree is destroyed. Its name sorts
    // after "before.txt" and its folder before "z.txt", so the listing also shows that the walk
    // goes on past the mount.
    const MountedProc proc(tree.mkdir("a/proc"));
    if (!proc.mounted()) {
        GTEST_SKIP() << "mounting needs CAP_SYS_ADMIN";
    }
    const FUList::Listing listing = FUList::getFiles(tree.path(), {.searchInHiddenFolders = true});
    EXPECT_EQ(relative(tree, listing.files.paths()),
              (std::vector<std::string>{"a/before.txt", "z.txt"}));
    EXPECT_TRUE(listing.unsearched.empty());
}

// A regular file named as a mark (a backup folder's or a used-file folder's) keeps the listing out
// of its folder and everything below it, whatever else of a like name the folder holds; an entry
// of that name that is no regular file does not.
TEST(FUListBackupMark, FoldersHoldingTheMarkAreNotEntered) {
    for (const std::string_view markName : {kBackupMarkName, kUsedFilesMarkName}) {
        // A string is needed here, as a string_view cannot be joined to the path pieces below with
        // +.
        const std::string mark(markName);
        SCOPED_TRACE(mark);
        TempTree tree;
        tree.write("a.txt");
        tree.write("Backup/" + mark);
        tree.write("Backup/x.txt");
        tree.write("Backup/sub/y.txt");
        tree.write("deep/er/kept/" + mark);
        tree.write("deep/er/kept/.brevand-");
        tree.write("deep/er/kept/.brevand-0123456789abcdef.part");
        tree.write("deep/er/kept/z.txt");
        tree.write("deep/er/w.txt");
        // Two entries that bear the mark's name without being regular files: a folder here, and a
        // link in "linked". Neither keeps the listing out, so "v.txt" and the link itself are
        // expected below.
        tree.write("folder_named/" + mark + "/v.txt");
        tree.write("linked/u.txt");
        fs::create_symlink(tree.path("a.txt"), tree.path("linked/" + mark));

        const FUList::Listing listing =
            FUList::getFiles(tree.path(), {.searchInHiddenFolders = true});

        EXPECT_EQ(
            relative(tree, listing.files.paths()),
            (std::vector<std::string>{"a.txt", "deep/er/w.txt", "folder_named/" + mark + "/v.txt",
                                      "linked/" + mark, "linked/u.txt"}));
        EXPECT_TRUE(listing.unsearched.empty());
        // "kept" holds a file named exactly as a copy's leftover, but that folder is never
        // entered, so the leftover is not told.
        EXPECT_TRUE(listing.copyLeftovers.empty());
    }
}

TEST(FUListBackupMark, ATopFolderHoldingTheMarkListsNothing) {
    TempTree tree;
    tree.write(std::string(kBackupMarkName));
    tree.write("x.txt");
    tree.write("sub/y.txt");
    // The mark counts for the folder asked for as well as for subfolders, with or without
    // recursion, and the mark file itself is not listed.
    for (const bool recursive : {true, false}) {
        const FUList::Listing listing = FUList::getFiles(tree.path(), {.recursive = recursive});
        EXPECT_TRUE(listing.files.empty());
        EXPECT_TRUE(listing.unsearched.empty());
    }
}

// A copy's temporary file is told apart, whatever the filter, and only under its exact name.
TEST(FUListCopyLeftovers, AreListedApartFromTheFiles) {
    TempTree tree;
    tree.write("a/.brevand-0123456789abcdef.part");
    tree.write("a/x.part");
    tree.write(".brevand-fedcba9876543210.part");
    tree.write("a/.brevand-notours.part");

    // All four names contain "part", so the filter cannot be what separates them. The two with
    // sixteen hex digits in the middle are leftovers; "notours" does not fit that form and stays
    // among the files.
    const FUList::Listing listing = FUList::getFiles(tree.path(), {.filterStrings = {"part"}});

    EXPECT_EQ(relative(tree, listing.files.paths()),
              (std::vector<std::string>{"a/.brevand-notours.part", "a/x.part"}));
    EXPECT_EQ(relative(tree, listing.copyLeftovers),
              (std::vector<std::string>{".brevand-fedcba9876543210.part",
                                        "a/.brevand-0123456789abcdef.part"}));
}

TEST(FUListProgress, RisesWithinTheSegmentAndEndsAtItsEnd) {
    TempTree tree;
    for (int folder = 0; folder < 30; ++folder) {
        for (int file = 0; file < 5; ++file) {
            tree.write("f" + std::to_string(folder) + "/x" + std::to_string(file));
        }
    }
    RecordingProgress delegate;
    // The segment starts at 0.25 and is 0.5 long, so reports must stay between 0.25 and 0.75 and
    // finish on 0.75.
    KZRecursiveProgress progress({.size = 0.5, .offset = 0.25}, &delegate);
    EXPECT_EQ(FUList::getFiles(tree.path(), {}, &progress).files.size(), 150u);
    // More than two reports show that progress moves during the walk instead of jumping to the
    // end. Equal neighbours are allowed by the sorted check that follows.
    ASSERT_GT(delegate.values.size(), 2u);
    EXPECT_TRUE(std::is_sorted(delegate.values.begin(), delegate.values.end()));
    EXPECT_GE(delegate.values.front(), 0.25);
    EXPECT_DOUBLE_EQ(delegate.values.back(), 0.75);
}

TEST(FUListProgress, EndsAtOneForAMissingFolder) {
    RecordingProgress delegate;
    KZRecursiveProgress progress({}, &delegate);
    EXPECT_FALSE(FUList::getFiles("/nonexistent/folder", {}, &progress).unsearched.empty());
    // A walk that fails at once still completes its progress, with a single report, so a caller
    // waiting for the end is not left hanging.
    EXPECT_EQ(delegate.values, std::vector<double>{1.0});
}

TEST(FUListIsFolder, FoldersAndLinksToFolders) {
    TempTree tree;
    tree.write("f");
    tree.mkdir("d");
    // A link given directly is followed and counts as a folder, unlike links met inside a tree,
    // which a listing does not enter.
    fs::create_directory_symlink(tree.path("d"), tree.path("link"));
    struct Case {
        std::string path;
        bool folder;
    };
    for (const Case& c : {Case{tree.path("d"), true}, Case{tree.path("link"), true},
                          Case{tree.path("f"), false}, Case{tree.path("missing"), false}}) {
        EXPECT_EQ(FUList::isFolder(c.path), c.folder) << c.path;
        EXPECT_EQ(FUList::isFolder(url(c.path)), c.folder) << c.path;
    }
}

}  // namespace
}  // namespace corvella
