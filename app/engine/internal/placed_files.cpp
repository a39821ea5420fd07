/*
 * Words the failure to reach an entry's folder for the person, and tells the process-wide record
 * of its own writes about a file just put in place.
 */
#include "engine/internal/placed_files.h"

#include <cerrno>
#include <string>

#include "corvella/own_writes.h"
#include "corvella/paths.h"
#include "corvella/posix_support.h"

corvella::FileResult unreachable(const corvella::OpenedEntry& entry) {
    const std::string folder(corvella::parentOf(entry.path));
    // The system's text for these codes would not say that something in the path blocks the way,
    // so a fixed explanation replaces it.
    if (entry.error == ELOOP || entry.error == ENOTDIR || entry.error == EXDEV) {
        return corvella::FileResult::failure("cannot reach " + corvella::quotedPath(folder) +
                                             ": a symbolic link or a file stands in its way");
    }
    return corvella::systemFailure("cannot reach " + corvella::quotedPath(folder), entry.error);
}

void noteWritten(const corvella::OpenedEntry& target,
                 const std::optional<corvella::FileFacts>& placed) {
    if (placed) {
        corvella::OwnWrites::process().noteAt(target.folder.get(), target.name, placed->identity);
    }
}
