#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "corvella/fu_list.h"

namespace corvella::internal {

// How one walk runs: what it lists, and the means it is allowed.
struct WalkSetup {
    FUList::Query query{};
    // Told of the walk's position among the top folder's entries; not owned, may be null.
    KZRecursiveProgress* progress = nullptr;
    // Folder descriptors held at most from one step of the walk to the next (the top folder's
    // always among them; at least 2). Shallower folders let theirs go and open it again through
    // ".." on the way back up.
    std::size_t openFolderLimit = 16;
    // Called with the path of each folder as the walk enters it, before reading its entries, so
    // that a test can change the tree at a known point of the walk.
    std::function<void(const std::string& path)> onFolderEntered{};
};

// The listing FUList::getFiles describes, without its closing progress report.
//   walkFolder("/s", {.query = {.recursive = false}}).files    the files directly in "/s"
[[nodiscard]] FUList::Listing walkFolder(const std::string& folder, const WalkSetup& setup);

}  // namespace corvella::internal
