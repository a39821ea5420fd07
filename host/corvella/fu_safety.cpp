/*
 * Makes, keeps and removes files and folders in ways that leave entries already on disk alone
 * unless a caller asks otherwise. The numbered functions share one loop that tries to create under
 * a name and moves on to the next number when the name is taken, so the attempt itself settles who
 * gets it. Tree removal and filled folders work through open folder descriptors and entry names,
 * which keeps them on the same folder even if a path above it changes meanwhile. Failures travel
 * as errno values inside the helpers and become a FileResult with a quoted path at the public
 * functions.
 */
#include "corvella/fu_safety.h"

#include <cerrno>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "corvella/dir_reader.h"
#include "corvella/file_copy.h"
#include "corvella/fu_files.h"
#include "corvella/paths.h"
#include "corvella/posix_support.h"
#include "corvella/unique_fd.h"

namespace corvella {
namespace {

// Removes the empty folders inside the folder open as `dirFd`, deepest first. True when the
// folder holds nothing afterwards.
bool removeEmptyChildren(int dirFd, DirReader& reader) {
    // The entries are read in full before anything is removed, and each level has its own list, so
    // the one reader can be used again by the recursive calls.
    std::vector<DirEntry> entries;
    if (reader.read(dirFd, entries) != 0) {
        return false;
    }
    // A file only clears this flag and the loop goes on, so empty siblings still go: with "a.txt"
    // and an empty folder "b" inside, "b" is removed and the result is false. A subfolder that
    // cannot be opened or read counts as not empty too.
    bool empty = true;
    for (const DirEntry& entry : entries) {
        if (entryType(dirFd, entry) != DT_DIR) {
            empty = false;
            continue;
        }
        // O_NOFOLLOW makes the open fail if the entry was swapped for a symbolic link after its
        // type was read, so the walk cannot leave the tree.
        const UniqueFd childFd(
            openat(dirFd, entry.name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        // The child is emptied before its own removal is tried. AT_REMOVEDIR refuses a folder that
        // holds anything, so a file that arrives in between is kept.
        if (!childFd.valid() || !removeEmptyChildren(childFd.get(), reader) ||
            unlinkat(dirFd, entry.name.c_str(), AT_REMOVEDIR) != 0) {
            empty = false;
        }
    }
    return empty;
}

// Removes the folder `name` of the folder open as `parent` with everything in it, deepest first,
// its entry `lastName` (when not empty) after everything else in it. Returns 0 or the errno of
// the first failure, which stops the removal.
int removeFolderTree(int parent, const std::string& name, std::string_view lastName) {
    // A symbolic link under this name fails to open here instead of having its target emptied.
    const UniqueFd fd(
        openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!fd.valid()) {
        return errno;
    }
    std::vector<DirEntry> entries;
    if (const int error = DirReader().read(fd.get(), entries); error != 0) {
        return error;
    }
    // Only the top folder treats `lastName` specially. The recursion passes an empty name, so an
    // entry of the same name deeper down is removed in its turn.
    bool holdsLast = false;
    for (const DirEntry& entry : entries) {
        if (!lastName.empty() && entry.name == lastName) {
            holdsLast = true;
            continue;
        }
        const int error = entryType(fd.get(), entry) == DT_DIR
                              ? removeFolderTree(fd.get(), entry.name, {})
                              : (unlinkat(fd.get(), entry.name.c_str(), 0) == 0 ? 0 : errno);
        if (error != 0) {
            return error;
        }
    }
    // Reached only once every other entry listed is gone, as any earlier failure has already
    // returned.
    if (holdsLast && unlinkat(fd.get(), std::string(lastName).c_str(), 0) != 0) {
        return errno;
    }
    return unlinkat(parent, name.c_str(), AT_REMOVEDIR) == 0 ? 0 : errno;
}

// Calls `make` on `stem` + `suffix`, then on numbered names while the name tried is taken.
MadePath makeUnderFreeName(const std::string& stem, const std::string& suffix,
                           const std::function<FileResult(const std::string&)>& make) {
    constexpr int kMostTries = 999;
    for (int number = 1;; ++number) {
        std::string path =
            number == 1 ? stem + suffix : stem + "-" + std::to_string(number) + suffix;
        FileResult result = make(path);
        // Trying on makes sense only if the name is taken. A failure with nothing at the path,
        // such as a missing parent, would repeat for every number and is returned at once. With
        // "/s/B" and "/s/B-2" taken, the third try makes "/s/B-3"; the last one tried ends in
        // "-999".
        if (result || !fu_fileExists(path) || number == kMostTries) {
            return {std::move(path), std::move(result)};
        }
    }
}

// Writes `contents` into a file that must not exist yet and flushes it; removes what it made when
// that fails.
FileResult writeNewFile(const std::string& path, std::string_view contents) {
    const std::string what = "cannot write the file " + quotedPath(path);
    // O_EXCL checks for the name and creates the file in one step, so a file another process makes
    // first is never opened or truncated.
    const UniqueFd fd(open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (!fd.valid()) {
        return systemFailure(what, errno);
    }
    int error = writeAll(fd.get(), contents.data(), contents.size());
    if (error == 0 && fsync(fd.get()) != 0) {
        error = errno;
    }
    // Removing the partial file also frees its name, so the numbering loop sees nothing there and
    // stops, rather than trying the next number on a full disk.
    if (error != 0) {
        unlink(path.c_str());
        return systemFailure(what, error);
    }
    return FileResult::success();
}

}  // namespace

// Creates nothing: the probe reports only whether a name is in use, and its failure text is
// dropped with the rest of the result.
std::string fu_freeNumberedPath(const std::string& stem) {
    return makeUnderFreeName(stem, "",
                             [](const std::string& path) {
                                 return fu_fileExists(path) ? FileResult::failure("taken")
                                                            : FileResult::success();
                             })
        .path;
}

MadePath fu_createNumberedFolder(const std::string& stem, const FolderFill& fill) {
    if (!fill) {
        return makeUnderFreeName(stem, "", fu_createNewFolder);
    }
    const std::string parent(parentOf(stem));
    const UniqueFd folder(open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folder.valid()) {
        return {stem, systemFailure("cannot open the folder " + quotedPath(parent), errno)};
    }
    // A hidden name no listing takes for a folder of the user's, that a copy's leftover has too.
    std::string hidden;
    constexpr int kAttempts = 100;
    // Only a name already in use leads to another attempt, 100 at most; other errors end the call
    // at once.
    for (int attempt = 0; attempt < kAttempts && hidden.empty(); ++attempt) {
        std::string name = freshLeftoverName();
        if (mkdirat(folder.get(), name.c_str(), 0777) == 0) {
            hidden = std::move(name);
        } else if (errno != EEXIST) {
            return {stem, systemFailure("cannot create a folder in " + quotedPath(parent), errno)};
        }
    }
    if (hidden.empty()) {
        return {stem, systemFailure("cannot create a folder in " + quotedPath(parent), EEXIST)};
    }
    const std::string hiddenPath = parent + "/" + hidden;
    const UniqueFd made(
        openat(folder.get(), hidden.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    FileResult filled = made.valid()
                            ? fill(made.get(), hiddenPath)
                            : systemFailure("cannot open " + quotedPath(hiddenPath), errno);
    MadePath placed{stem, std::move(filled)};
    if (placed.result) {
        // The rename stays within one folder and refuses an existing target, so a taken name
        // yields a failure and the loop tries the next number with the same filled folder.
        placed = makeUnderFreeName(stem, "", [&](const std::string& path) {
            const int error = renameNoReplaceAt(folder.get(), hidden, folder.get(),
                                                std::string(fileNameOf(path)));
            return error == 0
                       ? FileResult::success()
                       : systemFailure("cannot create the folder " + quotedPath(path), error);
        });
    }
    // Covers a failed open, fill or rename alike. The outcome of the cleanup is ignored so that
    // the caller gets the failure that led to it.
    if (!placed.result) {
        static_cast<void>(removeFolderTree(folder.get(), hidden, {}));
    }
    return placed;
}

FileResult fu_removeMarkedFolder(const std::string& path, std::string_view markName) {
    const std::string parent(parentOf(path));
    // The parent is opened because the folder's own entry is removed through it at the end; an
    // empty parent stands for the root.
    const UniqueFd folder(
        open(parent.empty() ? "/" : parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folder.valid()) {
        return systemFailure("cannot open the folder " + quotedPath(parent), errno);
    }
    if (const int error = removeFolderTree(folder.get(), std::string(fileNameOf(path)), markName);
        error != 0) {
        return systemFailure("cannot remove everything in " + quotedPath(path), error);
    }
    return FileResult::success();
}

MadePath fu_writeNumberedFile(const std::string& stem, const std::string& suffix,
                              std::string_view contents) {
    return makeUnderFreeName(
        stem, suffix, [contents](const std::string& path) { return writeNewFile(path, contents); });
}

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
    // Fails if something was put into the folder after the walk, so a late arrival is not lost.
    if (rmdir(path.c_str()) != 0) {
        return systemFailure("cannot remove the folder " + quotedPath(path), errno);
    }
    return FileResult::success();
}

FileResult fu_syncFileSystems(const std::vector<std::string>& paths) {
    std::set<dev_t> synced;
    for (const std::string& path : paths) {
        // O_NONBLOCK keeps the open from waiting for a writer when the path is a named pipe.
        const UniqueFd fd(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
        struct stat info {};
        if (!fd.valid() || fstat(fd.get(), &info) != 0) {
            continue;  // nothing there to keep
        }
        // Paths on one device share its number, so only the first of them triggers a sync, which
        // covers the whole file system.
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
    // AT_FDCWD makes relative names start at the working directory, as with plain path calls.
    return fu_keepFileAt({.folder = AT_FDCWD, .name = srcPath, .path = srcPath},
                         {.folder = AT_FDCWD, .name = dstPath, .path = dstPath}, callback);
}

FileResult fu_keepFileAt(const EntryAt& source, const EntryAt& copy, const CopyProgress& callback) {
    // Zeroed so that a failed fstatat leaves a mode that is not a regular file, which skips both
    // the link and the setting of times below.
    struct stat info {};
    // linkat never replaces, so an existing target leads to the copy below even on the same file
    // system, as does a source on another one.
    if (fstatat(source.folder, source.name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISREG(info.st_mode) &&
        linkat(source.folder, source.name.c_str(), copy.folder, copy.name.c_str(), 0) == 0) {
        if (callback) {
            callback(1.0);
        }
        return FileResult::success();
    }
    FileResult copied = fu_copy({
        .source = source,
        .sourceLinks = Links::notFollowed,
        .target = copy,
        .ifTargetExists = IfTargetExists::replace,
        .expectedSource = std::nullopt,
        .progress = callback,
    });
    // A kept copy has its original's times, as a link would: what an undo checks it by.
    if (copied && S_ISREG(info.st_mode)) {
        // These times were read before the copy, so reading the source for it cannot alter the
        // access time passed on. utimensat expects access time first, then modification time.
        const timespec times[2] = {info.st_atim, info.st_mtim};
        if (utimensat(copy.folder, copy.name.c_str(), times, AT_SYMLINK_NOFOLLOW) != 0) {
            copied = systemFailure("cannot give " + quotedPath(copy.path) + " its original's time",
                                   errno);
        }
    }
    return copied;
}

bool fu_liesWithin(const std::string& path, const std::string& folder) {
    std::error_code error;
    // Both paths must exist to be resolved. If "/s/link" points to "/etc", then "/s/link/hosts"
    // resolves to "/etc/hosts" and does not lie within "/s".
    const std::string resolvedPath = std::filesystem::canonical(path, error).string();
    if (error) {
        return false;
    }
    const std::string resolvedFolder = std::filesystem::canonical(folder, error).string();
    if (error) {
        return false;
    }
    return resolvedPath == resolvedFolder || relativePathIn(resolvedFolder, resolvedPath);
}

}  // namespace corvella
