#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "corvella/dir_reader.h"
#include "corvella/fu_list.h"
#include "corvella/internal/mount_table.h"
#include "corvella/unique_fd.h"

// The steps every folder walk takes, whether it reads one folder at a time or several at once.
namespace corvella::internal {

// The folder path without trailing "/" ("" for the root, so that children read "/name").
//   withoutTrailingSlash("/s/") == "/s", withoutTrailingSlash("/") == ""
[[nodiscard]] std::string withoutTrailingSlash(std::string path);

// The path of the entry `name` of the folder whose path, made by withoutTrailingSlash, is
// `folderPath`, in one allocation.
//   entryPath("/s", "a.txt") == "/s/a.txt", entryPath("", "etc") == "/etc"
[[nodiscard]] std::string entryPath(const std::string& folderPath, const std::string& name);

// A folder's path as a listing tells it ("/" for the root), from its withoutTrailingSlash form.
[[nodiscard]] std::string shownFolderPath(const std::string& folderPath);

// What a listing makes of one entry of a folder.
enum class Listed {
    file,      // a file the query asks for
    leftover,  // a copy's temporary file (isCopyLeftover), listed apart
    excluded,  // a file the query asks for but its exclusions leave out, listed apart
    folder,    // a folder to walk into
    nothing    // a file the filter leaves out, a folder the query does not enter (excluded
               // included), a link to a folder, a device, a pipe, a socket, or an entry that
               // vanished
};

// What `query` makes of `entry` of the folder open as `dirFd`, at `relativeFolder` inside the
// listed one (relativeFolderOf). The entry is looked at only when its folder entry records no
// type, and a link once to see whether it leads to a folder.
[[nodiscard]] Listed listedAs(int dirFd, const DirEntry& entry, const FUList::Query& query,
                              std::string_view relativeFolder);

// The path inside the listed folder, whose path is `topPathLength` long, of the folder at
// `folderPath` (both as withoutTrailingSlash makes them): "" for the listed folder itself.
//   relativeFolderOf("/s/a/b", 2) == "a/b", relativeFolderOf("/s", 2) == ""
[[nodiscard]] std::string_view relativeFolderOf(std::string_view folderPath,
                                                std::size_t topPathLength);

// Reads the folder open as `fd` into `entries` (byte order of their names). Returns the errno of
// a failure, or 0; on success `entries` is left empty when nothing in the folder is to be walked:
// it is empty, or it is a backup or used-file folder (it holds a mark, backup_mark.h).
[[nodiscard]] int readWalkableEntries(int fd, DirReader& reader, std::vector<DirEntry>& entries);

// True when a listed subfolder could not be looked at or opened because it is no longer there to
// search: removed, or replaced by a file or by a link, since its folder was read.
[[nodiscard]] bool isGone(int error);

// A subfolder opened, or why not: no descriptor and 0 for a folder the walk does not enter.
struct OpenedFolder {
    UniqueFd fd{};
    int error = 0;
};

// Opens the folders a walk enters: the top one, and each subfolder relative to its parent, never
// through a link, never into a pseudo file system. One per thread.
class FolderOpener {
  public:
    // Opens the top folder (a link to a folder is followed there only). Returns no descriptor and
    // 0 for a folder on a pseudo file system.
    [[nodiscard]] OpenedFolder openTop(const std::string& path);
    // Opens the subfolder `name` of the folder open as `parentFd`. Within the parent's mount that
    // is one call; a mount point is looked at first, so that a folder of a pseudo file system is
    // never opened. Where openat2 is missing, every subfolder is looked at first.
    [[nodiscard]] OpenedFolder openSubfolder(int parentFd, const std::string& name);

  private:
    PseudoFileSystems pseudoFileSystems_;
    bool openWithinMountWorks_ = true;
};

// Reports a walk's progress from its position among the top folder's entries, refined by the
// position inside the current top-level subfolder; calls come at most once per hundredth.
class WalkProgress {
  public:
    explicit WalkProgress(KZRecursiveProgress* progress) : progress_(progress) {}

    // The walk is at entry `topNext` of the top folder's `topCount`, and, when `childCount` is
    // not 0, inside the subfolder before it, at entry `childNext` of its `childCount`.
    void update(std::size_t topNext, std::size_t topCount, std::size_t childNext = 0,
                std::size_t childCount = 0);

  private:
    static constexpr double kStep = 0.01;
    KZRecursiveProgress* progress_;
    double lastReported_ = 0;
};

}  // namespace corvella::internal
