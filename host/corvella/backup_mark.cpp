/*
 * Creates mark files and recognises marked zips. A mark is created exclusively, and finding one
 * already in place counts as success, so a folder can be marked again without changing the text it
 * holds.
 */
#include "corvella/backup_mark.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>

#include "corvella/pakkon.h"
#include "corvella/posix_support.h"
#include "corvella/unique_fd.h"

namespace corvella {

bool isFolderMarkName(std::string_view name) {
    return name == kBackupMarkName || name == kUsedFilesMarkName;
}

FileResult writeFolderMark(int folder, const std::string& folderPath, std::string_view markName,
                           std::string_view text) {
    const std::string name(markName);
    // O_EXCL makes the open fail on any existing entry, even a link, so nothing already there is
    // written over.
    const UniqueFd fd(
        openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644));
    int error = fd.valid() ? writeAll(fd.get(), text.data(), text.size()) : errno;
    if (error == EEXIST) {
        // A regular file turns the error into 0; a link or folder keeps EEXIST and is reported.
        struct stat info {};
        error = fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 ? errno
                : S_ISREG(info.st_mode)                                        ? 0
                                                                               : EEXIST;
    }
    if (error != 0) {
        return systemFailure("cannot write " + quotedPath(folderPath + "/" + name), error);
    }
    return FileResult::success();
}

bool isMarkedBackupZip(const std::string& path) {
    // The name is tested first, so other files are not searched for the entry.
    return path.ends_with(".zip") && Pakkon::holdsEntry(path, std::string(kBackupMarkName));
}

}  // namespace corvella
