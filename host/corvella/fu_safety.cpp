#include "corvella/fu_safety.h"

#include <cerrno>
#include <memory>
#include <set>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "corvella/dir_reader.h"
#include "corvella/posix_support.h"
#include "corvella/unique_fd.h"

namespace corvella {
namespace {

// Removes the empty folders inside the folder open as `dirFd`, deepest first. True when the
// folder holds nothing afterwards.
bool removeEmptyChildren(int dirFd, DirReader& reader) {
    std::vector<DirEntry> entries;
    if (reader.read(dirFd, entries) != 0) {
        return false;
    }
    bool empty = true;
    for (const DirEntry& entry : entries) {
        if (entryType(dirFd, entry) != DT_DIR) {
            empty = false;
            continue;
        }
        const UniqueFd childFd(
            openat(dirFd, entry.name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!childFd.valid() || !removeEmptyChildren(childFd.get(), reader) ||
            unlinkat(dirFd, entry.name.c_str(), AT_REMOVEDIR) != 0) {
            empty = false;
        }
    }
    return empty;
}

}  // namespace

FileResult fu_createNewFolder(const std::string& path) {
    if (mkdir(path.c_str(), 0777) != 0) {
        return systemFailure("cannot create the folder " + quotedPath(path), errno);
    }
    return FileResult::success();
}

FileResult fu_removeEmptyFolders(const std::string& path) {
    const UniqueFd fd(open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!fd.valid()) {
        return systemFailure("cannot open the folder " + quotedPath(path), errno);
    }
    DirReader reader;
    if (!removeEmptyChildren(fd.get(), reader)) {
        return FileResult::failure("the folder " + quotedPath(path) + " still holds files");
    }
    if (rmdir(path.c_str()) != 0) {
        return systemFailure("cannot remove the folder " + quotedPath(path), errno);
    }
    return FileResult::success();
}

FileResult fu_syncFileSystems(const std::vector<std::string>& paths) {
    std::set<dev_t> synced;
    for (const std::string& path : paths) {
        const UniqueFd fd(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
        struct stat info {};
        if (!fd.valid() || fstat(fd.get(), &info) != 0) {
            continue;  // nothing there to keep
        }
        if (!synced.insert(info.st_dev).second) {
            continue;
        }
        if (syncfs(fd.get()) != 0) {
            return systemFailure("cannot write the changes under " + quotedPath(path), errno);
        }
    }
    return FileResult::success();
}

FileResult fu_keepFileAs(const std::string& srcPath, const std::string& dstPath,
                         const CopyProgress& callback) {
    struct stat source {};
    if (lstat(srcPath.c_str(), &source) == 0 && S_ISREG(source.st_mode) &&
        link(srcPath.c_str(), dstPath.c_str()) == 0) {
        if (callback) {
            callback(1.0);
        }
        return FileResult::success();
    }
    return fu_copyFileWithProgress(srcPath, dstPath, true, callback);
}

std::optional<FileFacts> fu_fileFacts(const std::string& path, bool followLinks) {
    struct stat info {};
    if ((followLinks ? stat(path.c_str(), &info) : lstat(path.c_str(), &info)) != 0) {
        return std::nullopt;
    }
    return FileFacts{{info.st_dev, info.st_ino},
                     S_ISLNK(info.st_mode),
                     S_ISREG(info.st_mode) ? static_cast<std::int64_t>(info.st_size) : 0};
}

}  // namespace corvella
