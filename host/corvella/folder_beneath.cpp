#include "corvella/folder_beneath.h"

#include <cerrno>
#include <climits>
#include <utility>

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

// The folder `component` of `folder`, not following a link; -1 with errno set on failure. A link
// there fails with ELOOP, as openat2 refuses one (openat says ENOTDIR for it, as it is no folder).
int openComponent(int folder, const std::string& component) {
    const int fd = openat(folder, component.c_str(), kFolderFlags | O_NOFOLLOW);
    if (fd < 0 && errno == ENOTDIR) {
        struct stat info {};
        const bool link = fstatat(folder, component.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
                          S_ISLNK(info.st_mode);
        errno = link ? ELOOP : ENOTDIR;
    }
    return fd;
}

// Whether the folders a walk makes its way through are expected to be there already.
enum class Expected { present, absent };

// The same from the folder `start` (taken over), one component at a time, which works at any path
// length and on any kernel; makes the missing folders on the way when asked, trying first what
// `expected` says is likelier.
int openByComponents(UniqueFd start, std::string_view relative, MissingFolders missing,
                     Expected expected) {
    UniqueFd current = std::move(start);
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
        const bool makeFirst = missing == MissingFolders::create && expected == Expected::absent;
        if (makeFirst && mkdirat(current.get(), component.c_str(), 0777) != 0 && errno != EEXIST) {
            return -1;
        }
        int next = openComponent(current.get(), component);
        if (next < 0 && errno == ENOENT && missing == MissingFolders::create && !makeFirst) {
            if (mkdirat(current.get(), component.c_str(), 0777) != 0 && errno != EEXIST) {
                return -1;
            }
            next = openComponent(current.get(), component);
        }
        current.reset(next);
    }
    return current.release();
}

// The folder at `relative` beneath `root`, made with whatever is missing on the way: the deepest
// folder there already is found by shortening the path, and the rest is made from it. -1 with
// errno set on failure.
int openOrMakeBeneath(int root, std::string_view relative) {
    int fd = openBeneath(root, std::string(relative));
    std::size_t cut = relative.size();
    while (fd < 0 && errno == ENOENT) {
        const std::size_t slash = relative.rfind('/', cut - 1);
        if (slash == std::string_view::npos || slash == 0) {
            return openByComponents(UniqueFd(fcntl(root, F_DUPFD_CLOEXEC, 0)), relative,
                                    MissingFolders::create, Expected::absent);
        }
        cut = slash;
        UniqueFd existing(openBeneath(root, std::string(relative.substr(0, cut))));
        if (existing.valid()) {
            return openByComponents(std::move(existing), relative.substr(cut + 1),
                                    MissingFolders::create, Expected::absent);
        }
    }
    return fd;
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
            fd = missing == MissingFolders::create ? openOrMakeBeneath(fd_.get(), parent)
                                                   : openBeneath(fd_.get(), std::string(parent));
        }
        if (fd < 0 && (parent.size() >= PATH_MAX || errno == ENOSYS || errno == EPERM)) {
            fd = openByComponents(UniqueFd(fcntl(fd_.get(), F_DUPFD_CLOEXEC, 0)), parent, missing,
                                  Expected::present);
        }
    }
    entry.folder.reset(fd);
    entry.error = fd < 0 ? errno : 0;
    return entry;
}

std::optional<FileFacts> FolderBeneath::factsAt(std::string_view relative) const {
    if (relative.size() < PATH_MAX) {
        return fu_fileFactsAt(fd_.get(), std::string(relative));
    }
    const OpenedEntry entry = entryAt(relative);
    if (!entry.ok()) {
        errno = entry.error;
        return std::nullopt;
    }
    return fu_fileFactsAt(entry.folder.get(), entry.name);
}

}  // namespace corvella
