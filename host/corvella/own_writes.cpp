/*
 * Remembers, by folder identity and file name, the state each file had just after this process put
 * it in place. noteAt looks at the open folder and its entry, then stores or erases the record;
 * wrote builds the same kind of key from a path and compares the stored state with what the caller
 * saw. Both make their file system calls before taking the mutex, so the lock is held for the map
 * alone.
 */
#include "corvella/own_writes.h"

#include <functional>

#include <fcntl.h>
#include <sys/stat.h>

#include "corvella/paths.h"

namespace corvella {

std::size_t OwnWrites::PlaceHash::operator()(const Place& place) const {
    constexpr std::size_t kMix = 0x9e3779b97f4a7c15ULL;
    return std::hash<std::string>()(place.name) ^
           (static_cast<std::size_t>(place.folder.inode) * kMix) ^
           static_cast<std::size_t>(place.folder.device);
}

OwnWrites& OwnWrites::process() {
    // Never destroyed: batches and watch folders on other threads may use it while the process
    // ends.
    static OwnWrites& record = *new OwnWrites();
    return record;
}

void OwnWrites::noteAt(int folder, const std::string& name, const FileIdentity& placed) {
    struct stat folderInfo {};
    if (fstat(folder, &folderInfo) != 0) {
        return;
    }
    Place place{.folder = factsFrom(folderInfo).identity, .name = name};
    const std::optional<FileFacts> now = fu_fileFactsAt(folder, name);
    const std::lock_guard lock(mutex_);
    if (!now || now->identity != placed) {
        // What this process wrote there earlier is gone in any case.
        written_.erase(place);
        return;
    }
    written_.insert_or_assign(std::move(place), *now);
}

bool OwnWrites::wrote(const std::string& path, const FileFacts& seen) const {
    const std::string_view parent = parentOf(path);
    // A bare name such as "x.png" has an empty parent, and stat fails on an empty path, so the
    // current directory stands in.
    const std::string folder = parent.empty() ? "." : std::string(parent);
    struct stat folderInfo {};
    if (stat(folder.c_str(), &folderInfo) != 0) {
        return false;
    }
    const Place place{.folder = factsFrom(folderInfo).identity,
                      .name = std::string(fileNameOf(path))};
    const std::lock_guard lock(mutex_);
    const auto found = written_.find(place);
    return found != written_.end() && sameState(found->second, seen);
}

}  // namespace corvella
