#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

#include "corvella/file_facts.h"

namespace corvella {

// What this process wrote where: for each place a batch wrote a file to (a folder, told by its
// identity, and a name in it), the file it put there as it was right after: its identity, size and
// modification time. A watch folder consults it so that a file a batch wrote into it (a replaced
// match, a destination copy) is never a new file there, while a later change by anybody else (of
// its size or modification time, or another file put in its place) makes it new again. A folder
// reached through a link is the same place, however its path is spelt. One entry per place, the
// latest write: the record grows with the number of places ever written, not with the writes.
// Safe to use from any thread.
class OwnWrites {
  public:
    // The record of this process: every batch notes into it, every watch folder consults it.
    static OwnWrites& process();

    // Notes the entry `name` of the folder open as `folder`, as it is now, as written by this
    // process, provided it is still `placed`, the file just put there. Nothing is noted when
    // somebody else's file is there by now, or when it cannot be looked at (then it is a file like
    // any other to a watch folder).
    //   noteAt(fd of "/s/a", "x.png", identity of the copy renamed to "/s/a/x.png")
    void noteAt(int folder, const std::string& name, const FileIdentity& placed);

    // Whether the file at `path`, seen as `seen` (its identity, size and modification time; the
    // rest is not compared), is the one this process last wrote there, unchanged since.
    //   wrote("/s/a/x.png", facts of it) == true after the noteAt above, until it changes
    [[nodiscard]] bool wrote(const std::string& path, const FileFacts& seen) const;

  private:
    // Where a file was written: its folder and its name there.
    struct Place {
        FileIdentity folder{};
        std::string name{};
        friend bool operator==(const Place&, const Place&) = default;
    };
    struct PlaceHash {
        std::size_t operator()(const Place& place) const;
    };
    mutable std::mutex mutex_;
    // For each place, the file written there as it was right after.
    std::unordered_map<Place, FileFacts, PlaceHash> written_;
};

}  // namespace corvella
