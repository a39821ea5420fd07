/*
 * Checks when a cached listing is served again and when the folder is walked anew. The tests
 * change the tree behind the cache's back, or compare the shared listings themselves, to tell an
 * old answer from a new one. Tests about age drive a clock by hand, so they need no sleeping; the
 * others use a timeout of 60 seconds, long enough not to run out, or of zero.
 */
#include "corvella/fu_list_cached.h"

#include <cerrno>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "recording_progress.h"
#include "support/temp_tree.h"
#include "support/without_file_powers.h"

namespace corvella {
namespace {

using testsupport::TempTree;

// A clock that stands still until a test moves it on.
class SetClock {
  public:
    // The returned function reads this object at each call, so a later advance is seen by the
    // cache. The SetClock must therefore outlive the cache, which is why tests declare it first.
    FUListCached::Clock clock() {
        return [this] { return now_; };
    }
    void advance(std::chrono::milliseconds span) { now_ += span; }

  private:
    std::chrono::steady_clock::time_point now_{};
};

TEST(FUListCachedTest, AnswersFromCacheWithinTimeoutAndWalksAgainAfter) {
    using std::chrono::milliseconds;
    TempTree tree;
    tree.write("one");
    SetClock time;
    // The timeout is in seconds: 0.2 is 200 ms. At 199 ms the old answer is served without "two";
    // at 199 + 1 = 200 ms the age equals the timeout, and that is already too old.
    FUListCached cached(0.2, time.clock());
    const auto first = cached.getFiles(tree.path(), {}).files;
    tree.write("two");
    time.advance(milliseconds(199));
    EXPECT_EQ(cached.getFiles(tree.path(), {}).files, first);
    time.advance(milliseconds(1));
    EXPECT_EQ(cached.getFiles(tree.path(), {}).files.paths(),
              (std::vector<std::string>{tree.path("one"), tree.path("two")}));
}

// The age of an answer counts from the walk that made it, not from the last time it served.
TEST(FUListCachedTest, AnAnswerServedAgainDoesNotGrowYounger) {
    using std::chrono::milliseconds;
    TempTree tree;
    tree.write("one");
    SetClock time;
    FUListCached cached(10, time.clock());
    // The tree does not change here, so contents could not show a new walk; the test compares
    // which listing is handed out. At 10000 ms the answer has expired, though it was served only
    // 1000 ms before.
    const auto first = cached.getSharedListing(tree.path(), {});
    time.advance(milliseconds(9000));
    EXPECT_EQ(cached.getSharedListing(tree.path(), {}), first);
    time.advance(milliseconds(1000));
    EXPECT_NE(cached.getSharedListing(tree.path(), {}), first);
}

TEST(FUListCachedTest, KeysOnEveryArgument) {
    TempTree tree;
    tree.write("x.png");
    tree.write(".h/y.png");
    tree.write("sub/z.txt");
    // One cache serves all the calls, so an argument left out of the key would bring back an
    // earlier answer. The first call finds x.png and sub/z.txt; searching hidden folders adds
    // .h/y.png, making 3.
    FUListCached cached(60);
    EXPECT_EQ(cached.getFiles(tree.path(), {}).files.size(), 2u);
    EXPECT_EQ(cached.getFiles(tree.path(), {.searchInHiddenFolders = true}).files.size(), 3u);
    EXPECT_EQ(cached.getFiles(tree.path(), {.recursive = false}).files.size(), 1u);
    EXPECT_EQ(
        cached.getFiles(tree.path(), {.filterStrings = {".png"}, .searchInHiddenFolders = true})
            .files.size(),
        2u);
    EXPECT_EQ(cached.getFiles(tree.path("sub"), {}).files.size(), 1u);
    EXPECT_EQ(cached.getFiles(tree.path(), {.excludePatterns = {"sub"}}).files.size(), 1u);
    EXPECT_EQ(cached.getFiles(tree.path(), {.excludePatterns = {"*.png"}}).files.size(), 1u);
}

TEST(FUListCachedTest, ReportsCompletionWhenAnsweringFromCache) {
    TempTree tree;
    tree.write("one");
    FUListCached cached(60);
    const auto walked = cached.getSharedListing(tree.path(), {});
    RecordingProgress delegate;
    // This progress covers half of its delegate's range, so completion arrives there as 0.5, and
    // as a single report since nothing is walked.
    KZRecursiveProgress progress({.size = 0.5}, &delegate);
    EXPECT_EQ(cached.getSharedListing(tree.path(), {}, &progress), walked);
    EXPECT_EQ(delegate.values, std::vector<double>{0.5});
}

TEST(FUListCachedTest, GivesEveryThreadTheSameAnswer) {
    TempTree tree;
    for (int i = 0; i < 50; ++i) {
        tree.write("d" + std::to_string(i % 5) + "/f" + std::to_string(i));
    }
    FUListCached cached(60);
    // Sized before the threads start and not resized after, so each thread can write its own
    // element without a lock. The elements are read only after every join.
    std::vector<std::vector<std::string>> answers(4);
    std::vector<std::thread> threads;
    for (auto& answer : answers) {
        threads.emplace_back([&] { answer = cached.getFiles(tree.path(), {}).files.paths(); });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    for (const auto& answer : answers) {
        EXPECT_EQ(answer.size(), 50u);
        EXPECT_EQ(answer, answers.front());
    }
}

TEST(FUListCachedTest, ZeroTimeoutAlwaysWalks) {
    TempTree tree;
    // Even an answer of age zero is too old for a timeout of zero.
    FUListCached cached(0);
    EXPECT_TRUE(cached.getFiles(tree.path(), {}).files.empty());
    tree.write("new");
    EXPECT_EQ(cached.getFiles(tree.path(), {}).files.size(), 1u);
}

// An answer from the cache still tells the folders its walk could not search, even once they
// can be searched again.
TEST(FUListCachedTest, KeepsTheFoldersItsWalkCouldNotSearch) {
    TempTree tree;
    tree.write("locked/x.txt");
    ASSERT_EQ(chmod(tree.path("locked").c_str(), 0), 0);
    FUListCached cached(60);
    {
        // A process with root's powers can read a folder whatever its mode, so the walk that
        // should fail runs without them.
        const testsupport::WithoutFilePowers withoutPowers;
        EXPECT_EQ(cached.getSharedListing(tree.path(), {})->unsearched,
                  (std::vector<FUList::Unsearched>{{tree.path("locked"), EACCES}}));
    }
    // From here a new walk would find x.txt, so the empty list and the EACCES below can only come
    // from the cache.
    ASSERT_EQ(chmod(tree.path("locked").c_str(), 0700), 0);
    const FUList::Listing cachedAnswer = cached.getFiles(tree.path(), {});
    EXPECT_TRUE(cachedAnswer.files.empty());
    EXPECT_EQ(cachedAnswer.unsearched,
              (std::vector<FUList::Unsearched>{{tree.path("locked"), EACCES}}));
}

}  // namespace
}  // namespace corvella
