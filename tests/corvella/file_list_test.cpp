/*
 * Checks a list that holds files by folder and name and puts their paths together on request.
 * Lists are built from relative paths with fileListOf, or by hand, where addFolder returns the
 * index that later calls use to say which folder they mean; a parent is therefore added before
 * what lies in it. The same index rule carries over to append, which hangs one list beneath a
 * folder of another. Equality and printing depend on the resulting paths, not on how a list was
 * built.
 */
#include "corvella/file_list.h"

#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/file_list_of.h"

namespace corvella {
namespace {

using testsupport::fileListOf;

// Each file's name, as name() tells it without building the path.
std::vector<std::string> namesOf(const FileList& list) {
    std::vector<std::string> names;
    for (std::size_t i = 0; i < list.size(); ++i) {
        // Makes a string of its own from each name, so the result does not depend on the list
        // living on.
        names.emplace_back(list.name(i));
    }
    return names;
}

// nested("level", 2) gives "level0/level1/". The slash at the end lets a file name follow
// directly, and a depth of 0 gives an empty string.
std::string nested(const std::string& step, int depth) {
    std::string path;
    for (int level = 0; level < depth; ++level) {
        path += step + std::to_string(level) + "/";
    }
    return path;
}

TEST(FileListPaths, JoinTheTopFolderAndEachFolderOnTheWayWithOneSlash) {
    const std::string deep = nested("level", 300);
    // The length 3 is needed because the literal would otherwise end at its zero byte. The bytes
    // FF and FE never occur in UTF-8, so names have to pass through as plain bytes.
    const std::string anyBytes = std::string("a\0b", 3) + "\xff\xfe \n\t\\:*\xc3\xa9";
    // The relative, paths and names of a case run in parallel, one entry per file. The tops cover
    // the slash at the joint: "/s//" with "d/a.txt" gives "/s/d/a.txt", and both "/" and the empty
    // top give "/etc/hosts" for "etc/hosts".
    const struct {
        const char* what;
        std::string top;
        std::vector<std::string> relative;
        std::vector<std::string> paths;
        std::vector<std::string> names;
    } cases[] = {
        {"the root",
         "/",
         {"swapfile", "etc/hosts", "etc/ssl/certs/ca.pem"},
         {"/swapfile", "/etc/hosts", "/etc/ssl/certs/ca.pem"},
         {"swapfile", "hosts", "ca.pem"}},
        {"the root spelt as the walks spell it", "", {"etc/hosts"}, {"/etc/hosts"}, {"hosts"}},
        {"a top without trailing slash",
         "/s",
         {"a.txt", "d/b.txt"},
         {"/s/a.txt", "/s/d/b.txt"},
         {"a.txt", "b.txt"}},
        {"a top with a trailing slash", "/s/", {"a.txt"}, {"/s/a.txt"}, {"a.txt"}},
        {"a top with trailing slashes", "/s//", {"d/a.txt"}, {"/s/d/a.txt"}, {"a.txt"}},
        {"a relative top", "s", {"a/b"}, {"s/a/b"}, {"b"}},
        {"folders of one name in different places",
         "/s",
         {"a/x/1", "b/x/2", "a/x/3", "x/4"},
         {"/s/a/x/1", "/s/b/x/2", "/s/a/x/3", "/s/x/4"},
         {"1", "2", "3", "4"}},
        {"300 folders deep", "/s", {deep + "f", "g"}, {"/s/" + deep + "f", "/s/g"}, {"f", "g"}},
        {"names of any bytes",
         "/s",
         {anyBytes + "/" + anyBytes, "\x80/" + anyBytes},
         {"/s/" + anyBytes + "/" + anyBytes, "/s/\x80/" + anyBytes},
         {anyBytes, anyBytes}},
        {"nothing", "/s", {}, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const FileList list = fileListOf(c.top, c.relative);
        EXPECT_EQ(list.size(), c.paths.size());
        EXPECT_EQ(list.empty(), c.paths.empty());
        EXPECT_EQ(list.paths(), c.paths);
        EXPECT_EQ(namesOf(list), c.names);
        for (std::size_t i = 0; i < c.paths.size(); ++i) {
            // Single paths are checked against the same expectation as paths(), so the two ways of
            // asking cannot drift apart.
            EXPECT_EQ(list.path(i), c.paths[i]) << i;
        }
    }
}

// The list stays in the order files were added, whichever folder each is in.
TEST(FileListPaths, FilesKeepTheOrderTheyWereAddedIn) {
    FileList list("/s");
    const FileList::FolderIndex a = list.addFolder(FileList::kTop, "a");
    const FileList::FolderIndex b = list.addFolder(a, "b");
    // Folder b gets its two files first and last, so a list that grouped files by folder would
    // bring "4" forward.
    list.addFile(b, "1");
    list.addFile(FileList::kTop, "2");
    list.addFile(a, "3");
    list.addFile(b, "4");
    EXPECT_EQ(list.paths(), (std::vector<std::string>{"/s/a/b/1", "/s/2", "/s/a/3", "/s/a/b/4"}));
}

TEST(FileListPaths, FoldersNotGivenAreRefused) {
    FileList list("/s");
    const FileList::FolderIndex a = list.addFolder(FileList::kTop, "a");
    // a is the newest folder, so a + 1 is the first index that has not been given out.
    EXPECT_THROW(list.addFile(a + 1, "x"), std::out_of_range);
    EXPECT_THROW((void)list.addFolder(a + 1, "x"), std::out_of_range);
    EXPECT_THROW(list.append(a + 1, fileListOf("/s/b", {"y"})), std::out_of_range);
    // The refused append carried one file, so this also shows that a refusal leaves nothing half
    // added.
    EXPECT_TRUE(list.empty());
    EXPECT_THROW((void)list.path(0), std::out_of_range);
}

// A subtree list's top folder stands for the folder it is appended at; its other folders follow
// those of the list, and folders added afterwards follow them.
TEST(FileListAppend, SubtreesJoinAtTheirFolderWithTheirFoldersRenumbered) {
    FileList list("/s");
    const FileList::FolderIndex a = list.addFolder(FileList::kTop, "a");
    const FileList::FolderIndex b = list.addFolder(a, "b");
    list.addFile(b, "1");

    // Named otherwise at its top, which the list does not use.
    const FileList first = fileListOf("/elsewhere", {"2", "c/3", "c/d/4", "e/5", "c/d/6"});
    // The top of first comes to mean /s/a/b, so its "c/d/4" turns into /s/a/b/c/d/4.
    list.append(b, first);
    list.addFile(a, "7");
    // Added after the append brought in c, c/d and e, so its index has to come after theirs. File
    // 8 landing in /s/a/b/f shows that it does.
    const FileList::FolderIndex f = list.addFolder(b, "f");
    list.addFile(f, "8");
    list.append(FileList::kTop, fileListOf("", {"g/9", "10"}));
    // An empty list adds no files.
    list.append(f, FileList("/s/a/b/f"));
    list.append(a, fileListOf("/s/a", {"h/i/11"}));
    // f was given out before three more appends and must still mean the same folder.
    list.addFile(f, "12");

    EXPECT_EQ(list.paths(),
              (std::vector<std::string>{"/s/a/b/1", "/s/a/b/2", "/s/a/b/c/3", "/s/a/b/c/d/4",
                                        "/s/a/b/e/5", "/s/a/b/c/d/6", "/s/a/7", "/s/a/b/f/8",
                                        "/s/g/9", "/s/10", "/s/a/h/i/11", "/s/a/b/f/12"}));
    EXPECT_EQ(namesOf(list), (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7", "8", "9",
                                                       "10", "11", "12"}));
    // The appended list is left as it was.
    EXPECT_EQ(first.paths(),
              (std::vector<std::string>{"/elsewhere/2", "/elsewhere/c/3", "/elsewhere/c/d/4",
                                        "/elsewhere/e/5", "/elsewhere/c/d/6"}));
}

TEST(FileListAppend, AnEmptyListTakesASubtreeWhole) {
    FileList list("/");
    // The list has no folders or files of its own yet, but its top still counts: the paths start
    // at "/" and not at "/ignored".
    list.append(FileList::kTop, fileListOf("/ignored", {"a/b", "c"}));
    EXPECT_EQ(list.paths(), (std::vector<std::string>{"/a/b", "/c"}));
}

TEST(FileListEquality, ListsAreEqualWhenTheirPathsAreInTheSameOrder) {
    // Only whole paths matter: "a/x" under "/s" equals "x" under "/s/a". Two empty lists are equal
    // whatever their tops, as neither has a path to differ in.
    const struct {
        const char* what;
        FileList a;
        FileList b;
        bool equal;
    } cases[] = {
        {"the same", fileListOf("/s", {"a/x", "y"}), fileListOf("/s", {"a/x", "y"}), true},
        {"folders split otherwise", fileListOf("/s", {"a/x", "a/y"}),
         fileListOf("/s/a", {"x", "y"}), true},
        {"a trailing slash", fileListOf("/s/", {"x"}), fileListOf("/s", {"x"}), true},
        {"both empty, tops apart", fileListOf("/s", {}), fileListOf("/t", {}), true},
        {"one empty", fileListOf("/s", {}), fileListOf("/s", {"x"}), false},
        {"another order", fileListOf("/s", {"x", "y"}), fileListOf("/s", {"y", "x"}), false},
        {"one more", fileListOf("/s", {"x"}), fileListOf("/s", {"x", "y"}), false},
        {"same names, other folders", fileListOf("/s", {"a/x"}), fileListOf("/s", {"b/x"}), false},
        {"other tops", fileListOf("/s", {"x"}), fileListOf("/t", {"x"}), false},
        {"a name's last byte", fileListOf("/s", {"x1"}), fileListOf("/s", {"x2"}), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.a == c.b, c.equal);
        // Compared both ways round, since a comparison that looked only at the files of the left
        // list would take a shorter list for equal.
        EXPECT_EQ(c.b == c.a, c.equal);
        EXPECT_EQ(c.a != c.b, !c.equal);
    }
}

TEST(FileListEquality, CopiesAreEqualAndPrintTheirPaths) {
    const FileList list = fileListOf("/s", {"a/x", "y"});
    const FileList copy = list;
    EXPECT_EQ(copy, list);
    // This is the text a failed comparison of lists shows: a count, then each path on a line of
    // its own, with no line break at the end.
    EXPECT_EQ(::testing::PrintToString(list), "2 files\n  /s/a/x\n  /s/y");
}

}  // namespace
}  // namespace corvella
