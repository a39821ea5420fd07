#include "corvella/internal/folder_walk.h"

#include <algorithm>
#include <cerrno>
#include <string_view>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>

#include "corvella/dir_reader.h"
#include "corvella/file_list.h"
#include "corvella/internal/parallel_walk.h"
#include "corvella/internal/walk_steps.h"
#include "corvella/unique_fd.h"

namespace corvella::internal {
namespace {

// Folders opened again through ".." are opened so too: never through a link.
constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// What a folder opened again must match to be the folder it was.
struct FolderIdentity {
    dev_t device = 0;
    ino_t inode = 0;

    friend bool operator==(const FolderIdentity&, const FolderIdentity&) = default;
};

// One folder being walked: its descriptor (let go while the walk is deeper than the descriptors
// it keeps, its identity noted then), its sorted entries and the next one to visit, and its
// index among the listing's folders.
struct Frame {
    UniqueFd fd{};
    FolderIdentity identity{};
    std::vector<DirEntry> entries{};
    std::size_t next = 0;
    std::size_t parentPathLength = 0;
    FileList::FolderIndex folder = FileList::kTop;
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
        OpenedFolder top = opener_.openTop(folder);
        return top.fd.valid() || top.error == 0
                   ? walkOpened(std::move(top.fd), withoutTrailingSlash(folder))
                   : FUList::Listing{.unsearched = {{shownFolderPath(withoutTrailingSlash(folder)),
                                                     top.error}}};
    }

    // The walk of the folder open as `fd` (none: nothing to walk) whose path is `path`.
    FUList::Listing walkOpened(UniqueFd fd, std::string path) {
        path_ = std::move(path);
        topPathLength_ = setup_.topPathLength.value_or(path_.size());
        listing_.files = FileList(path_);
        if (fd.valid()) {
            enter(std::move(fd), path_.size());
        }
        while (!stack_.empty()) {
            step();
            if (stack_.size() == 1) {
                progress_.update(stack_.front().next, stack_.front().entries.size());
            } else if (stack_.size() == 2) {
                progress_.update(stack_.front().next, stack_.front().entries.size(),
                                 stack_.back().next, stack_.back().entries.size());
            }
        }
        return std::move(listing_);
    }

  private:
    // Reads the folder open as `fd`, whose path is path_, and makes it the current one unless
    // there is nothing in it to walk: it is empty, marked (a backup or used-file folder), or cannot
    // be read (then it is unsearched).
    void enter(UniqueFd fd, std::size_t parentPathLength) {
        if (setup_.onFolderEntered) {
            setup_.onFolderEntered(shownFolderPath(path_));
        }
        Frame frame{.fd = std::move(fd), .parentPathLength = parentPathLength};
        if (const int error = readWalkableEntries(frame.fd.get(), reader_, frame.entries);
            error != 0) {
            recordUnsearched(error);
        } else if (!frame.entries.empty()) {
            push(std::move(frame));
            return;
        }
        path_.resize(parentPathLength);
    }

    // Makes `frame`, the folder at path_, the current folder, listed as a folder of the current
    // one (the top folder is the listing's). When that leaves more descriptors open than allowed,
    // the shallowest open one but the top folder's is let go.
    void push(Frame frame) {
        if (!stack_.empty()) {
            frame.folder = listing_.files.addFolder(
                stack_.back().folder, std::string_view(path_).substr(frame.parentPathLength + 1));
        }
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
        switch (listedAs(frame.fd.get(), entry, setup_.query,
                         relativeFolderOf(path_, topPathLength_))) {
            case Listed::file:
                listing_.files.addFile(frame.folder, entry.name);
                break;
            case Listed::leftover:
                listing_.copyLeftovers.push_back(entryPath(path_, entry.name));
                break;
            case Listed::excluded:
                listing_.excludedFiles.push_back(entryPath(path_, entry.name));
                break;
            case Listed::folder:
                descend(frame.fd.get(), entry.name);
                break;
            case Listed::nothing:
                break;
        }
    }

    void descend(int parentFd, const std::string& name) {
        const std::size_t parentPathLength = path_.size();
        path_ += '/';
        path_ += name;
        OpenedFolder opened = opener_.openSubfolder(parentFd, name);
        if (opened.fd.valid()) {
            enter(std::move(opened.fd), parentPathLength);
            return;
        }
        if (opened.error != 0 && !isGone(opened.error)) {
            recordUnsearched(opened.error);
        }
        path_.resize(parentPathLength);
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

    void recordUnsearched(int error) {
        listing_.unsearched.push_back({shownFolderPath(path_), error});
    }

    const WalkSetup& setup_;
    std::size_t openLimit_;
    WalkProgress progress_;
    DirReader reader_;
    FolderOpener opener_;
    std::vector<Frame> stack_;
    std::size_t firstOpen_ = 1;
    std::string path_;
    std::size_t topPathLength_ = 0;
    FUList::Listing listing_;
};

}  // namespace

FUList::Listing walkFolder(const std::string& folder, const WalkSetup& setup) {
    if (setup.threads > 1 && setup.query.recursive) {
        return walkInParallel(folder, setup);
    }
    return Walker(setup).walk(folder);
}

FUList::Listing walkOpenedFolder(UniqueFd fd, std::string path, const WalkSetup& setup) {
    return Walker(setup).walkOpened(std::move(fd), std::move(path));
}

}  // namespace corvella::internal
