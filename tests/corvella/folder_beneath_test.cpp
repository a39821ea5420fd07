#include "corvella/folder_beneath.h"

#include <climits>
#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>

#include "support/deep_tree.h"
#include "support/temp_tree.h"

namespace corvella {
namespace {

namespace fs = std::filesystem;
using testsupport::TempTree;

// Entries are reached through real folders beneath the root, or not at all.
TEST(FolderBeneath, ReachesEntriesOnlyThroughRealFoldersBeneathIt) {
    TempTree tree;
    tree.write("root/a/b/x.png", "inside");
    // The tree outside mirrors b/x.png, so following the link would find a real file; a refusal
    // cannot be mistaken for something missing.
    tree.write("outside/b/x.png", "outside");
    fs::create_directory_symlink(tree.path("outside"), tree.path("root/link"));
    tree.write("root/file", "not a folder");
    const std::optional<FolderBeneath> root = FolderBeneath::open(tree.path("root"));
    ASSERT_TRUE(root);

    struct Case {
        std::string relative;
        int error;  // 0 when reached
    };
    // The error tells the reasons apart: ELOOP for a link on the way, EXDEV for leaving the root,
    // ENOTDIR for a file used as a folder and ENOENT for a missing one.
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
        // The path is kept as it was asked for, even on failure and without tidying
        // "a//b/./x.png".
        EXPECT_EQ(entry.path, tree.path("root") + "/" + c.relative);
        if (c.error == 0) {
            struct stat info {};
            // Success means that the folder was reached, not that the entry exists: "x.png"
            // directly in the root gives error 0, yet there is no such file.
            EXPECT_EQ(fstatat(entry.folder.get(), entry.name.c_str(), &info, 0),
                      entry.name == "x.png" && c.relative != "x.png" ? 0 : -1);
        }
    }
}

// Folders are made from the deepest one there already is, and never through a link or a file.
TEST(FolderBeneath, MakesTheMissingFoldersOnTheWayWhenAsked) {
    TempTree tree;
    tree.mkdir("root/a/b");
    tree.write("root/file");
    fs::create_directory_symlink(tree.mkdir("outside"), tree.path("root/link"));
    // This link lies below real folders, so the check has to hold at every depth and not just at
    // the first step.
    fs::create_directory_symlink(tree.path("outside"), tree.path("root/a/b/deeplink"));
    const std::optional<FolderBeneath> root = FolderBeneath::open(tree.path("root"));
    ASSERT_TRUE(root);
    const struct {
        std::string relative;
        int error;
    } cases[] = {
        {"new/x.png", 0},          {"m/n/o/x.png", 0},      {"a/b/x.png", 0},
        {"a/b/c/d/x.png", 0},      {"link/c/x.png", ELOOP}, {"a/b/deeplink/c/x.png", ELOOP},
        {"file/c/x.png", ENOTDIR},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.relative);
        const OpenedEntry entry = root->entryAt(c.relative, MissingFolders::create);
        EXPECT_EQ(entry.error, c.error);
        // For "m/n/o/x.png" this is "m/n/o", the folder that should now exist.
        const std::string parent = c.relative.substr(0, c.relative.rfind('/'));
        // Only the last component is not followed here, so a folder wrongly made through a link
        // would still show up as one.
        EXPECT_EQ(fs::is_directory(fs::symlink_status(tree.path("root/" + parent))), c.error == 0);
    }
    EXPECT_TRUE(fs::is_empty(tree.path("outside")));
}

// A look at an entry tells a link from what it points to, and why an entry cannot be looked at.
TEST(FolderBeneath, LooksAtEntriesWithoutFollowingThem) {
    TempTree tree;
    tree.write("root/a/x.png", "data");
    fs::create_symlink(tree.path("root/a/x.png"), tree.path("root/a/link.png"));
    const std::optional<FolderBeneath> root = FolderBeneath::open(tree.path("root"));
    ASSERT_TRUE(root);

    const std::optional<FileFacts> file = root->factsAt("a/x.png");
    ASSERT_TRUE(file);
    EXPECT_FALSE(file->isAlias);
    EXPECT_EQ(file->size, 4);
    const std::optional<FileFacts> link = root->factsAt("a/link.png");
    ASSERT_TRUE(link);
    EXPECT_TRUE(link->isAlias);
    // The link has an identity of its own, so it cannot pass for the file it points to.
    EXPECT_NE(link->identity, file->identity);
    EXPECT_FALSE(root->factsAt("a/gone.png"));
    // The reason is left in errno, which has to be read before another call can change it.
    EXPECT_EQ(errno, ENOENT);
}

// A path longer than the system's limit is reached one folder at a time.
TEST(FolderBeneath, PathsOfAnyLength) {
    TempTree tree;
    const std::optional<FolderBeneath> root = FolderBeneath::open(tree.mkdir("root"));
    ASSERT_TRUE(root);
    std::string relative;
    while (relative.size() < PATH_MAX + 200) {
        // Each name has 200 characters, below the usual limit of 255 for one name, so only the
        // whole path is too long. With a PATH_MAX of 4096 the loop stops after 22 folders, at 4422
        // characters.
        relative += std::string(200, 'd') + "/";
    }
    relative += "x.png";
    const OpenedEntry entry = root->entryAt(relative, MissingFolders::create);
    ASSERT_TRUE(entry.ok()) << entry.error;
    // Created relative to the open folder, as no single call would accept the full path.
    const int fd = openat(entry.folder.get(), entry.name.c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    close(fd);
    // Asked without creating, so this shows that the folders made above can be found again.
    const OpenedEntry again = root->entryAt(relative);
    ASSERT_TRUE(again.ok());
    struct stat info {};
    EXPECT_EQ(fstatat(again.folder.get(), "x.png", &info, 0), 0);
    const std::optional<FileFacts> facts = root->factsAt(relative);
    ASSERT_TRUE(facts);
    EXPECT_EQ(facts->identity, factsFrom(info).identity);
    // Removal one level at a time, as the path is too long for the file system calls.
    std::string parent = relative.substr(0, relative.rfind('/'));
    EXPECT_EQ(unlinkat(again.folder.get(), "x.png", 0), 0);
    // Goes from the deepest folder upwards, since a folder must be empty to be removed. Each pass
    // opens the folder above, removes the last component and cuts it off; when no slash is left,
    // parent becomes empty and the loop ends with the root still in place.
    while (!parent.empty()) {
        const OpenedEntry folder = root->entryAt(parent);
        ASSERT_TRUE(folder.ok());
        EXPECT_EQ(unlinkat(folder.folder.get(), folder.name.c_str(), AT_REMOVEDIR), 0);
        const std::size_t slash = parent.rfind('/');
        parent = slash == std::string::npos ? "" : parent.substr(0, slash);
    }
}

// A path of PATH_MAX or more is walked one folder at a time, which refuses what openat2 refuses:
// a symbolic link wherever it lies on the way, and "..", whether missing folders are made or not.
TEST(FolderBeneath, TheWalkOfALongPathRefusesLinksAndParents) {
    TempTree tree;
    const std::string name(200, 'd');
    constexpr std::size_t depth = PATH_MAX / 201 + 1;
    testsupport::makeNestedFolders(tree.mkdir("root"), {.name = name, .depth = depth});
    testsupport::makeNestedFolders(tree.mkdir("outside"),
                                   {.name = name, .depth = depth, .fileInEach = "x.png"});
    std::string chain = name;
    for (std::size_t i = 1; i < depth; ++i) {
        chain += "/" + name;
    }
    ASSERT_GE(chain.size(), PATH_MAX);
    const std::optional<FolderBeneath> root = FolderBeneath::open(tree.path("root"));
    ASSERT_TRUE(root);
    // Links to the outside folder at the top of the chain and at its bottom.
    fs::create_directory_symlink(tree.path("outside"), tree.path("root/link"));
    {
        const OpenedEntry bottom = root->entryAt(chain + "/link");
        ASSERT_TRUE(bottom.ok()) << bottom.error;
        ASSERT_EQ(symlinkat(tree.path("outside").c_str(), bottom.folder.get(), "link"), 0);
    }
    // Enough ".." to climb out of the root into the tree holding it.
    std::string climb;
    for (std::size_t i = 0; i <= depth; ++i) {
        climb += "../";
    }

    const struct {
        const char* what;
        std::string relative;
        int error;  // 0 when reached
    } cases[] = {
        {"the chain", chain + "/x.png", 0},
        {"a link, then the chain", "link/" + chain + "/x.png", ELOOP},
        {"the chain, then a link", chain + "/link/x.png", ELOOP},
        {"the chain, a link and a folder", chain + "/link/" + name + "/x.png", ELOOP},
        {"the chain, a link and a new folder", chain + "/link/new/x.png", ELOOP},
        {"the chain, then out of the root", chain + "/" + climb + "outside/x.png", EXDEV},
        {"out of the root and down the chain", chain + "/" + climb + "outside/" + chain + "/x.png",
         EXDEV},
    };
    for (const MissingFolders missing : {MissingFolders::fail, MissingFolders::create}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) +
                         (missing == MissingFolders::create ? ", making folders" : ""));
            const OpenedEntry entry = root->entryAt(c.relative, missing);
            EXPECT_EQ(entry.error, c.error);
            EXPECT_EQ(entry.folder.valid(), c.error == 0);
        }
    }
    EXPECT_EQ(testsupport::namesIn(tree.path("outside")), std::vector<std::string>{name});
}

// The tests that reach entries through links and ".." on short paths, where openat2 decides.
constexpr const char* shortPathTests =
    "FolderBeneath.ReachesEntriesOnlyThroughRealFoldersBeneathIt:"
    "FolderBeneath.MakesTheMissingFoldersOnTheWayWhenAsked";

// Where the kernel lacks openat2, entries are reached one folder at a time with the same refusals:
// the tests of short paths pass again in a child process whose every openat2 strace fails with
// ENOSYS.
TEST(FolderBeneath, WithoutOpenat2TheWalkRefusesTheSame) {
    const QString strace = QStandardPaths::findExecutable("strace");
    if (strace.isEmpty()) {
        GTEST_SKIP() << "strace is not installed: openat2 cannot be made to fail";
    }
    QProcess probe;
    probe.start(strace, {"-o", "/dev/null", "true"});
    if (!probe.waitForFinished(60000) || probe.exitCode() != 0) {
        GTEST_SKIP() << "strace cannot trace here (ptrace is not permitted)";
    }
    TempTree tree;
    const QString log = QString::fromStdString(tree.path("strace.log"));
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // LeakSanitizer cannot run under a tracer.
    environment.insert("ASAN_OPTIONS", "detect_leaks=0");
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    const QString self = QString::fromStdString(fs::read_symlink("/proc/self/exe").string());
    child.start(strace,
                {"-f", "-qq", "-o", log, "-e", "trace=openat2", "-e", "inject=openat2:error=ENOSYS",
                 self, QString("--gtest_filter=") + shortPathTests});
    ASSERT_TRUE(child.waitForFinished(120000));
    const std::string printed = child.readAll().toStdString();
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0) << printed;
    EXPECT_NE(printed.find("[  PASSED  ] 2 tests."), std::string::npos) << printed;
    EXPECT_NE(tree.read("strace.log").find("= -1 ENOSYS (Function not implemented) (INJECTED)"),
              std::string::npos);
}

}  // namespace
}  // namespace corvella
