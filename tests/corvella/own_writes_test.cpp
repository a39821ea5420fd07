#include "corvella/own_writes.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "corvella/unique_fd.h"
#include "support/temp_tree.h"

namespace corvella {
namespace {

namespace fs = std::filesystem;
using testsupport::TempTree;

// The file at `path` as a watch folder sees it (a link is read through).
FileFacts seen(const std::string& path) {
    const std::optional<FileFacts> facts = fu_fileFacts(path, Links::followed);
    EXPECT_TRUE(facts.has_value()) << path;
    return facts.value_or(FileFacts{});
}

// Notes `name` in the folder `folder` as written, as a batch does right after putting it there.
void note(OwnWrites& record, const std::string& folder, const std::string& name) {
    const UniqueFd opened(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    ASSERT_TRUE(opened.valid()) << folder;
    record.noteAt(opened.get(), name, seen(folder + "/" + name).identity);
}

TEST(OwnWrites, AWrittenFileIsKnownAtItsPlaceHoweverThePathIsSpelt) {
    TempTree tree;
    const std::string file = tree.write("out/x.png", "written");
    tree.write("out/y.png", "somebody's");
    fs::create_directory_symlink(tree.path("out"), tree.path("linked"));
    OwnWrites record;
    EXPECT_FALSE(record.wrote(file, seen(file)));

    note(record, tree.path("out"), "x.png");

    EXPECT_TRUE(record.wrote(file, seen(file)));
    EXPECT_TRUE(record.wrote(tree.path("linked/x.png"), seen(file)));
    EXPECT_TRUE(record.wrote(tree.path("out/./x.png"), seen(file)));
    EXPECT_FALSE(record.wrote(tree.path("out/y.png"), seen(tree.path("out/y.png"))));
}

// Whatever somebody else does to a written file afterwards makes it a file like any other: at its
// place as another file or another version, or elsewhere under the same name.
TEST(OwnWrites, AFileChangedOrMovedAfterwardsIsNotKnown) {
    struct Case {
        const char* what;
        std::function<void(TempTree&)> change;
        const char* lookAt;
    };
    const std::vector<Case> cases = {
        {"appended to",
         [](TempTree& tree) { std::ofstream(tree.path("out/x.png"), std::ios::app) << "more"; },
         "out/x.png"},
        {"its modification time set",
         [](TempTree& tree) {
             fs::last_write_time(
                 tree.path("out/x.png"),
                 fs::last_write_time(tree.path("out/x.png")) - std::chrono::hours(1));
         },
         "out/x.png"},
        {"another file of the same size renamed over it",
         [](TempTree& tree) {
             tree.write("elsewhere/x.png", "WRITTEN");
             fs::rename(tree.path("elsewhere/x.png"), tree.path("out/x.png"));
         },
         "out/x.png"},
        {"moved into another folder",
         [](TempTree& tree) {
             tree.mkdir("other");
             fs::rename(tree.path("out/x.png"), tree.path("other/x.png"));
         },
         "other/x.png"},
        {"renamed in its folder",
         [](TempTree& tree) { fs::rename(tree.path("out/x.png"), tree.path("out/z.png")); },
         "out/z.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempTree tree;
        tree.write("out/x.png", "written");
        OwnWrites record;
        note(record, tree.path("out"), "x.png");
        c.change(tree);
        const std::string path = tree.path(c.lookAt);
        EXPECT_FALSE(record.wrote(path, seen(path)));
    }
}

// A file put in place by somebody else before the batch could note its own is not noted, and
// what the batch wrote there earlier no longer counts either.
TEST(OwnWrites, NothingIsNotedForAFileSomebodyElsePutThere) {
    TempTree tree;
    const std::string file = tree.write("out/x.png", "first");
    OwnWrites record;
    note(record, tree.path("out"), "x.png");
    const FileIdentity placed = seen(file).identity;
    const FileFacts first = seen(file);
    tree.write("elsewhere/x.png", "theirs");
    fs::rename(tree.path("elsewhere/x.png"), file);

    const UniqueFd folder(open(tree.path("out").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    record.noteAt(folder.get(), "x.png", placed);

    EXPECT_FALSE(record.wrote(file, seen(file)));
    EXPECT_FALSE(record.wrote(file, first));
}

}  // namespace
}  // namespace corvella
