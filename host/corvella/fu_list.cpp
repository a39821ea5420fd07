#include "corvella/fu_list.h"

#include <algorithm>

#include <fcntl.h>
#include <sys/stat.h>

#include "corvella/dir_reader.h"
#include "corvella/file_url.h"
#include "corvella/unique_fd.h"

namespace corvella {
namespace {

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

// One folder being walked: its open descriptor, its sorted entries and the next one to visit.
struct Frame {
    UniqueFd fd;
    std::vector<DirEntry> entries;
    std::size_t next = 0;
    std::size_t parentPathLength = 0;
};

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

class Walker {
  public:
    Walker(bool recursive, const std::vector<std::string>& filterStrings,
           bool searchInHiddenFolders, KZRecursiveProgress* progress)
        : recursive_(recursive),
          filterStrings_(filterStrings),
          searchInHiddenFolders_(searchInHiddenFolders),
          progress_(progress) {}

    std::vector<std::string> walk(const std::string& folder) {
        UniqueFd rootFd(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        path_ = withoutTrailingSlash(folder);
        if (rootFd.valid()) {
            enter(std::move(rootFd), path_.size());
        }
        while (!stack_.empty()) {
            step();
            progress_.update(stack_);
        }
        return std::move(files_);
    }

  private:
    void enter(UniqueFd fd, std::size_t parentPathLength) {
        Frame frame{std::move(fd), {}, 0, parentPathLength};
        if (reader_.read(frame.fd.get(), frame.entries) == 0 && !frame.entries.empty()) {
            stack_.push_back(std::move(frame));
        } else {
            path_.resize(parentPathLength);
        }
    }

    void step() {
        Frame& frame = stack_.back();
        if (frame.next == frame.entries.size()) {
            path_.resize(frame.parentPathLength);
            stack_.pop_back();
            return;
        }
        const DirEntry& entry = frame.entries[frame.next++];
        switch (classify(frame.fd.get(), entry)) {
            case EntryKind::file:
                if (passesFilter(entry.name, filterStrings_)) {
                    files_.push_back(childPath(entry.name));
                }
                break;
            case EntryKind::folder:
                if (recursive_ && (searchInHiddenFolders_ || entry.name.front() != '.')) {
                    descend(frame.fd.get(), entry.name);
                }
                break;
            case EntryKind::skipped:
                break;
        }
    }

    // O_NOFOLLOW keeps the walk inside the tree even when a folder is swapped for a link.
    // The path of an entry of the current folder, made in one allocation.
    std::string childPath(const std::string& name) const {
        std::string path;
        path.reserve(path_.size() + 1 + name.size());
        path.append(path_).append(1, '/').append(name);
        return path;
    }

    void descend(int parentFd, const std::string& name) {
        UniqueFd fd(
            openat(parentFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!fd.valid()) {
            return;
        }
        const std::size_t parentPathLength = path_.size();
        path_ += '/';
        path_ += name;
        enter(std::move(fd), parentPathLength);
    }

    bool recursive_;
    const std::vector<std::string>& filterStrings_;
    bool searchInHiddenFolders_;
    WalkProgress progress_;
    DirReader reader_;
    std::vector<Frame> stack_;
    std::string path_;
    std::vector<std::string> files_;
};

}  // namespace

KZRecursiveProgress::KZRecursiveProgress(Segment segment, KZProgress* notifyDelegate)
    : segmentSize_(segment.size), offset_(segment.offset), delegate_(notifyDelegate) {}

void KZRecursiveProgress::report(double fraction, const std::optional<std::string>& status) {
    if (delegate_ != nullptr) {
        delegate_->kzProgressNotifyProgress(offset_ + std::clamp(fraction, 0.0, 1.0) * segmentSize_,
                                            status);
    }
}

std::vector<std::string> FUList::getFiles(const std::string& folder, const Query& query,
                                          KZRecursiveProgress* recursiveProgress) {
    std::vector<std::string> files =
        Walker(query.recursive, query.filterStrings, query.searchInHiddenFolders, recursiveProgress)
            .walk(folder);
    if (recursiveProgress != nullptr) {
        recursiveProgress->report(1);
    }
    return files;
}

bool FUList::isFolder(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool FUList::isFolder(const FileUrl& url) {
    return isFolder(url.path());
}

}  // namespace corvella
