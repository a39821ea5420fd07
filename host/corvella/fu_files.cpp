#include "corvella/fu_files.h"

#include <charconv>
#include <filesystem>
#include <limits>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "corvella/dir_reader.h"
#include "corvella/file_copy.h"
#include "corvella/file_url.h"
#include "corvella/fu_list.h"
#include "corvella/fu_safety.h"
#include "corvella/paths.h"
#include "corvella/posix_support.h"
#include "corvella/unique_fd.h"

namespace corvella {
namespace {

std::string joinPath(const std::string& folder, const std::string& name) {
    return folder == "/" ? "/" + name : folder + "/" + name;
}

// Removes everything inside the folder open as `dirFd` (at `path`, for messages), never
// following a symbolic link.
FileResult removeContents(int dirFd, const std::string& path, DirReader& reader) {
    std::vector<DirEntry> entries;
    if (const int error = reader.read(dirFd, entries)) {
        return systemFailure("Cannot delete the contents of " + quotedPath(path), error);
    }
    for (const DirEntry& entry : entries) {
        const std::string entryPath = joinPath(path, entry.name);
        const bool isFolder = entryType(dirFd, entry) == DT_DIR;
        if (isFolder) {
            UniqueFd child(
                openat(dirFd, entry.name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            if (!child.valid()) {
                return systemFailure("Cannot delete " + quotedPath(entryPath), errno);
            }
            if (FileResult removed = removeContents(child.get(), entryPath, reader); !removed) {
                return removed;
            }
        }
        if (unlinkat(dirFd, entry.name.c_str(), isFolder ? AT_REMOVEDIR : 0) != 0) {
            return systemFailure("Cannot delete " + quotedPath(entryPath), errno);
        }
    }
    return FileResult::success();
}

FileResult copyTree(const std::string& from, const std::string& to);

// Copies the entries of the folder `from` into the new folder `to`.
FileResult copyFolderContents(const std::string& from, const std::string& to) {
    UniqueFd folder(open(from.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    std::vector<DirEntry> entries;
    DirReader reader;
    const int error = folder.valid() ? reader.read(folder.get(), entries) : errno;
    if (error != 0) {
        return systemFailure("Cannot read the folder " + quotedPath(from), error);
    }
    for (const DirEntry& entry : entries) {
        if (FileResult copied = copyTree(joinPath(from, entry.name), joinPath(to, entry.name));
            !copied) {
            return copied;
        }
    }
    return FileResult::success();
}

// Copies a file, a symbolic link (as a link) or a folder tree to the new path `to`, typically on
// another file system. Anything else stops the copy; a folder made here is removed again when
// its copy fails.
FileResult copyTree(const std::string& from, const std::string& to) {
    struct stat info {};
    if (lstat(from.c_str(), &info) != 0) {
        return systemFailure("Cannot copy " + quotedPath(from), errno);
    }
    if (S_ISREG(info.st_mode)) {
        return fu_copyFile(from, to, IfTargetExists::fail);
    }
    if (S_ISLNK(info.st_mode)) {
        std::vector<char> target(static_cast<std::size_t>(info.st_size) + 1);
        const ssize_t length = readlink(from.c_str(), target.data(), target.size());
        if (length < 0 || static_cast<std::size_t>(length) >= target.size()) {
            return systemFailure("Cannot read the link " + quotedPath(from), errno);
        }
        target[static_cast<std::size_t>(length)] = '\0';
        return symlink(target.data(), to.c_str()) == 0
                   ? FileResult::success()
                   : systemFailure("Cannot create the link " + quotedPath(to), errno);
    }
    if (!S_ISDIR(info.st_mode)) {
        return FileResult::failure("Cannot copy " + quotedPath(from) +
                                   ": it is neither a file, a folder nor a link");
    }
    // Made writable for the copy; its own permission bits (perhaps read-only) come last.
    if (mkdir(to.c_str(), S_IRWXU) != 0) {
        return systemFailure("Cannot create the folder " + quotedPath(to), errno);
    }
    FileResult copied = copyFolderContents(from, to);
    if (copied && chmod(to.c_str(), info.st_mode & 07777) != 0) {
        copied = systemFailure("Cannot set the permissions of " + quotedPath(to), errno);
    }
    if (!copied) {
        // The failed copy is what the caller hears of; its partial folder goes if it can.
        static_cast<void>(fu_deleteFile(to));
    }
    return copied;
}

// Moves across file systems: a copy, then the original deleted. A failed copy is undone and
// leaves the original in place.
FileResult moveAcrossFileSystems(const std::string& from, const std::string& to, bool overwrite,
                                 mode_t mode) {
    const bool isFolder = S_ISDIR(mode);
    const std::string what = "Cannot move " + quotedPath(from) + " to " + quotedPath(to);
    struct stat targetInfo {};
    const bool targetExists = lstat(to.c_str(), &targetInfo) == 0;
    if (targetExists && (!overwrite || isFolder || S_ISDIR(targetInfo.st_mode))) {
        return systemFailure(what, EEXIST);
    }
    // A link is moved as a link (copyTree), never as a copy of what it points to.
    FileResult copied =
        S_ISREG(mode)
            ? fu_copyFile(from, to, overwrite ? IfTargetExists::replace : IfTargetExists::fail)
            : copyTree(from, to);
    if (copied) {
        // The copy must be on disk before the original goes.
        copied = fu_syncFileSystems({to});
    }
    if (!copied) {
        return FileResult::failure(what + ": " + copied.error());
    }
    return fu_deleteFile(from);
}

}  // namespace

std::string fu_getFileNameFromPath(const std::string& path) {
    return std::string(fileNameOf(path));
}

bool fu_isAlias(const std::string& path) {
    struct stat info {};
    return lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

std::int64_t fu_getFileSize(const std::string& path, bool /*assureItExists*/) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return 0;
    }
    return info.st_size;
}

std::string fu_getReadableFileSizeBySize(std::int64_t size) {
    const bool negative = size < 0;
    const std::uint64_t magnitude =
        negative ? 0 - static_cast<std::uint64_t>(size) : static_cast<std::uint64_t>(size);
    const std::string sign = negative ? "-" : "";
    if (magnitude < 1000) {
        return sign + std::to_string(magnitude) + (magnitude == 1 ? " byte" : " bytes");
    }
    static constexpr const char* kUnits[] = {"KB", "MB", "GB", "TB", "PB", "EB"};
    constexpr std::size_t kLastUnit = std::size(kUnits) - 1;
    // 999.95 would print as 1000.0: it is written in the next unit instead.
    constexpr double kRoundsUp = 999.95;
    double value = static_cast<double>(magnitude) / 1000;
    std::size_t unit = 0;
    while (value >= kRoundsUp && unit < kLastUnit) {
        value /= 1000;
        ++unit;
    }
    char digits[32];
    const auto written =
        std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, 1);
    return sign + std::string(digits, written.ptr) + " " + kUnits[unit];
}

FileResult fu_moveFile(const FileUrl& from, const FileUrl& to, IfTargetExists ifTargetExists) {
    const bool overwrite = ifTargetExists == IfTargetExists::replace;
    const std::string& source = from.path();
    const std::string& target = to.path();
    const std::string what = "Cannot move " + quotedPath(source) + " to " + quotedPath(target);
    struct stat info {};
    if (lstat(source.c_str(), &info) != 0) {
        return systemFailure(what, errno);
    }
    if (source == target) {
        return FileResult::success();
    }
    // With overwrite an empty folder gives way to what is moved; rmdir refuses a folder that
    // holds anything.
    struct stat targetInfo {};
    if (overwrite && lstat(target.c_str(), &targetInfo) == 0 && S_ISDIR(targetInfo.st_mode) &&
        rmdir(target.c_str()) != 0) {
        return systemFailure(what, errno);
    }
    const int error = overwrite ? (std::rename(source.c_str(), target.c_str()) == 0 ? 0 : errno)
                                : renameNoReplace(source, target);
    if (error == EXDEV) {
        return moveAcrossFileSystems(source, target, overwrite, info.st_mode);
    }
    return error == 0 ? FileResult::success() : systemFailure(what, error);
}

FileResult fu_deleteFile(const std::string& path) {
    const std::string what = "Cannot delete " + quotedPath(path);
    if (fu_getFileNameFromPath(path).empty()) {
        return FileResult::failure(what + ": it is not a file or a folder inside a folder");
    }
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0) {
        return systemFailure(what, errno);
    }
    if (!S_ISDIR(info.st_mode)) {
        return unlink(path.c_str()) == 0 ? FileResult::success() : systemFailure(what, errno);
    }
    UniqueFd folder(open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!folder.valid()) {
        return systemFailure(what, errno);
    }
    DirReader reader;
    if (FileResult emptied = removeContents(folder.get(), path, reader); !emptied) {
        return emptied;
    }
    folder.reset();
    return rmdir(path.c_str()) == 0 ? FileResult::success() : systemFailure(what, errno);
}

FileResult fu_createFolder(const std::string& path) {
    // Most folders are made where their parent already is: one mkdir, no walk up the path.
    if (mkdir(path.c_str(), 0777) == 0) {
        return FileResult::success();
    }
    std::error_code error;
    std::filesystem::create_directories(path, error);
    if (error) {
        return FileResult::failure("Cannot create the folder " + quotedPath(path) + ": " +
                                   error.message());
    }
    return FileResult::success();
}

FileResult fu_createFolderIfNeeded(const FileUrl& url) {
    return FUList::isFolder(url) ? FileResult::success() : fu_createFolder(url.path());
}

bool fu_fileExists(const std::string& path, std::int64_t minSizeInKB) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) {
        return false;
    }
    if (minSizeInKB <= 0 || !S_ISREG(info.st_mode)) {
        return true;
    }
    constexpr std::int64_t kKiB = 1024;
    return minSizeInKB <= std::numeric_limits<std::int64_t>::max() / kKiB &&
           info.st_size >= minSizeInKB * kKiB;
}

bool fu_fileExists(const FileUrl& url, std::int64_t minSizeInKB) {
    return fu_fileExists(url.path(), minSizeInKB);
}

bool fu_isFile(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace corvella
