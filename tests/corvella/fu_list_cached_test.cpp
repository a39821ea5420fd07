#include "corvella/fu_list_cached.h"

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "recording_progress.h"
#include "support/temp_tree.h"

namespace corvella {
namespace {

using testsupport::TempTree;

TEST(FUListCachedTest, AnswersFromCacheWithinTimeoutAndWalksAgainAfter) {
    TempTree tree;
    tree.write("one");
    FUListCached cached(0.2);
    const auto first = cached.getFiles(tree.path(), {});
    tree.write("two");
    EXPECT_EQ(cached.getFiles(tree.path(), {}), first);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(cached.getFiles(tree.path(), {}),
              (std::vector<std::string>{tree.path("one"), tree.path("two")}));
}

TEST(FUListCachedTest, KeysOnEveryArgument) {
    TempTree tree;
    tree.write("x.png");
    tree.write(".h/y.png");
    tree.write("sub/z.txt");
    FUListCached cached(60);
    EXPECT_EQ(cached.getFiles(tree.path(), {}).size(), 2u);
    EXPECT_EQ(cached.getFiles(tree.path(), {.searchInHiddenFolders = true}).size(), 3u);
    EXPECT_EQ(cached.getFiles(tree.path(), {.recursive = false}).size(), 1u);
    EXPECT_EQ(
        cached.getFiles(tree.path(), {.filterStrings = {".png"}, .searchInHiddenFolders = true})
            .size(),
        2u);
    EXPECT_EQ(cached.getFiles(tree.path("sub"), {}).size(), 1u);
}

TEST(FUListCachedTest, ReportsCompletionWhenAnsweringFromCache) {
    TempTree tree;
    tree.write("one");
    FUListCached cached(60);
    cached.getFiles(tree.path(), {});
    RecordingProgress delegate;
    KZRecursiveProgress progress({.size = 0.5}, &delegate);
    cached.getFiles(tree.path(), {}, &progress);
    EXPECT_EQ(delegate.values, std::vector<double>{0.5});
}

TEST(FUListCachedTest, GivesEveryThreadTheSameAnswer) {
    TempTree tree;
    for (int i = 0; i < 50; ++i) {
        tree.write("d" + std::to_string(i % 5) + "/f" + std::to_string(i));
    }
    FUListCached cached(60);
    std::vector<std::vector<std::string>> answers(4);
    std::vector<std::thread> threads;
    for (auto& answer : answers) {
        threads.emplace_back([&] { answer = cached.getFiles(tree.path(), {}); });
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
    FUListCached cached(0);
    EXPECT_TRUE(cached.getFiles(tree.path(), {}).empty());
    tree.write("new");
    EXPECT_EQ(cached.getFiles(tree.path(), {}).size(), 1u);
}

}  // namespace
}  // namespace corvella
