#include "corvella/internal/walk_steps.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <string_view>

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "corvella/backup_mark.h"
#include "corvella/exclude_patterns.h"
#include "corvella/file_copy.h"

namespace corvella::internal {
namespace {

// Folders below the top one are opened relative to their parent, never through a link: the walk
// stays inside the tree even when a folder is swapped for a link.
constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

bool passesFilter(const std::string& name, const std::vector<std::string>& filterStrings) {
    return filterStrings.empty() ||
           std::any_of(filterStrings.begin(), filterStrings.end(),
                       [&name](const std::string& f) { return name.find(f) != std::string::npos; });
}

// True when the folder open as `dirFd`, whose entries in byte order are `entries`, holds a
// regular file named as a mark (isFolderMarkName): a backup folder or a used-file folder.
bool holdsFolderMark(int dirFd, const std::vector<DirEntry>& entries) {
    // Every mark's name begins so; the entries that do sit together in byte order.
    constexpr std::string_view kMarkPrefix = ".brevand-";
    static_assert(kBackupMarkName.starts_with(kMarkPrefix) &&
                  kUsedFilesMarkName.starts_with(kMarkPrefix));
    auto entry = std::lower_bound(
        entries.begin(), entries.end(), kMarkPrefix,
        [](const DirEntry& candidate, std::string_view name) { return candidate.name < name; });
    for (; entry != entries.end() && entry->name.starts_with(kMarkPrefix); ++entry) {
        if (isFolderMarkName(entry->name) && entryType(dirFd, *entry) == DT_REG) {
            return true;
        }
    }
    return false;
}

// Opens the subfolder `name` of the folder open as `parentFd` unless that crosses into another
// mount. Returns the descriptor, or -1 with errno: EXDEV for a mount point, ENOSYS (or EPERM
// under some sandboxes) where the kernel offers no openat2.
int openWithinMount(int parentFd, const char* name) {
    open_how how{};
    how.flags = static_cast<std::uint64_t>(kFolderFlags);
    how.resolve = RESOLVE_NO_XDEV;
    return static_cast<int>(syscall(SYS_openat2, parentFd, name, &how, sizeof how));
}

}  // namespace

std::string withoutTrailingSlash(std::string path) {
    while (!path.empty() && path.back() == '/') {
        path.pop_back();
    }
    return path;
}

std::string entryPath(const std::string& folderPath, const std::string& name) {
    std::string path;
    path.reserve(folderPath.size() + 1 + name.size());
    path.append(folderPath).append(1, '/').append(name);
    return path;
}

std::string_view relativeFolderOf(std::string_view folderPath, std::size_t topPathLength) {
    return folderPath.substr(std::min(topPathLength + 1, folderPath.size()));
}

std::string shownFolderPath(const std::string& folderPath) {
    return folderPath.empty() ? std::string("/") : folderPath;
}

Listed listedAs(int dirFd, const DirEntry& entry, const FUList::Query& query,
                std::string_view relativeFolder) {
    const unsigned char type = entryType(dirFd, entry);
    switch (type) {
        case DT_LNK: {
            struct stat info {};
            if (fstatat(dirFd, entry.name.c_str(), &info, 0) == 0 && S_ISDIR(info.st_mode)) {
                return Listed::nothing;
            }
            [[fallthrough]];
        }
        case DT_REG:
            if (isCopyLeftover(entry.name)) {
                return Listed::leftover;
            }
            if (!passesFilter(entry.name, query.filterStrings)) {
                return Listed::nothing;
            }
            return excludes(query.excludePatterns, relativeFolder, entry.name, query.excludeCase)
                       ? Listed::excluded
                       : Listed::file;
        case DT_DIR:
            return query.recursive && (query.searchInHiddenFolders || entry.name.front() != '.') &&
                           !excludes(query.excludePatterns, relativeFolder, entry.name,
                                     query.excludeCase)
                       ? Listed::folder
                       : Listed::nothing;
        default:
            return Listed::nothing;
    }
}

int readWalkableEntries(int fd, DirReader& reader, std::vector<DirEntry>& entries) {
    if (const int error = reader.read(fd, entries); error != 0) {
        return error;
    }
    if (holdsFolderMark(fd, entries)) {
        entries.clear();
    }
    return 0;
}

bool isGone(int error) {
    return error == ENOENT || error == ENOTDIR || error == ELOOP;
}

OpenedFolder FolderOpener::openTop(const std::string& path) {
    UniqueFd fd(open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    struct stat info {};
    if (!fd.valid() || fstat(fd.get(), &info) != 0) {
        return {.error = errno};
    }
    if (pseudoFileSystems_.holds(info.st_dev)) {
        return {};
    }
    return {.fd = std::move(fd)};
}

OpenedFolder FolderOpener::openSubfolder(int parentFd, const std::string& name) {
    if (openWithinMountWorks_) {
        UniqueFd fd(openWithinMount(parentFd, name.c_str()));
        const int error = fd.valid() ? 0 : errno;
        if (error == ENOSYS || error == EPERM) {
            openWithinMountWorks_ = false;
        } else if (error != EXDEV) {
            return {.fd = std::move(fd), .error = error};
        }
    }
    struct stat info {};
    if (fstatat(parentFd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT) != 0) {
        return {.error = errno};
    }
    if (!S_ISDIR(info.st_mode) || pseudoFileSystems_.holds(info.st_dev)) {
        return {};
    }
    UniqueFd fd(openat(parentFd, name.c_str(), kFolderFlags));
    const int error = fd.valid() ? 0 : errno;
    return {.fd = std::move(fd), .error = error};
}

void WalkProgress::update(std::size_t topNext, std::size_t topCount, std::size_t childNext,
                          std::size_t childCount) {
    if (progress_ == nullptr || topCount == 0) {
        return;
    }
    double done = static_cast<double>(topNext);
    if (childCount != 0) {
        done += static_cast<double>(childNext) / static_cast<double>(childCount) - 1;
    }
    const double fraction = done / static_cast<double>(topCount);
    if (fraction >= lastReported_ + kStep && fraction < 1) {
        lastReported_ = fraction;
        progress_->report(fraction);
    }
}

}  // namespace corvella::internal
