/*
 * Checks the file operations that must not lose or replace existing data, each against real files
 * in a temporary tree: making folders and numbered names, pruning empty folders, keeping a file
 * before an overwrite, and reading a file's identity and size. Every test builds its own TempTree,
 * acts on paths inside it, and looks both at the returned result and at what is left on disk. The
 * calls report failure through a result with ok() and error(), so a failure here is an expected
 * value and not an exception.
 */
#include "corvella/fu_safety.h"

#include <filesystem>
#include <vector>

#include <gtest/gtest.h>

#include "corvella/file_copy.h"
#include "corvella/fu_files.h"
#include "support/temp_tree.h"

namespace fs = std::filesystem;
using testsupport::TempTree;

namespace {

TEST(FuSafety, NewFolderFailsWhenAnythingIsThere) {
    TempTree tree;
    EXPECT_TRUE(corvella::fu_createNewFolder(tree.path("fresh")).ok());
    // An existing folder counts as a failure even when it is the one just made, so ok() tells a
    // caller that the folder is new.
    EXPECT_FALSE(corvella::fu_createNewFolder(tree.path("fresh")).ok());
    tree.write("file");
    EXPECT_FALSE(corvella::fu_createNewFolder(tree.path("file")).ok());
}

TEST(FuSafety, NumberedFolderTakesTheFirstFreeName) {
    TempTree tree;
    tree.write("Backup 1");  // a file holds the first name, a folder the second
    tree.mkdir("Backup 1-2/inside");
    // The suffix starts at 2 and goes after the whole name, so the 1 already in "Backup 1" is not
    // counted up: "Backup 1" and "Backup 1-2" are taken, "Backup 1-3" is free.
    const corvella::MadePath made = corvella::fu_createNumberedFolder(tree.path("Backup 1"));
    EXPECT_TRUE(made.result.ok()) << made.result.error();
    EXPECT_EQ(made.path, tree.path("Backup 1-3"));
    EXPECT_TRUE(fs::is_directory(made.path));
    EXPECT_TRUE(tree.exists("Backup 1-2/inside"));

    // The parent "none" does not exist, which no other number can cure, so the search must end
    // with a failure that carries the plain name.
    const corvella::MadePath failed = corvella::fu_createNumberedFolder(tree.path("none/Backup"));
    EXPECT_FALSE(failed.result.ok());
    EXPECT_EQ(failed.path, tree.path("none/Backup"));
}

TEST(FuSafety, NumberedFileNeverReplacesOne) {
    TempTree tree;
    const corvella::MadePath first =
        corvella::fu_writeNumberedFile(tree.path("list"), ".json", "first");
    // The number goes between stem and extension: list-2.json, not list.json-2.
    const corvella::MadePath second =
        corvella::fu_writeNumberedFile(tree.path("list"), ".json", "second");
    ASSERT_TRUE(first.result.ok()) << first.result.error();
    ASSERT_TRUE(second.result.ok()) << second.result.error();
    EXPECT_EQ(first.path, tree.path("list.json"));
    EXPECT_EQ(second.path, tree.path("list-2.json"));
    EXPECT_EQ(tree.read("list.json"), "first");
    EXPECT_EQ(tree.read("list-2.json"), "second");

    const corvella::MadePath failed =
        corvella::fu_writeNumberedFile(tree.path("none/list"), ".json", "lost?");
    EXPECT_FALSE(failed.result.ok());
    EXPECT_NE(failed.result.error().find(tree.path("none/list.json")), std::string::npos);
}

TEST(FuSafety, RemoveEmptyFoldersNeverRemovesAFile) {
    TempTree tree;
    tree.mkdir("drop/empty/deeper");
    tree.write("drop/kept/.hidden");
    tree.write("drop/kept/sub/file.txt");
    tree.mkdir("drop/kept/sub/empty");
    fs::create_symlink(tree.path("drop/kept"), tree.path("drop/link"));

    // The top folder cannot go while files remain in it, hence the failure, but the empty folders
    // below must be gone all the same. drop/empty holds a folder itself, so it can only go after
    // "deeper" has gone.
    EXPECT_FALSE(corvella::fu_removeEmptyFolders(tree.path("drop")).ok());
    EXPECT_FALSE(tree.exists("drop/empty"));
    EXPECT_FALSE(tree.exists("drop/kept/sub/empty"));
    EXPECT_TRUE(tree.exists("drop/kept/.hidden"));
    EXPECT_TRUE(tree.exists("drop/kept/sub/file.txt"));
    EXPECT_TRUE(tree.exists("drop/link"));

    tree.mkdir("only/empty/folders");
    EXPECT_TRUE(corvella::fu_removeEmptyFolders(tree.path("only")).ok());
    EXPECT_FALSE(tree.exists("only"));
}

TEST(FuSafety, KeptFileKeepsTheOriginalWhenItIsOverwritten) {
    TempTree tree;
    const std::string original = tree.write("search/x.png", "original");
    const std::string source = tree.write("drop/x.png", "new");
    tree.mkdir("backup");
    std::vector<double> progress;
    // The file must be kept before the copy replaces it. However it is kept, the later replace
    // must not reach the bytes under backup.
    ASSERT_TRUE(corvella::fu_keepFileAs(original, tree.path("backup/x.png"), [&](double x) {
                    progress.push_back(x);
                }).ok());
    ASSERT_TRUE(corvella::fu_copyFile(source, original, corvella::IfTargetExists::replace).ok());

    EXPECT_EQ(tree.read("backup/x.png"), "original");
    EXPECT_EQ(tree.read("search/x.png"), "new");
    // An assertion, because back() on an empty vector is undefined.
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.back(), 1.0);
    EXPECT_FALSE(corvella::fu_keepFileAs(tree.path("missing"), tree.path("backup/m"), {}).ok());
}

TEST(FuSafety, IdentityFactsAndSync) {
    TempTree tree;
    const std::string a = tree.write("a", "123");
    // Has the same bytes and size as a, so only the identity can tell the two apart.
    const std::string b = tree.write("b", "123");
    fs::create_hard_link(a, tree.path("a-link"));
    fs::create_symlink(a, tree.path("a-symlink"));
    // Links followed: a hard link and a symbolic link to a file are that file.
    const auto identity = [](const std::string& path) -> std::optional<corvella::FileIdentity> {
        // Two nullopts compare equal, so the equality checks below would pass even if every lookup
        // failed; the EXPECT_NE with b rules that out.
        const auto facts = corvella::fu_fileFacts(path, corvella::Links::followed);
        return facts ? std::optional(facts->identity) : std::nullopt;
    };
    EXPECT_EQ(identity(a), identity(tree.path("a-link")));
    EXPECT_EQ(identity(a), identity(tree.path("a-symlink")));
    EXPECT_NE(identity(a), identity(b));
    EXPECT_FALSE(identity(tree.path("missing")));
    EXPECT_FALSE(
        corvella::fu_fileFacts(tree.path("a-symlink"), corvella::Links::followed)->isAlias);
    EXPECT_EQ(corvella::fu_fileFacts(tree.path("a-symlink"), corvella::Links::followed)->size, 3);

    // Facts are of the path itself: a symbolic link is an alias with an identity of its own.
    const auto file = corvella::fu_fileFacts(a);
    ASSERT_TRUE(file);
    EXPECT_FALSE(file->isAlias);
    EXPECT_EQ(file->size, 3);
    const auto link = corvella::fu_fileFacts(tree.path("a-symlink"));
    ASSERT_TRUE(link);
    EXPECT_TRUE(link->isAlias);
    EXPECT_NE(link->identity, file->identity);
    // The size is 0 for a link, although lstat gives the length of its target text, and 0 for a
    // folder too.
    EXPECT_EQ(link->size, 0);
    EXPECT_EQ(corvella::fu_fileFacts(tree.path())->size, 0);
    EXPECT_FALSE(corvella::fu_fileFacts(tree.path("missing")));

    // A path that does not exist must not make the whole sync fail.
    EXPECT_TRUE(corvella::fu_syncFileSystems({tree.path(), tree.path("missing")}).ok());
}

}  // namespace
