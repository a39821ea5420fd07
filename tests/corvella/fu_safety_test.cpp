/*
 * Checks the operations that must not lose a user's file: making folders and files under free
 * names, removing marked or empty folders, keeping an original before it is overwritten, and
 * telling whether two paths are one file. Most tests first put something in the way, such as a
 * taken name, a missing parent or a mount, then check both the result and what remains on disk.
 * Calls that pick a name return it together with their result, so the two are checked as a pair.
 */
#include "corvella/fu_safety.h"

#include <filesystem>
#include <string>
#include <vector>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "corvella/backup_mark.h"
#include "corvella/file_copy.h"
#include "corvella/fu_files.h"
#include "corvella/paths.h"
#include "support/small_file_system.h"
#include "support/temp_tree.h"

namespace fs = std::filesystem;
using testsupport::TempTree;

namespace {

TEST(FuSafety, NewFolderFailsWhenAnythingIsThere) {
    TempTree tree;
    EXPECT_TRUE(corvella::fu_createNewFolder(tree.path("fresh")).ok());
    // The folder made one line above is now in the way. Success therefore means that this very
    // call made the folder.
    EXPECT_FALSE(corvella::fu_createNewFolder(tree.path("fresh")).ok());
    tree.write("file");
    EXPECT_FALSE(corvella::fu_createNewFolder(tree.path("file")).ok());
}

TEST(FuSafety, NumberedFolderTakesTheFirstFreeName) {
    TempTree tree;
    tree.write("Backup 1");  // a file holds the first name, a folder the second
    tree.mkdir("Backup 1-2/inside");
    // The wanted name is tried as it stands, then with "-2", "-3" and so on. A file takes a name
    // just as a folder does, so the first free one is "Backup 1-3".
    const corvella::MadePath made = corvella::fu_createNumberedFolder(tree.path("Backup 1"));
    EXPECT_TRUE(made.result.ok()) << made.result.error();
    EXPECT_EQ(made.path, tree.path("Backup 1-3"));
    EXPECT_TRUE(fs::is_directory(made.path));
    EXPECT_TRUE(tree.exists("Backup 1-2/inside"));

    // The parent is missing, so no number could help. The call fails and gives back the path as it
    // was asked for.
    const corvella::MadePath failed = corvella::fu_createNumberedFolder(tree.path("none/Backup"));
    EXPECT_FALSE(failed.result.ok());
    EXPECT_EQ(failed.path, tree.path("none/Backup"));
}

// A folder made with a fill appears filled or not at all: under its name it already holds what
// the fill wrote, and a fill that fails leaves nothing behind.
TEST(FuSafety, NumberedFolderWithAFillAppearsFilled) {
    TempTree tree;
    tree.mkdir("Backup 1");
    std::vector<std::string> seenDuringTheFill;
    // The fill gets an open descriptor of the folder and its path at that moment, which is a
    // temporary name. It must not keep that path: the final name is given only after the fill
    // succeeds.
    const corvella::MadePath made = corvella::fu_createNumberedFolder(
        tree.path("Backup 1"), [&](int folder, const std::string& path) {
            seenDuringTheFill = testsupport::namesIn(tree.path());
            // The temporary name has to be one that is recognised as a copy's leftover, so that a
            // folder left by an interrupted run can be told from a real one.
            EXPECT_TRUE(corvella::isCopyLeftover(std::string(corvella::fileNameOf(path)))) << path;
            return corvella::writeFolderMark(folder, path, corvella::kBackupMarkName, "mark\n");
        });
    ASSERT_TRUE(made.result.ok()) << made.result.error();
    EXPECT_EQ(made.path, tree.path("Backup 1-2"));
    EXPECT_EQ(seenDuringTheFill.size(), 2u);  // "Backup 1" and the hidden folder
    EXPECT_EQ(testsupport::namesIn(made.path),
              std::vector<std::string>{std::string(corvella::kBackupMarkName)});

    const corvella::MadePath failed =
        corvella::fu_createNumberedFolder(tree.path("Other"), [](int folder, const std::string&) {
            // The fill leaves something behind before it fails, so the clean-up has to remove a
            // folder that is not empty. The fill's own error text reaches the caller unchanged.
            EXPECT_EQ(mkdirat(folder, "half", 0777), 0);
            return corvella::FileResult::failure("the fill failed");
        });
    EXPECT_EQ(failed.result.error(), "the fill failed");
    EXPECT_EQ(testsupport::namesIn(tree.path()),
              (std::vector<std::string>{"Backup 1", "Backup 1-2"}));
}

// A marked folder goes with everything in it, its mark last: a removal stopped part way leaves
// the folder marked.
TEST(FuSafety, RemoveMarkedFolderRemovesTheMarkLast) {
    TempTree tree;
    tree.write("b/.brevand-backup", "mark");
    tree.write("b/a/x.png", "original");
    tree.write("b/y.png", "original");
    EXPECT_TRUE(corvella::fu_removeMarkedFolder(tree.path("b"), corvella::kBackupMarkName).ok());
    EXPECT_FALSE(tree.exists("b"));

    // A folder holding something that cannot be removed: a file system mounted in it stands in.
    tree.write("c/.brevand-backup", "mark");
    tree.write("c/x.png", "original");
    const std::string busy = tree.mkdir("c/busy");
    // A mount point cannot be removed while it is in use, which makes the removal fail part way.
    // Declared after the tree, this object is destroyed before it.
    const testsupport::SmallFileSystem mounted(busy, 64 * 1024);
    if (!mounted.mounted()) {
        GTEST_SKIP() << testsupport::SmallFileSystem::kWhyNot;
    }
    const corvella::FileResult removed =
        corvella::fu_removeMarkedFolder(tree.path("c"), corvella::kBackupMarkName);
    EXPECT_FALSE(removed.ok());
    // With the mark still there, the half-removed folder is still known for what it is, and the
    // removal can be tried again.
    EXPECT_TRUE(tree.exists("c/.brevand-backup"));
}

TEST(FuSafety, NumberedFileNeverReplacesOne) {
    TempTree tree;
    const corvella::MadePath first =
        corvella::fu_writeNumberedFile(tree.path("list"), ".json", "first");
    // The number goes between the stem and the extension, giving "list-2.json". The first file's
    // content is read back to show that the second write did not touch it.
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
    // The error names the full path that was tried first, extension included, so the user can see
    // where the file should have gone.
    EXPECT_NE(failed.result.error().find(tree.path("none/list.json")), std::string::npos);
}

TEST(FuSafety, RemoveEmptyFoldersNeverRemovesAFile) {
    TempTree tree;
    tree.mkdir("drop/empty/deeper");
    tree.write("drop/kept/.hidden");
    tree.write("drop/kept/sub/file.txt");
    tree.mkdir("drop/kept/sub/empty");
    // The link leads to a folder that keeps its files. It counts as something to keep: it is
    // neither followed nor removed.
    fs::create_symlink(tree.path("drop/kept"), tree.path("drop/link"));

    // The result tells whether the top folder itself is gone. Here files keep it in place, so the
    // call fails, yet the empty folders below it are removed all the same.
    EXPECT_FALSE(corvella::fu_removeEmptyFolders(tree.path("drop")).ok());
    EXPECT_FALSE(tree.exists("drop/empty"));
    EXPECT_FALSE(tree.exists("drop/kept/sub/empty"));
    EXPECT_TRUE(tree.exists("drop/kept/.hidden"));
    EXPECT_TRUE(tree.exists("drop/kept/sub/file.txt"));
    EXPECT_TRUE(tree.exists("drop/link"));

    // Each folder becomes empty once the one inside it is gone, so working from the deepest up
    // removes the whole chain, the top folder included.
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
    // The original must be kept before the copy replaces it; in the other order the backup would
    // hold "new".
    ASSERT_TRUE(corvella::fu_keepFileAs(original, tree.path("backup/x.png"), [&](double x) {
                    progress.push_back(x);
                }).ok());
    ASSERT_TRUE(corvella::fu_copyFile(source, original, corvella::IfTargetExists::replace).ok());

    // The kept file must not change along with the path it was taken from, whatever way it was
    // kept.
    EXPECT_EQ(tree.read("backup/x.png"), "original");
    EXPECT_EQ(tree.read("search/x.png"), "new");
    ASSERT_FALSE(progress.empty());
    // The last report has to be exactly 1.0, so a progress display ends full.
    EXPECT_EQ(progress.back(), 1.0);
    // An empty progress function is accepted; what fails here is the missing source.
    EXPECT_FALSE(corvella::fu_keepFileAs(tree.path("missing"), tree.path("backup/m"), {}).ok());
}

TEST(FuSafety, IdentityFactsAndSync) {
    TempTree tree;
    const std::string a = tree.write("a", "123");
    // Same content and same size as "a", so only the identity can tell the two apart.
    const std::string b = tree.write("b", "123");
    fs::create_hard_link(a, tree.path("a-link"));
    fs::create_symlink(a, tree.path("a-symlink"));
    // Links followed: a hard link and a symbolic link to a file are that file.
    const auto identity = [](const std::string& path) -> std::optional<corvella::FileIdentity> {
        // Two empty optionals compare equal, so the equalities below would also hold if both
        // lookups failed. The later checks on "a" itself rule that out.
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
    // The size is that of file content only. The system reports the length of a link's target
    // text, and some size for a folder, but both come out as 0 here.
    EXPECT_EQ(link->size, 0);
    EXPECT_EQ(corvella::fu_fileFacts(tree.path())->size, 0);
    EXPECT_FALSE(corvella::fu_fileFacts(tree.path("missing")));

    // A path that no longer exists does not make the sync fail for the others.
    EXPECT_TRUE(corvella::fu_syncFileSystems({tree.path(), tree.path("missing")}).ok());
}

}  // namespace
