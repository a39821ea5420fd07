#pragma once

#include <string>

#include "corvella/fu_list.h"
#include "corvella/internal/folder_walk.h"

namespace corvella::internal {

// The walk of walkFolder with up to setup.threads folders read at once: a pool of threads reads
// folders, the earliest in the listing's order first, while the caller's thread puts what they
// read in that order, letting each folder's part go once it is in the listing. A folder is
// opened relative to its parent, whose descriptor is kept until every subfolder to walk in it is
// open; subtrees deeper than setup.openFolderLimit below the top are walked by one thread each
// (walkOpenedFolder), so the descriptors held stay below a few times threads × openFolderLimit.
// Where the threads outrun the caller's thread, setup.unmergedLimit holds all but one of them
// back; the memory they leave free goes back to the system once they end. Progress is told from
// the caller's position in the listing.
//   walkInParallel("/s", {.threads = 8}).files == walkFolder("/s", {.threads = 1}).files
[[nodiscard]] FUList::Listing walkInParallel(const std::string& folder, const WalkSetup& setup);

}  // namespace corvella::internal
