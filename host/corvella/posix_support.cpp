/*
 * Wraps system calls so that failures come back as errno values, which systemFailure turns into
 * messages.
 */
#include "corvella/posix_support.h"

#include <cerrno>
#include <cstdio>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace corvella {

std::string quotedPath(const std::string& path) {
    return "\"" + path + "\"";
}

FileResult systemFailure(const std::string& what, int error) {
    return FileResult::failure(what + ": " + std::generic_category().message(error));
}

FileResult systemFailure(int error) {
    return FileResult::failure(std::generic_category().message(error));
}

int renameNoReplace(const std::string& from, const std::string& to) {
    return renameNoReplaceAt(AT_FDCWD, from, AT_FDCWD, to);
}

int renameNoReplaceAt(int fromFolder, const std::string& from, int toFolder,
                      const std::string& to) {
    if (renameat2(fromFolder, from.c_str(), toFolder, to.c_str(), RENAME_NOREPLACE) == 0) {
        return 0;
    }
    // Other errors, EEXIST among them, are final; these two lead to the fallback below.
    if (errno != EINVAL && errno != ENOSYS) {
        return errno;
    }
    // The file system cannot rename without replacing: check first, then rename.
    struct stat info {};
    // Links are not followed, so even a dangling link at `to` counts as existing.
    if (fstatat(toFolder, to.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0) {
        return EEXIST;
    }
    return renameat(fromFolder, from.c_str(), toFolder, to.c_str()) == 0 ? 0 : errno;
}

int writeAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t written = write(fd, data, size);
        if (written < 0) {
            // Interrupted before anything was written, so the same bytes are tried again.
            if (errno == EINTR) {
                continue;
            }
            return errno;
        }
        // If 4 of 10 bytes went, the next write starts at the fifth with 6 left. After a later
        // failure the bytes already written stay in the file.
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return 0;
}

int truncateTo(int fd, off_t size) {
    // The file offset does not move with the cut.
    return ftruncate(fd, size) == 0 ? 0 : errno;
}

}  // namespace corvella
