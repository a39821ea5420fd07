#include "corvella/internal/folder_walk.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "corvella/backup_mark.h"
#include "corvella/dir_reader.h"
#include "corvella/file_copy.h"
#include "corvella/internal/mount_table.h"
#include "corvella/unique_fd.h"

namespace corvella::internal {
namespace {

// Folders below the top one are opened relative to their parent, never through a link: the walk
// stays inside the tree even when a folder is swapped for a link.
constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// What a listing makes of one folder entry.
enum class EntryKind {
    file,    // a regular file, or a symbolic link to anything but a folder
    folder,  // a real folder (never a link to one)
    skipped  // a link to a folder, a device, a pipe, a socket, or an entry that vanished
};

EntryKind kindOfType(unsigned char type) {
    switch (type) {
        case DT_REG:
        case DT_LNK:
            return EntryKind::file;
        case DT_DIR:
            return EntryKind::folder;
        default:
            return EntryKind::skipped;
    }
}

// Classifies an entry of the folder open as `dirFd` from the type its folder entry records; the
// entry is stat'ed only when that type is unknown, and a link once to see whether it leads to a
// folder.
EntryKind classify(int dirFd, const DirEntry& entry) {
    const unsigned char type = entryType(dirFd, entry);
    struct stat info {};
    if (type == DT_LNK && fstatat(dirFd, entry.name.c_str(), &info, 0) == 0 &&
        S_ISDIR(info.st_mode)) {
        return EntryKind::skipped;
    }
    return kindOfType(type);
}

bool passesFilter(const std::string& name, const std::vector<std::string>& filterStrings) {
    return filterStrings.empty() ||
           std::any_of(filterStrings.begin(), filterStrings.end(),
                       [&name](const std::string& f) { return name.find(f) != std::string::npos; });
}

// The folder path without trailing "/" ("" for the root, so that children read "/name").
std::string withoutTrailingSlash(std::string path) {
    while (!path.empty() && path.back() == '/') {
        path.pop_back();
    }
    return path;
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

// True when a listed subfolder could not be looked at or opened because it is no longer there to
// search: removed, or replaced by a file or by a link, since its folder was read.
bool isGone(int error) {
    return error == ENOENT || error == ENOTDIR || error == ELOOP;
}

// What a folder opened again must match to be the folder it was.
struct FolderIdentity {
    dev_t device = 0;
    ino_t inode = 0;

    friend bool operator==(const FolderIdentity&, const FolderIdentity&) = default;
};

// One folder being walked: its descriptor (let go while the walk is deeper than the descriptors
// it keeps, its identity noted then), its sorted entries and the next one to visit.
struct Frame {
    UniqueFd fd{};
    FolderIdentity identity{};
    std::vector<DirEntry> entries{};
    std::size_t next = 0;
    std::size_t parentPathLength = 0;
};

// A subfolder opened, or why not: no descriptor and 0 for a folder the walk does not enter.
struct OpenedFolder {
    UniqueFd fd{};
    int error = 0;
};

// Opens the subfolder `name` of the folder open as `parentFd` unless that crosses into another
// mount. Returns the descriptor, or -1 with errno: EXDEV for a mount point, ENOSYS (or EPERM
// under some sandboxes) where the kernel offers no openat2.
int openWithinMount(int parentFd, const char* name) {
    open_how how{};
    how.flags = static_cast<std::uint64_t>(kFolderFlags);
    how.resolve = RESOLVE_NO_XDEV;
    return static_cast<int>(syscall(SYS_openat2, parentFd, name, &how, sizeof how));
}

// Reports a walk's progress from its position among the top folder's entries, refined by the
// position inside the current top-level subfolder; calls come at most once per hundredth.
class WalkProgress {
  public:
    explicit WalkProgress(KZRecursiveProgress* progress) : progress_(progress) {}

    void update(const std::vector<Frame>& stack) {
        if (progress_ == nullptr || stack.empty() || stack.size() > 2) {
            return;
        }
        const Frame& top = stack.front();
        double done = static_cast<double>(top.next);
        if (stack.size() == 2) {
            const Frame& child = stack.back();
            done += static_cast<double>(child.next) / static_cast<double>(child.entries.size()) - 1;
        }
        const double fraction = done / static_cast<double>(top.entries.size());
        if (fraction >= lastReported_ + kStep && fraction < 1) {
            lastReported_ = fraction;
            progress_->report(fraction);
        }
    }

  private:
    static constexpr double kStep = 0.01;
    KZRecursiveProgress* progress_;
    double lastReported_ = 0;
};

// Walks a tree depth first with one frame per folder on the way down. Only the top folder's
// descriptor and those of the deepest frames stay open: frames [1, firstOpen_) have let theirs go.
class Walker {
  public:
    explicit Walker(const WalkSetup& setup)
        : setup_(setup),
          openLimit_(std::max<std::size_t>(setup.openFolderLimit, 2)),
          progress_(setup.progress) {}

    FUList::Listing walk(const std::string& folder) {
        path_ = withoutTrailingSlash(folder);
        UniqueFd fd(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        struct stat info {};
        if (!fd.valid() || fstat(fd.get(), &info) != 0) {
            recordUnsearched(errno);
        } else if (!pseudoFileSystems_.holds(info.st_dev)) {
            enter(std::move(fd), path_.size());
        }
        while (!stack_.empty()) {
            step();
            progress_.update(stack_);
        }
        return std::move(listing_);
    }

  private:
    // Reads the folder open as `fd`, whose path is path_, and makes it the current one unless
    // there is nothing in it to walk: it is empty, marked (a backup or used-file folder), or cannot
    // be read (then it is unsearched).
    void enter(UniqueFd fd, std::size_t parentPathLength) {
        if (setup_.onFolderEntered) {
            setup_.onFolderEntered(currentPath());
        }
        Frame frame{.fd = std::move(fd), .parentPathLength = parentPathLength};
        if (const int error = reader_.read(frame.fd.get(), frame.entries); error != 0) {
            recordUnsearched(error);
        } else if (!frame.entries.empty() && !holdsFolderMark(frame.fd.get(), frame.entries)) {
            push(std::move(frame));
            return;
        }
        path_.resize(parentPathLength);
    }

    // Makes `frame` the current folder. When that leaves more descriptors open than allowed, the
    // shallowest open one but the top folder's is let go.
    void push(Frame frame) {
        stack_.push_back(std::move(frame));
        if (1 + stack_.size() - firstOpen_ > openLimit_) {
            letGo(stack_[firstOpen_]);
            ++firstOpen_;
        }
    }

    // Closes the frame's descriptor, noting the folder's identity first (an identity that cannot
    // be noted matches no folder: the frame cannot be opened again).
    static void letGo(Frame& frame) {
        struct stat info {};
        if (fstat(frame.fd.get(), &info) == 0) {
            frame.identity = {.device = info.st_dev, .inode = info.st_ino};
        }
        frame.fd.reset();
    }

    void step() {
        Frame& frame = stack_.back();
        if (frame.next == frame.entries.size()) {
            leave();
            return;
        }
        const DirEntry& entry = frame.entries[frame.next++];
        switch (classify(frame.fd.get(), entry)) {
            case EntryKind::file:
                if (isCopyLeftover(entry.name)) {
                    listing_.copyLeftovers.push_back(childPath(entry.name));
                } else if (passesFilter(entry.name, setup_.query.filterStrings)) {
                    listing_.files.push_back(childPath(entry.name));
                }
                break;
            case EntryKind::folder:
                if (setup_.query.recursive &&
                    (setup_.query.searchInHiddenFolders || entry.name.front() != '.')) {
                    descend(frame.fd.get(), entry.name);
                }
                break;
            case EntryKind::skipped:
                break;
        }
    }

    // The path of an entry of the current folder, made in one allocation.
    std::string childPath(const std::string& name) const {
        std::string path;
        path.reserve(path_.size() + 1 + name.size());
        path.append(path_).append(1, '/').append(name);
        return path;
    }

    void descend(int parentFd, const std::string& name) {
        const std::size_t parentPathLength = path_.size();
        path_ += '/';
        path_ += name;
        OpenedFolder opened = openSubfolder(parentFd, name);
        if (opened.fd.valid()) {
            enter(std::move(opened.fd), parentPathLength);
            return;
        }
        if (opened.error != 0 && !isGone(opened.error)) {
            recordUnsearched(opened.error);
        }
        path_.resize(parentPathLength);
    }

    // Opens a subfolder of the folder open as `parentFd`. Within the parent's mount that is one
    // call; a mount point is looked at first, so that a folder of a pseudo file system is never
    // opened. Where openat2 is missing, every subfolder is looked at first.
    OpenedFolder openSubfolder(int parentFd, const std::string& name) {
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

    // Goes back to the parent of the current folder. A parent whose descriptor was let go is
    // opened again through the child's ".." and must still be the folder it was. When it is not
    // (the tree was moved meanwhile), what is left of it, and of each folder above it whose
    // descriptor was let go too, is unsearched, and the walk goes on in the top folder.
    void leave() {
        const Frame child = std::move(stack_.back());
        stack_.pop_back();
        path_.resize(child.parentPathLength);
        if (stack_.empty() || stack_.back().fd.valid()) {
            return;
        }
        firstOpen_ = stack_.size() - 1;
        const int error = reopen(stack_.back(), child.fd.get());
        if (error == 0) {
            return;
        }
        while (!stack_.back().fd.valid()) {
            const Frame& lost = stack_.back();
            if (lost.next < lost.entries.size()) {
                recordUnsearched(error);
            }
            path_.resize(lost.parentPathLength);
            stack_.pop_back();
        }
        firstOpen_ = stack_.size();
    }

    // Opens `frame`'s folder again as ".." of its child open as `childFd`. Returns 0, or the
    // errno of the failure: ESTALE when ".." is another folder now.
    static int reopen(Frame& frame, int childFd) {
        UniqueFd fd(openat(childFd, "..", kFolderFlags));
        struct stat info {};
        if (!fd.valid() || fstat(fd.get(), &info) != 0) {
            return errno;
        }
        if (FolderIdentity{.device = info.st_dev, .inode = info.st_ino} != frame.identity) {
            return ESTALE;
        }
        frame.fd = std::move(fd);
        return 0;
    }

    // The current folder's path as the listing's paths begin ("/" for the root).
    std::string currentPath() const { return path_.empty() ? std::string("/") : path_; }

    void recordUnsearched(int error) { listing_.unsearched.push_back({currentPath(), error}); }

    const WalkSetup& setup_;
    std::size_t openLimit_;
    WalkProgress progress_;
    DirReader reader_;
    PseudoFileSystems pseudoFileSystems_;
    std::vector<Frame> stack_;
    std::size_t firstOpen_ = 1;
    bool openWithinMountWorks_ = true;
    std::string path_;
    FUList::Listing listing_;
};

}  // namespace

FUList::Listing walkFolder(const std::string& folder, const WalkSetup& setup) {
    return Walker(setup).walk(folder);
}

}  // namespace corvella::internal
