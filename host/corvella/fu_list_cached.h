#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "corvella/fu_list.h"

namespace corvella {

// FUList.getFiles behind a cache: the same question (folder and query) asked again within
// `cacheTimeout` seconds (by `clock`) of the start of the walk that answered it is answered from
// memory, reporting progress 1 at once. The whole listing is kept, the folders it could not search
// included, so every caller answered from it learns of them. Safe to call from several threads
// at once: callers asking a question whose walk is still running wait for that walk's answer.
class FUListCached {
  public:
    // The clock the age of an answer is read from; tests pass one they move on themselves.
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    explicit FUListCached(double cacheTimeout, Clock clock = std::chrono::steady_clock::now);
    ~FUListCached();
    FUListCached(const FUListCached&) = delete;
    FUListCached& operator=(const FUListCached&) = delete;

    // A copy of the listing the cache holds for the question.
    [[nodiscard]] FUList::Listing getFiles(const std::string& folder, const FUList::Query& query,
                                           KZRecursiveProgress* recursiveProgress = nullptr);
    // The same answer without a copy: the listing the cache holds, shared with every caller.
    //   getSharedListing("/s", {})->unsearched    the folders under "/s" that could not be searched
    [[nodiscard]] std::shared_ptr<const FUList::Listing> getSharedListing(
        const std::string& folder, const FUList::Query& query,
        KZRecursiveProgress* recursiveProgress = nullptr);

  private:
    struct Cache;
    double cacheTimeout_;
    Clock clock_;
    std::unique_ptr<Cache> cache_;
};

}  // namespace corvella
