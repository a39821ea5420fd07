#include "corvella/private_folder.h"

#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "corvella/posix_support.h"
#include "corvella/unique_fd.h"

namespace corvella {

namespace {

// A mode's permission bits as chmod writes them: modeText(S_IFDIR | 0755) == "0755".
std::string modeText(mode_t mode) {
    char text[8];
    std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
    return text;
}

// Why the folder open at `folder` (named `path`) is not private to this user; empty when it is.
std::string whyNotPrivate(int folder, const std::string& path) {
    struct stat facts {};
    struct stat parent {};
    if (fstat(folder, &facts) != 0 || fstatat(folder, "..", &parent, 0) != 0) {
        return systemFailure("Cannot look at " + quotedPath(path), errno).error();
    }
    if (facts.st_uid != geteuid()) {
        return quotedPath(path) + " belongs to another user (uid " + std::to_string(facts.st_uid) +
               ")";
    }
    if ((facts.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
        return quotedPath(path) + " is open to other users (mode " + modeText(facts.st_mode) + ")";
    }
    const bool othersWrite = (parent.st_mode & (S_IWGRP | S_IWOTH)) != 0;
    if ((parent.st_uid != 0 && parent.st_uid != geteuid()) ||
        (othersWrite && (parent.st_mode & S_ISVTX) == 0)) {
        return "others can put another folder in the place of " + quotedPath(path) +
               ": the folder holding it belongs to uid " + std::to_string(parent.st_uid) +
               " and has mode " + modeText(parent.st_mode);
    }
    return {};
}

}  // namespace

FileResult fu_privateFolder(const std::string& path) {
    const bool made = mkdir(path.c_str(), S_IRWXU) == 0;
    if (!made && errno != EEXIST) {
        return systemFailure("Cannot make " + quotedPath(path), errno);
    }
    // Opened without following a symbolic link, so what is looked at is the folder itself.
    const UniqueFd folder(open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!folder.valid()) {
        return errno == ELOOP || errno == ENOTDIR
                   ? FileResult::failure(quotedPath(path) +
                                         " is a symbolic link or a file, not a folder")
                   : systemFailure("Cannot open " + quotedPath(path), errno);
    }
    // The umask may have taken bits from a folder made here.
    if (made && fchmod(folder.get(), S_IRWXU) != 0) {
        return systemFailure("Cannot make " + quotedPath(path) + " private", errno);
    }
    const std::string why = whyNotPrivate(folder.get(), path);
    return why.empty() ? FileResult::success() : FileResult::failure(why);
}

}  // namespace corvella
