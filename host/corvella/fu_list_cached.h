#pragma once

#include <memory>
#include <string>
#include <vector>

#include "corvella/fu_list.h"

namespace corvella {

// FUList.getFiles behind a cache: the same question (folder and query) asked again within
// `cacheTimeout` seconds of the start of the walk that answered it is answered from memory,
// reporting progress 1 at once. Safe to call from several threads at once: callers asking a
// question whose walk is still running wait for that walk's answer.
class FUListCached {
  public:
    explicit FUListCached(double cacheTimeout);
    ~FUListCached();
    FUListCached(const FUListCached&) = delete;
    FUListCached& operator=(const FUListCached&) = delete;

    std::vector<std::string> getFiles(const std::string& folder, const FUList::Query& query,
                                      KZRecursiveProgress* recursiveProgress = nullptr);
    // The same answer without a copy: the listing the cache holds.
    std::shared_ptr<const std::vector<std::string>> getSharedFiles(
        const std::string& folder, const FUList::Query& query,
        KZRecursiveProgress* recursiveProgress = nullptr);

  private:
    struct Cache;
    double cacheTimeout_;
    std::unique_ptr<Cache> cache_;
};

}  // namespace corvella
