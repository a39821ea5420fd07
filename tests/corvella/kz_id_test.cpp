/*
 * Checks that generated ids have the right shape and do not repeat across threads, and that a list
 * of records can be searched by id. An id is a prefix, a second part, a lower-case UUID and, if
 * asked for, a dash and a growing counter.
 */
#include "corvella/kz_id.h"

#include <mutex>
#include <set>
#include <thread>

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// True when the whole of `text` matches `pattern`.
bool matches(const std::string& text, const std::string& pattern) {
    const QRegularExpression whole(
        QRegularExpression::anchoredPattern(QString::fromStdString(pattern)));
    return whole.match(QString::fromStdString(text)).hasMatch();
}

using corvella::indexOf;
using corvella::KZId;

const std::string uuidPattern = "[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}";

TEST(KZId, ShapeWithPrefixSecondAndCounter) {
    // Prefixes go into the pattern unescaped, so a new case with a character special to regular
    // expressions must escape it there.
    const struct {
        std::string prefix;
        std::string second;
        bool useCounter;
        std::string pattern;
    } cases[] = {
        {"", "", true, uuidPattern + "-[0-9]+"},
        {"BRV", "", true, "BRV" + uuidPattern + "-[0-9]+"},
        {"BRV", "x_", true, "BRVx_" + uuidPattern + "-[0-9]+"},
        {"BRV", "", false, "BRV" + uuidPattern},
    };
    for (const auto& c : cases) {
        const std::string id = KZId::newId(c.prefix, c.second, c.useCounter);
        EXPECT_TRUE(matches(id, c.pattern)) << id;
    }
}

TEST(KZId, CounterGrows) {
    const auto counterOf = [](const std::string& id) {
        // The UUID has dashes too, so the counter is what follows the last one; this works only
        // for ids made with a counter.
        return std::stoull(id.substr(id.rfind('-') + 1));
    };
    const std::string first = KZId::newId();
    const std::string second = KZId::newId();
    EXPECT_LT(counterOf(first), counterOf(second));
}

TEST(KZId, UniqueAcrossThreads) {
    std::mutex mutex;
    std::set<std::string> ids;
    std::vector<std::thread> threads;
    constexpr int perThread = 2000;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            std::vector<std::string> mine;
            for (int i = 0; i < perThread; ++i) {
                // Odd threads leave the counter out, so their ids rest on the UUID alone.
                mine.push_back(KZId::newId({}, {}, t % 2 == 0));
            }
            // Merging once per thread keeps the lock out of the generating loop, so the threads
            // really run side by side.
            std::lock_guard lock(mutex);
            ids.insert(mine.begin(), mine.end());
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    // A set drops duplicates, so a single repeat would leave 7999 instead of 8000.
    EXPECT_EQ(ids.size(), 4u * perThread);
}

struct Named {
    std::string id;
    int value = 0;
};
static_assert(corvella::KZIdentifiable<Named>);
static_assert(!corvella::KZIdentifiable<int>);

TEST(KZIdentifiable, IndexOfFindsTheFirstMatch) {
    const std::vector<Named> list = {{"a", 1}, {"b", 2}, {"a", 3}};
    EXPECT_EQ(indexOf(list, "a"), 0u);
    EXPECT_EQ(indexOf(list, "b"), 1u);
    EXPECT_EQ(indexOf(list, "c"), std::nullopt);
    EXPECT_EQ(indexOf(std::vector<Named>{}, "a"), std::nullopt);
}

}  // namespace
