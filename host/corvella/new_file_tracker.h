#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace corvella {

// What a watch folder notes of a file between polls; times in nanoseconds since the epoch.
struct FileStamp {
    std::int64_t modified = 0;
    std::int64_t changed = 0;  // status change (creation, rename into the folder, writes)
    std::int64_t size = 0;

    friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

// Decides which files of successive listings of one folder are new and settled. A file is
// reported once: on a later listing than the one that first showed it, when its stamp has not
// changed for the settle time. A file that disappears is forgotten, so it is new again if it
// comes back. Not thread-safe: its owner serialises the calls.
class NewFileTracker {
  public:
    using Listing = std::vector<std::pair<std::string, FileStamp>>;

    // Forgets every file.
    void reset();
    // At the next update, files not yet known whose stamp changed last at or before `time` are
    // taken as already there: they are never reported.
    void ignoreChangedUpTo(std::int64_t time);
    // Takes the folder's present listing at `now`; the paths that have just become new and
    // settled, in listing order.
    std::vector<std::string> update(const Listing& listing, std::int64_t now,
                                    std::int64_t settleTime);

  private:
    struct Entry {
        FileStamp stamp;
        std::int64_t stillSince = 0;
        bool handled = false;
    };

    std::unordered_map<std::string, Entry> entries_;
    std::optional<std::int64_t> knownUpTo_;
};

}  // namespace corvella
