/*
 * Hands a folder listing to the internal walk, scales its progress into the caller's segment, and
 * tests whether a path is a folder.
 */
#include "corvella/fu_list.h"

#include <algorithm>

#include <sys/stat.h>

#include "corvella/file_url.h"
#include "corvella/internal/folder_walk.h"

namespace corvella {

KZRecursiveProgress::KZRecursiveProgress(Segment segment, KZProgress* notifyDelegate)
    : segmentSize_(segment.size), offset_(segment.offset), delegate_(notifyDelegate) {}

void KZRecursiveProgress::report(double fraction, const std::optional<std::string>& status) {
    if (delegate_ != nullptr) {
        // Clamping comes before scaling, so a fraction of 1.2 with size 0.5 and offset 0.25
        // reports 0.75, the segment's end.
        delegate_->kzProgressNotifyProgress(offset_ + std::clamp(fraction, 0.0, 1.0) * segmentSize_,
                                            status);
    }
}

FUList::Listing FUList::getFiles(const std::string& folder, const Query& query,
                                 KZRecursiveProgress* recursiveProgress) {
    Listing listing = internal::walkFolder(folder, {.query = query, .progress = recursiveProgress});
    if (recursiveProgress != nullptr) {
        // Sent even when folders went unsearched, since those come back in the listing.
        recursiveProgress->report(1);
    }
    return listing;
}

bool FUList::isFolder(const std::string& path) {
    struct stat info {};
    // stat follows links, so a dangling link gives false, as does any path it cannot look up.
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool FUList::isFolder(const FileUrl& url) {
    return isFolder(url.path());
}

}  // namespace corvella
