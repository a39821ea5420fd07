#include "corvella/folder_beneath.h"

#include <cerrno>
#include <climits>

#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace corvella {
namespace {

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;

// The folder at `relative` beneath `root` in one call, refusing links and escapes; -1 with errno
// set on failure (ENOSYS where the kernel lacks the call).
int openBeneath(int root, const std::string& relative) {
    open_how how{};
    how.flags = kFolderFlags;
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS;
    return static_cast<int>(syscall(SYS_openat2, root, relative.c_str(), &how, sizeof how));
}

// The same, one component at a time, which works at any path length and on any kernel; makes
// the missing folders on the way when asked.
int openByComponents(int root, std::string_view relative, MissingFolders missing) {
    UniqueFd current(fcntl(root, F_DUPFD_CLOEXEC, 0));
    while (current.valid() && !relative.empty()) {
        const std::size_t slash = relative.find('/');
        const std::string component(relative.substr(0, slash));
        relative = slash == std::string_view::npos ? "" : relative.substr(slash + 1);
        if (component.empty() || component == ".") {
            continue;
        }
        if (component == "..") {
            errno = EXDEV;
            return -1;
        }
        int next = openat(current.get(), component.c_str(), kFolderFlags | O_NOFOLLOW);
        if (next < 0 && errno == ENOENT && missing == MissingFolders::create) {
            if (mkdirat(current.get(), component.c_str(), 0777) != 0 && errno != EEXIST) {
                return -1;
            }
            next = openat(current.get(), component.c_str(), kFolderFlags | O_NOFOLLOW);
        }
        current.reset(next);
    }
    return current.release();
}

}  // namespace

std::optional<FolderBeneath> FolderBeneath::open(const std::string& path) {
    UniqueFd fd(::open(path.c_str(), kFolderFlags));
    if (!fd.valid()) {
        return std::nullopt;
    }
    return FolderBeneath(std::move(fd), path);
}

OpenedEntry FolderBeneath::entryAt(std::string_view relative, MissingFolders missing) const {
    const std::size_t slash = relative.rfind('/');
    const std::string_view parent =
        slash == std::string_view::npos ? std::string_view() : relative.substr(0, slash);
    OpenedEntry entry{
        .folder = UniqueFd(),
        .name =
            std::string(slash == std::string_view::npos ? relative : relative.substr(slash + 1)),
        .path = path_ + (path_.ends_with('/') ? "" : "/") + std::string(relative),
        .error = 0,
    };
    int fd = -1;
    if (parent.empty()) {
        fd = fcntl(fd_.get(), F_DUPFD_CLOEXEC, 0);
    } else {
        if (parent.size() < PATH_MAX) {
            fd = openBeneath(fd_.get(), std::string(parent));
        }
        const bool worthAnotherWay = parent.size() >= PATH_MAX || errno == ENOSYS ||
                                     errno == EPERM ||
                                     (errno == ENOENT && missing == MissingFolders::create);
        if (fd < 0 && worthAnotherWay) {
            fd = openByComponents(fd_.get(), parent, missing);
        }
    }
    entry.folder.reset(fd);
    entry.error = fd < 0 ? errno : 0;
    return entry;
}

}  // namespace corvella
