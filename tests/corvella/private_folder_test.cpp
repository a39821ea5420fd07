#include "corvella/private_folder.h"

#include <functional>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "support/temp_tree.h"

namespace corvella {
namespace {

using testsupport::TempTree;

// The user that owns what the tests hand to another.
constexpr uid_t nobody = 65534;

struct stat factsOf(const std::string& path) {
    struct stat facts {};
    EXPECT_EQ(lstat(path.c_str(), &facts), 0) << path;
    return facts;
}

// A missing folder is made 0700 whatever the umask, and taken again as it is.
TEST(PrivateFolder, MakesAMissingFolderForItsUserAlone) {
    TempTree tree;
    const std::string folder = tree.path("brevand-1000");
    const mode_t umaskBefore = umask(0277);
    const FileResult made = fu_privateFolder(folder);
    umask(umaskBefore);
    ASSERT_TRUE(made) << made.error();
    const struct stat facts = factsOf(folder);
    EXPECT_TRUE(S_ISDIR(facts.st_mode));
    EXPECT_EQ(facts.st_mode & 07777, 0700u);
    EXPECT_EQ(facts.st_uid, geteuid());
    const FileResult again = fu_privateFolder(folder);
    EXPECT_TRUE(again) << again.error();
}

// One folder fu_privateFolder must refuse: how the test makes it, and why it is refused.
struct Refused {
    std::string name;
    // Makes the folder (or what stands in its place) at `path` in `tree`; whether it could.
    std::function<bool(TempTree& tree, const std::string& path)> make;
    // The failure, with PATH for the folder's path.
    std::string refusal;
};

bool folderWithMode(const std::string& path, mode_t mode) {
    return mkdir(path.c_str(), 0700) == 0 && chmod(path.c_str(), mode) == 0;
}

// Each case is refused with its reason, and left as it is.
void expectRefused(const std::vector<Refused>& cases) {
    for (const Refused& c : cases) {
        SCOPED_TRACE(c.name);
        TempTree tree;
        const std::string path = tree.path(c.name);
        ASSERT_TRUE(c.make(tree, path));
        const struct stat before = factsOf(path);
        const FileResult taken = fu_privateFolder(path);
        std::string refusal = c.refusal;
        refusal.replace(refusal.find("PATH"), 4, path);
        EXPECT_EQ(taken.error(), refusal);
        const struct stat after = factsOf(path);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(after.st_uid, before.st_uid);
    }
}

// What others could enter, or put another folder in the place of, is refused.
TEST(PrivateFolder, RefusesAFolderOthersCouldEnterOrReplace) {
    const std::string me = std::to_string(geteuid());
    expectRefused({
        {"open", [](TempTree&, const std::string& path) { return folderWithMode(path, 0755); },
         "\"PATH\" is open to other users (mode 0755)"},
        {"group", [](TempTree&, const std::string& path) { return folderWithMode(path, 0710); },
         "\"PATH\" is open to other users (mode 0710)"},
        {"link",
         [](TempTree& tree, const std::string& path) {
             return symlink(tree.mkdir("elsewhere").c_str(), path.c_str()) == 0 &&
                    chmod(tree.path("elsewhere").c_str(), 0700) == 0;
         },
         "\"PATH\" is a symbolic link or a file, not a folder"},
        {"file", [](TempTree& tree, const std::string&) { return !tree.write("file").empty(); },
         "\"PATH\" is a symbolic link or a file, not a folder"},
        {"shared/mine",
         [](TempTree& tree, const std::string& path) {
             return folderWithMode(tree.path("shared"), 0777) && folderWithMode(path, 0700);
         },
         "others can put another folder in the place of \"PATH\": the folder holding it "
         "belongs to uid " +
             me + " and has mode 0777"},
    });
}

// A folder of another user's, or in a folder of another user's, is refused. Handing a folder to
// another user takes root.
TEST(PrivateFolder, RefusesWhatAnotherUserHolds) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "only root can hand a folder to another user";
    }
    expectRefused({
        {"theirs",
         [](TempTree&, const std::string& path) {
             return folderWithMode(path, 0700) && chown(path.c_str(), nobody, nobody) == 0;
         },
         "\"PATH\" belongs to another user (uid 65534)"},
        {"given/mine",
         [](TempTree& tree, const std::string& path) {
             return folderWithMode(tree.path("given"), 0755) &&
                    chown(tree.path("given").c_str(), nobody, nobody) == 0 &&
                    folderWithMode(path, 0700);
         },
         "others can put another folder in the place of \"PATH\": the folder holding it "
         "belongs to uid 65534 and has mode 0755"},
    });
}

// A sticky folder that everyone writes to, such as /tmp, is a fit place: only the folder's owner
// can take it away.
TEST(PrivateFolder, TakesAFolderInAStickyFolderOpenToAll) {
    TempTree tree;
    const std::string shared = tree.mkdir("tmp");
    ASSERT_EQ(chmod(shared.c_str(), 01777), 0);
    const FileResult made = fu_privateFolder(shared + "/brevand-1000");
    EXPECT_TRUE(made) << made.error();
}

TEST(PrivateFolder, SaysWhyAFolderCannotBeMade) {
    TempTree tree;
    const std::string path = tree.path("missing/brevand-1000");
    EXPECT_EQ(fu_privateFolder(path).error(),
              "Cannot make \"" + path + "\": No such file or directory");
}

}  // namespace
}  // namespace corvella
