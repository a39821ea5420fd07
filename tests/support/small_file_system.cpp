/*
 * Mounts a tmpfs of limited size over a folder, grows one file in it to use up the space, and
 * detaches it again. Filling does not look at whether the mount worked, so callers check mounted()
 * first.
 */
#include "support/small_file_system.h"

#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace testsupport {

SmallFileSystem::SmallFileSystem(const std::string& folder, std::size_t bytes)
    : folder_(folder),
      mounted_(mount("tmpfs", folder.c_str(), "tmpfs", 0,
                     ("size=" + std::to_string(bytes)).c_str()) == 0) {}

SmallFileSystem::~SmallFileSystem() {
    if (mounted_) {
        // A lazy detach works even while files inside are still open, when a plain unmount fails
        // with EBUSY.
        umount2(folder_.c_str(), MNT_DETACH);
    }
}

void SmallFileSystem::fillUntil(std::size_t leftBytes) const {
    const int fd = open((folder_ + "/.filler").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    const std::vector<char> block(4096, 'f');
    for (;;) {
        struct statvfs info {};
        if (fd < 0 || fstatvfs(fd, &info) != 0 ||
            info.f_bavail * info.f_frsize <= leftBytes + block.size()) {
            break;
        }
        if (write(fd, block.data(), block.size()) <= 0) {
            break;
        }
    }
    if (fd >= 0) {
        close(fd);
    }
}

}  // namespace testsupport
