#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "corvella/file_facts.h"

namespace corvella {

// What a watch folder notes of a file between polls; times in nanoseconds since the epoch.
struct FileStamp {
    std::int64_t modified = 0;
    std::int64_t changed = 0;  // status change (creation, rename into the folder, writes)
    std::int64_t size = 0;
    // Which file it is: another file renamed into its place is another stamp.
    FileIdentity identity{};

    friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

// Decides which files of successive listings of one folder are new and settled. A file is
// reported on a later listing than the one that first showed it, when its stamp has not changed
// for the settle time. Once reported (or passed over as already there), it is reported again only
// as a new version: when its size or modification time has changed since, once the changed file
// has settled in the same way (a change of its status alone, such as its permissions, is no new
// version). A file that disappears is forgotten, so it is new again if it comes back. Not
// thread-safe: its owner serialises the calls.
class NewFileTracker {
  public:
    using Listing = std::vector<std::pair<std::string, FileStamp>>;

    // Forgets every file.
    void reset();
    // At the next update, files not yet known whose stamp changed last at or before `time` are
    // taken as already there: they are reported only once a new version of them has settled.
    void ignoreChangedUpTo(std::int64_t time);
    // Takes the folder's present listing at `now`; the paths that have just become new and
    // settled (a new file or a new version), in listing order.
    std::vector<std::string> update(const Listing& listing, std::int64_t now,
                                    std::int64_t settleTime);

  private:
    struct Entry {
        FileStamp stamp{};
        std::int64_t stillSince = 0;
        // The stamp the file had when it was reported or passed over; none while it is new.
        std::optional<FileStamp> handled{};
    };

    // Whether the file of `entry` is to be reported once settled: it is new, or a new version.
    static bool awaitsReport(const Entry& entry);

    std::unordered_map<std::string, Entry> entries_;
    std::optional<std::int64_t> knownUpTo_;
};

}  // namespace corvella
