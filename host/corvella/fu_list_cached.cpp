#include "corvella/fu_list_cached.h"

#include <chrono>
#include <compare>
#include <future>
#include <map>
#include <mutex>
#include <utility>

namespace corvella {
namespace {

using TimePoint = std::chrono::steady_clock::time_point;
using SharedListing = std::shared_ptr<const FUList::Listing>;

// Everything that shapes a listing's answer (the progress object does not).
struct Question {
    std::string folder;
    FUList::Query query;

    friend auto operator<=>(const Question&, const Question&) = default;
};

bool isReady(const std::shared_future<SharedListing>& listing) {
    return listing.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

}  // namespace

// Each answer is kept with the time its walk started, so an answer is never trusted longer than
// `cacheTimeout` after the tree was looked at. A walk still running is joined by every caller
// asking the same question: they wait for its answer instead of walking the tree again.
struct FUListCached::Cache {
    struct Answer {
        TimePoint walkStarted;
        std::shared_future<SharedListing> listing;
    };

    std::mutex mutex;
    std::map<Question, Answer> answers;

    bool usable(const Answer& answer, TimePoint now, double timeout) const {
        return !isReady(answer.listing) ||
               std::chrono::duration<double>(now - answer.walkStarted).count() < timeout;
    }

    void dropExpired(TimePoint now, double timeout) {
        std::erase_if(answers,
                      [&](const auto& item) { return !usable(item.second, now, timeout); });
    }
};

FUListCached::FUListCached(double cacheTimeout, Clock clock)
    : cacheTimeout_(cacheTimeout), clock_(std::move(clock)), cache_(std::make_unique<Cache>()) {}

FUListCached::~FUListCached() = default;

FUList::Listing FUListCached::getFiles(const std::string& folder, const FUList::Query& query,
                                       KZRecursiveProgress* recursiveProgress) {
    return *getSharedListing(folder, query, recursiveProgress);
}

SharedListing FUListCached::getSharedListing(const std::string& folder, const FUList::Query& query,
                                             KZRecursiveProgress* recursiveProgress) {
    Question question{folder, query};
    std::promise<SharedListing> walk;
    std::shared_future<SharedListing> answer;
    bool walksHere = false;
    {
        std::lock_guard lock(cache_->mutex);
        const TimePoint now = clock_();
        cache_->dropExpired(now, cacheTimeout_);
        const auto found = cache_->answers.find(question);
        if (found != cache_->answers.end()) {
            answer = found->second.listing;
        } else {
            answer = walk.get_future().share();
            cache_->answers.emplace(question, Cache::Answer{now, answer});
            walksHere = true;
        }
    }
    if (!walksHere) {
        SharedListing listing = answer.get();
        if (recursiveProgress != nullptr) {
            recursiveProgress->report(1);
        }
        return listing;
    }
    try {
        walk.set_value(std::make_shared<const FUList::Listing>(
            FUList::getFiles(folder, query, recursiveProgress)));
    } catch (...) {
        {
            std::lock_guard lock(cache_->mutex);
            cache_->answers.erase(question);
        }
        walk.set_exception(std::current_exception());
        throw;
    }
    return answer.get();
}

}  // namespace corvella
