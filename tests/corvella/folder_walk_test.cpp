#include "corvella/internal/folder_walk.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <filesystem>
#include <mutex>
#include <random>
#include <string>
#include <vector>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "corvella/backup_mark.h"
#include "support/deep_tree.h"
#include "support/open_descriptor_limit.h"
#include "support/temp_tree.h"
#include "support/without_file_powers.h"

namespace corvella::internal {
namespace {

namespace fs = std::filesystem;
using testsupport::TempTree;

// Paths of a listing made relative to the tree's root.
std::vector<std::string> relative(const TempTree& tree, const std::vector<std::string>& paths) {
    std::vector<std::string> result;
    for (const std::string& path : paths) {
        result.push_back(path.substr(tree.path().size() + 1));
    }
    return result;
}

// Far more levels than descriptors: a walk that kept one per level would lose the deeper ones.
TEST(FolderWalkDepth, ListsEveryFileOfA2000LevelTreeUnderALowDescriptorLimit) {
    TempTree tree;
    const std::vector<std::string> files =
        testsupport::makeNestedFolders(tree.path(), {.depth = 2000, .fileInEach = "f"});
    const testsupport::OpenDescriptorLimit limit(64);
    ASSERT_TRUE(limit.lowered());

    const FUList::Listing listing = walkFolder(tree.path(), {});

    ASSERT_EQ(listing.files.size(), files.size());
    EXPECT_TRUE(listing.files.paths() == files);
    EXPECT_TRUE(listing.unsearched.empty());
}

TEST(FolderWalkDepth, ListsPathsLongerThanPathMax) {
    TempTree tree;
    const std::vector<std::string> files = testsupport::makeNestedFolders(
        tree.path(), {.name = std::string(200, 'n'), .depth = 30, .fileInEach = "z"});
    ASSERT_GT(files.front().size(), static_cast<std::size_t>(PATH_MAX));

    const FUList::Listing listing = walkFolder(tree.path(), {});

    EXPECT_EQ(listing.files.paths(), files);
    EXPECT_TRUE(listing.unsearched.empty());
}

// Folders whose descriptor was let go are opened again on the way back up, and the walk goes on
// with their remaining entries in order.
TEST(FolderWalkDescriptors, TheListingIsTheSameWhateverTheNumberOfFoldersKeptOpen) {
    TempTree tree;
    for (const char* file : {"9", "a/6", "a/b/5", "a/b/c/3", "a/b/c/d/2", "a/b/c/d/e/1",
                             "a/b/x/y/4", "a/b/z", "a/q/r/s/t/7", "a/z", "g/h/i/8"}) {
        tree.write(file);
    }
    const std::vector<std::string> expected = {"9",           "a/6",         "a/b/5",     "a/b/c/3",
                                               "a/b/c/d/2",   "a/b/c/d/e/1", "a/b/x/y/4", "a/b/z",
                                               "a/q/r/s/t/7", "a/z",         "g/h/i/8"};
    for (const std::size_t threads : {1, 4}) {
        for (const std::size_t limit : {2, 3, 4, 16}) {
            const FUList::Listing listing =
                walkFolder(tree.path(), {.openFolderLimit = limit, .threads = threads});
            EXPECT_EQ(relative(tree, listing.files.paths()), expected) << limit << " " << threads;
            EXPECT_TRUE(listing.unsearched.empty()) << limit << " " << threads;
        }
    }
}

// Eight deep branches walked at once, each by a thread of its own below the folders it may keep
// open: the descriptors held together stay within the limit.
TEST(FolderWalkDescriptors, WideAndDeepTreesStayWithinALimitOnEveryThread) {
    TempTree tree;
    std::vector<std::string> expected;
    for (const char* branch : {"b0", "b1", "b2", "b3", "b4", "b5", "b6", "b7"}) {
        const std::vector<std::string> files =
            testsupport::makeNestedFolders(tree.mkdir(branch), {.depth = 150, .fileInEach = "f"});
        expected.insert(expected.end(), files.begin(), files.end());
    }
    const testsupport::OpenDescriptorLimit limit(300);
    ASSERT_TRUE(limit.lowered());

    const FUList::Listing listing = walkFolder(tree.path(), {.threads = 8});

    EXPECT_TRUE(listing.files.paths() == expected);
    EXPECT_EQ(listing.unsearched, std::vector<FUList::Unsearched>{});
}

// With two descriptors, only the top folder's and the current folder's stay open. "m" is moved
// away (with c1 and c2) while the walk is in c2: on the way back, c1's ".." is no longer "m".
// What is left of "m" and of "p" above it is told, and nothing is listed from where "m" went
// as if it were still "m".
TEST(FolderWalkMoved, FoldersLeftBehindByAMoveAreToldNotSearchedInTheWrongPlace) {
    TempTree tree;
    tree.write("elsewhere/n/wrong.txt");
    tree.write("p/m/c1/c2/leaf.txt");
    tree.write("p/m/n/later.txt");
    tree.write("p/q/after.txt");
    tree.write("z.txt");
    const WalkSetup setup{
        .openFolderLimit = 2, .threads = 1, .onFolderEntered = [&](const std::string& path) {
            if (path == tree.path("p/m/c1/c2")) {
                fs::rename(tree.path("p/m/c1"), tree.path("elsewhere/c1"));
            }
        }};

    const FUList::Listing listing = walkFolder(tree.path(), setup);

    EXPECT_EQ(relative(tree, listing.files.paths()),
              (std::vector<std::string>{"elsewhere/n/wrong.txt", "p/m/c1/c2/leaf.txt", "z.txt"}));
    EXPECT_EQ(listing.unsearched, (std::vector<FUList::Unsearched>{{tree.path("p/m"), ESTALE},
                                                                   {tree.path("p"), ESTALE}}));
}

// A subfolder removed, or replaced by a file or by a link, after its folder was read is simply
// no longer there to search.
TEST(FolderWalkGone, FoldersGoneBeforeTheWalkReachesThemAreNoFailure) {
    TempTree tree;
    tree.write("a/f.txt");
    tree.mkdir("removed");
    tree.mkdir("to_file");
    tree.mkdir("to_link");
    tree.write("w/t.txt");
    const WalkSetup setup{.threads = 1, .onFolderEntered = [&](const std::string& path) {
                              if (path == tree.path("a")) {
                                  fs::remove(tree.path("removed"));
                                  fs::remove(tree.path("to_file"));
                                  tree.write("to_file");
                                  fs::remove(tree.path("to_link"));
                                  fs::create_directory_symlink(tree.path("w"),
                                                               tree.path("to_link"));
                              }
                          }};

    const FUList::Listing listing = walkFolder(tree.path(), setup);

    EXPECT_EQ(relative(tree, listing.files.paths()),
              (std::vector<std::string>{"a/f.txt", "w/t.txt"}));
    EXPECT_TRUE(listing.unsearched.empty());
}

// Excluded folders are never entered, not even looked into: one that cannot be read is no
// failure. Excluded files the filter asks for are listed apart. Patterns with a "/" are read
// inside the listed folder, however the walk splits the tree among threads.
TEST(FolderWalkExclusions, PrunesExcludedFoldersAndListsExcludedFilesApart) {
    TempTree tree;
    tree.write("a.png");
    tree.write("a.png.bak");
    tree.write("node_modules/a.png");
    tree.write("web/node_modules/x/a.png");
    tree.write("web/app/a.png");
    tree.write("build/out/a.png");
    tree.write("build/a.png");
    tree.write("src/build/out/a.png");
    tree.write("deep/1/2/3/a.bak");
    tree.write("deep/1/2/3/a.png");
    tree.write("deep/1/2/4/a.png");
    tree.write("deep/1/2/4/b.bak");
    tree.mkdir("deep/1/2/3/locked/node_modules");
    ASSERT_EQ(chmod(tree.path("web/node_modules").c_str(), 0), 0);
    ASSERT_EQ(chmod(tree.path("deep/1/2/3/locked/node_modules").c_str(), 0), 0);
    const testsupport::WithoutFilePowers withoutPowers;
    const FUList::Query query{
        .excludePatterns = {"node_modules", "*.bak", "build/*", "deep/1/*/3"}};
    for (const std::size_t threads : {1, 4}) {
        for (const std::size_t limit : {2, 16}) {
            SCOPED_TRACE("threads " + std::to_string(threads) + ", limit " + std::to_string(limit));
            std::mutex enteredLock;
            std::vector<std::string> entered;
            const FUList::Listing listing =
                walkFolder(tree.path(), {.query = query,
                                         .openFolderLimit = limit,
                                         .threads = threads,
                                         .onFolderEntered = [&](const std::string& path) {
                                             const std::lock_guard lock(enteredLock);
                                             entered.push_back(path);
                                         }});
            EXPECT_EQ(relative(tree, listing.files.paths()),
                      (std::vector<std::string>{"a.png", "deep/1/2/4/a.png", "src/build/out/a.png",
                                                "web/app/a.png"}));
            EXPECT_EQ(relative(tree, listing.excludedFiles),
                      (std::vector<std::string>{"a.png.bak", "build/a.png", "deep/1/2/4/b.bak"}));
            EXPECT_TRUE(listing.unsearched.empty());
            for (const std::string& path : entered) {
                EXPECT_EQ(path.find("node_modules"), std::string::npos) << path;
                EXPECT_NE(path, tree.path("build/out"));
            }
        }
    }
    ASSERT_EQ(chmod(tree.path("web/node_modules").c_str(), 0700), 0);
    ASSERT_EQ(chmod(tree.path("deep/1/2/3/locked/node_modules").c_str(), 0700), 0);
}

// Without exclusions nothing is listed apart, and a folder that cannot be read is still told.
TEST(FolderWalkExclusions, WithoutThemEveryFolderIsSearched) {
    TempTree tree;
    tree.write("node_modules/a.png");
    tree.write("x.bak");
    tree.mkdir("locked/node_modules");
    ASSERT_EQ(chmod(tree.path("locked/node_modules").c_str(), 0), 0);
    const testsupport::WithoutFilePowers withoutPowers;
    const FUList::Listing listing = walkFolder(tree.path(), {.threads = 1});
    EXPECT_EQ(relative(tree, listing.files.paths()),
              (std::vector<std::string>{"node_modules/a.png", "x.bak"}));
    EXPECT_TRUE(listing.excludedFiles.empty());
    EXPECT_EQ(listing.unsearched,
              (std::vector<FUList::Unsearched>{{tree.path("locked/node_modules"), EACCES}}));
    ASSERT_EQ(chmod(tree.path("locked/node_modules").c_str(), 0700), 0);
}

// A tree of every kind of entry a walk meets, the same for a given seed: files (some hidden, some
// named as a copy's leftover, some matching a filter), folders to several levels, hidden folders,
// folders that cannot be searched, backup and used-file folders, links to files, to folders and
// to nothing, a pipe, and one chain of folders deeper than a thread keeps open.
class GeneratedTree {
  public:
    explicit GeneratedTree(unsigned seed) : random_(seed) {
        fill("", 0);
        const std::string chain = tree_.mkdir("m/chain");
        testsupport::makeNestedFolders(chain, {.name = "c", .depth = 40, .fileInEach = "x.jpg"});
        for (const std::string& locked : locked_) {
            EXPECT_EQ(chmod(tree_.path(locked).c_str(), 0), 0) << locked;
        }
    }

    const TempTree& tree() const { return tree_; }

  private:
    std::size_t pick(std::size_t below) {
        return std::uniform_int_distribution<std::size_t>(0, below - 1)(random_);
    }

    // A name from a small set, so that names repeat across folders and sort among each other.
    std::string name(const char* suffix) {
        static const std::vector<std::string> stems = {"a", "B", "c d", ".h", "é", "zz", "0", "m"};
        return stems[pick(stems.size())] + std::to_string(pick(50)) + suffix;
    }

    void fill(const std::string& folder, int depth) {
        const std::string prefix = folder.empty() ? "" : folder + "/";
        const std::size_t files = pick(7);
        for (std::size_t i = 0; i < files; ++i) {
            tree_.write(prefix + name(pick(3) == 0 ? ".jpg" : ".txt"));
        }
        if (pick(6) == 0) {
            tree_.write(prefix + ".brevand-00ff00ff00ff00ff.part");
        }
        if (pick(5) == 0) {
            fs::create_symlink(tree_.path(prefix + "target.txt"), tree_.path(prefix + "alias.txt"));
        }
        if (pick(5) == 0) {
            fs::create_directory_symlink(tree_.path(), tree_.path(prefix + "up"));
        }
        if (depth == 4) {
            return;
        }
        const std::size_t folders = depth == 0 ? 6 + pick(3) : pick(5);
        for (std::size_t i = 0; i < folders; ++i) {
            const std::string sub = prefix + name("");
            if (fs::exists(tree_.path(sub))) {
                continue;
            }
            tree_.mkdir(sub);
            switch (pick(12)) {
                case 0:
                    locked_.push_back(sub);
                    break;
                case 1:
                    tree_.write(sub + "/" + std::string(kBackupMarkName));
                    break;
                case 2:
                    tree_.write(sub + "/" + std::string(kUsedFilesMarkName));
                    break;
                default:
                    break;
            }
            fill(sub, depth + 1);
        }
    }

    TempTree tree_;
    std::mt19937 random_;
    std::vector<std::string> locked_;
};

// The walk on several threads lists what the walk on one lists, in the same order, whatever the
// query, the threads and the descriptors each may keep.
TEST(FolderWalkThreads, ListTheSameAsOneThreadInTheSameOrder) {
    const std::vector<FUList::Query> queries = {
        {},
        {.searchInHiddenFolders = true},
        {.filterStrings = {".jpg", "B"}},
        {.recursive = false},
    };
    for (const unsigned seed : {1u, 2u, 3u}) {
        const GeneratedTree generated(seed);
        const testsupport::WithoutFilePowers withoutPowers;
        for (std::size_t q = 0; q < queries.size(); ++q) {
            const std::string folder = generated.tree().path();
            const FUList::Listing one = walkFolder(folder, {.query = queries[q], .threads = 1});
            ASSERT_FALSE(one.files.empty());
            for (const std::size_t threads : {2, 8}) {
                for (const std::size_t limit : {2, 16}) {
                    // 1: past the first file read, one thread reads at a time besides the
                    // folder the listing waits for.
                    for (const std::size_t unmerged : {std::size_t{1}, WalkSetup{}.unmergedLimit}) {
                        SCOPED_TRACE("seed " + std::to_string(seed) + ", query " +
                                     std::to_string(q) + ", threads " + std::to_string(threads) +
                                     ", limit " + std::to_string(limit) + ", unmerged " +
                                     std::to_string(unmerged));
                        const FUList::Listing many =
                            walkFolder(folder, {.query = queries[q],
                                                .openFolderLimit = limit,
                                                .threads = threads,
                                                .unmergedLimit = unmerged});
                        EXPECT_TRUE(many.files == one.files);
                        EXPECT_EQ(many.unsearched, one.unsearched);
                        EXPECT_EQ(many.copyLeftovers, one.copyLeftovers);
                    }
                }
            }
        }
    }
}

// What the trees above must hold for the comparison to mean something.
TEST(FolderWalkThreads, TheGeneratedTreesHoldEveryKindOfEntry) {
    for (const unsigned seed : {1u, 2u, 3u}) {
        const GeneratedTree generated(seed);
        const testsupport::WithoutFilePowers withoutPowers;
        const FUList::Listing listing = walkFolder(
            generated.tree().path(), {.query = {.searchInHiddenFolders = true}, .threads = 1});
        EXPECT_GT(listing.files.size(), 100u) << seed;
        EXPECT_FALSE(listing.unsearched.empty()) << seed;
        EXPECT_FALSE(listing.copyLeftovers.empty()) << seed;
    }
}

}  // namespace
}  // namespace corvella::internal
