#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "corvella/fu_list.h"
#include "corvella/unique_fd.h"

namespace corvella::internal {

// How one walk runs: what it lists, and the means it is allowed.
struct WalkSetup {
    FUList::Query query{};
    // Told of the walk's position among the top folder's entries; not owned, may be null.
    KZRecursiveProgress* progress = nullptr;
    // Folder descriptors one thread holds at most from one step of the walk to the next (the top
    // folder's always among them; at least 2). Shallower folders let theirs go and open it again
    // through ".." on the way back up. Folders deeper than this below the top one are walked
    // by one thread each subtree.
    std::size_t openFolderLimit = 16;
    // Folders read at once. Reading a folder mostly waits: for the disk on a cold cache, for a
    // round trip on a network share; so more threads than cores pay (on a cold local disk, 16
    // list a tree in about four fifths of the time 8 take). 1 walks on the caller's thread alone.
    std::size_t threads = 16;
    // Entries (subfolders aside) read but not yet in the listing from which one thread at a time
    // reads on, besides the folder the listing waits for, until half of them are in: the
    // caller's thread puts what the others read in order, and when they outrun it (on a warm
    // cache) what waits would grow with the tree.
    std::size_t unmergedLimit = 64 * 1024;
    // Called with the path of each folder as the walk enters it, before reading its entries, so
    // that a test can change the tree at a known point of the walk; from any of the walk's threads.
    std::function<void(const std::string& path)> onFolderEntered{};
    // The length of the path of the folder the query's exclusions are read in; none: the walked
    // folder's own (a subtree walked apart keeps its listing's).
    std::optional<std::size_t> topPathLength{};
};

// The listing FUList::getFiles describes, without its closing progress report. Whatever the
// number of threads, the listing is the same, in the same order.
//   walkFolder("/s", {.query = {.recursive = false}}).files    the files directly in "/s"
[[nodiscard]] FUList::Listing walkFolder(const std::string& folder, const WalkSetup& setup);

// The listing of the folder open as `fd` (no descriptor: nothing to walk), whose path, made by
// withoutTrailingSlash (walk_steps.h), is `path`, walked on the caller's thread whatever
// setup.threads says.
//   walkOpenedFolder(UniqueFd(open("/s", O_DIRECTORY)), "/s", {}).files    every file under "/s"
[[nodiscard]] FUList::Listing walkOpenedFolder(UniqueFd fd, std::string path,
                                               const WalkSetup& setup);

}  // namespace corvella::internal
