#include "corvella/new_file_tracker.h"

#include <algorithm>

namespace corvella {

namespace {

// A file seen for the first time is still since its modification time, or since now when that
// time lies in the future.
std::int64_t stillSinceFirstSeen(const FileStamp& stamp, std::int64_t now) {
    return std::min(stamp.modified, now);
}

}  // namespace

bool NewFileTracker::awaitsReport(const Entry& entry) {
    return !entry.handled || entry.handled->size != entry.stamp.size ||
           entry.handled->modified != entry.stamp.modified;
}

void NewFileTracker::reset() {
    entries_.clear();
    knownUpTo_.reset();
}

void NewFileTracker::ignoreChangedUpTo(std::int64_t time) {
    knownUpTo_ = time;
}

std::vector<std::string> NewFileTracker::update(const Listing& listing, std::int64_t now,
                                                std::int64_t settleTime) {
    std::vector<std::string> settled;
    std::unordered_map<std::string, Entry> present;
    present.reserve(listing.size());
    for (const auto& [path, stamp] : listing) {
        const auto known = entries_.find(path);
        if (known == entries_.end()) {
            const bool alreadyThere =
                knownUpTo_ && std::max(stamp.modified, stamp.changed) <= *knownUpTo_;
            present[path] = Entry{.stamp = stamp,
                                  .stillSince = stillSinceFirstSeen(stamp, now),
                                  .handled = alreadyThere ? std::optional(stamp) : std::nullopt};
            continue;
        }
        Entry entry = known->second;
        if (entry.stamp != stamp) {
            // Changed since the last listing: still from now on, whatever its times say.
            entry.stamp = stamp;
            entry.stillSince = now;
        } else if (awaitsReport(entry) && now - entry.stillSince >= settleTime) {
            entry.handled = stamp;
            settled.push_back(path);
        }
        present[path] = entry;
    }
    entries_ = std::move(present);
    knownUpTo_.reset();
    return settled;
}

}  // namespace corvella
