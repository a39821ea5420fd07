/*
 * Builds, reads and removes very deep folder chains by working from open descriptors: below the
 * root, each system call gets a single name relative to the folder already open, so path length
 * never matters. Going down means opening the next folder and letting its descriptor replace the
 * current one. removeTree alternates between emptying the current folder, descending into a
 * subfolder it still holds, and climbing through ".." to remove the folder just emptied.
 */
#include "support/deep_tree.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace testsupport {
namespace {

// O_NOFOLLOW makes the open fail when the last name is a symbolic link, so a walk is not led out
// of the tree by one.
constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// Owns one descriptor.
class Fd {
  public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) {
            close(fd_);
        }
    }
    Fd(Fd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    // The old descriptor moves into `other` and is closed when that object dies. In `folder =
    // Fd(openat(folder.get(), ...))` the parent is therefore still open while the child is being
    // opened.
    Fd& operator=(Fd&& other) noexcept {
        std::swap(fd_, other.fd_);
        return *this;
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;

    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }

  private:
    int fd_;
};

// Opens the folder `name` of the folder open as `parent`, giving it its owner's rights when it
// cannot be opened as it is.
Fd openFolder(int parent, const char* name) {
    Fd folder(openat(parent, name, kFolderFlags));
    if (!folder.valid() && fchmodat(parent, name, 0700, 0) == 0) {
        folder = Fd(openat(parent, name, kFolderFlags));
    }
    return folder;
}

bool isFolder(int parent, const dirent& entry) {
    if (entry.d_type != DT_UNKNOWN) {
        return entry.d_type == DT_DIR;
    }
    // A link to a folder counts as no folder here, just as its d_type would say, so it is unlinked
    // rather than entered.
    struct stat info {};
    return fstatat(parent, entry.d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(info.st_mode);
}

// Removes every entry of the folder open as `folder` but its subfolders; the name of one of them,
// or "" when it holds none.
std::string removeFilesAndFindAFolder(int folder) {
    // closedir also closes the descriptor given to fdopendir, so "." is opened anew. That keeps
    // `folder` usable and starts each listing from the beginning, which removeTree needs when it
    // lists a folder again.
    DIR* dir = fdopendir(openat(folder, ".", kFolderFlags));
    if (dir == nullptr) {
        return {};
    }
    std::string subfolder;
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") {
            continue;
        }
        if (isFolder(folder, *entry)) {
            // The last subfolder seen wins; the others wait for later calls.
            subfolder = name;
        } else {
            unlinkat(folder, name.c_str(), 0);
        }
    }
    closedir(dir);
    return subfolder;
}

}  // namespace

std::vector<std::string> makeNestedFolders(const std::string& root, const NestedFolders& shape) {
    Fd folder(open(root.c_str(), kFolderFlags));
    std::string path = root;
    std::vector<std::string> files;
    for (std::size_t level = 0; level < shape.depth; ++level) {
        if (!folder.valid() || mkdirat(folder.get(), shape.name.c_str(), 0755) != 0) {
            throw std::runtime_error("cannot make the nested folders");
        }
        folder = Fd(openat(folder.get(), shape.name.c_str(), kFolderFlags));
        path += "/" + shape.name;
        if (!shape.fileInEach.empty()) {
            // O_EXCL turns an existing file of that name into an error. The new file stays empty.
            const Fd file(openat(folder.get(), shape.fileInEach.c_str(),
                                 O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
            if (!file.valid()) {
                throw std::runtime_error("cannot make a file in the nested folders");
            }
            files.push_back(path + "/" + shape.fileInEach);
        }
    }
    std::reverse(files.begin(), files.end());
    return files;
}

std::optional<std::string> readNested(const std::string& root, const std::string& relative) {
    Fd folder(open(root.c_str(), kFolderFlags));
    std::size_t start = 0;
    // For "d/d/f" the slashes at 1 and 3 open "d" twice, and `start` ends at 4, leaving "f" for
    // the file.
    for (std::size_t slash = relative.find('/'); slash != std::string::npos;
         start = slash + 1, slash = relative.find('/', start)) {
        // A failed open leaves -1, on which the following openat calls fail too, so the check on
        // the file covers every step.
        folder =
            Fd(openat(folder.get(), relative.substr(start, slash - start).c_str(), kFolderFlags));
    }
    const Fd file(
        openat(folder.get(), relative.substr(start).c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (!file.valid()) {
        return std::nullopt;
    }
    std::string content;
    char buffer[4096];
    ssize_t got = 0;
    while ((got = read(file.get(), buffer, sizeof buffer)) > 0) {
        content.append(buffer, static_cast<std::size_t>(got));
    }
    if (got < 0) {
        return std::nullopt;
    }
    return content;
}

void removeTree(const std::string& path) {
    Fd folder(open(path.c_str(), kFolderFlags));
    if (!folder.valid()) {
        // Reached for a file or a symbolic link, which is itself removed.
        unlink(path.c_str());
        return;
    }
    // The names of the folders below `path` on the way to the current one.
    std::vector<std::string> trail;
    // `folder` is always the folder reached from `path` through `trail`. With a/b inside, the
    // trail grows to {a, b}, then b and a are removed on the way up, and the empty trail ends the
    // loop.
    for (;;) {
        if (const std::string subfolder = removeFilesAndFindAFolder(folder.get());
            !subfolder.empty()) {
            Fd child = openFolder(folder.get(), subfolder.c_str());
            if (child.valid()) {
                trail.push_back(subfolder);
                folder = std::move(child);
            } else if (unlinkat(folder.get(), subfolder.c_str(), AT_REMOVEDIR) != 0) {
                // Going on would find the same subfolder in the next listing, without end.
                return;
            }
            continue;
        }
        if (trail.empty()) {
            break;
        }
        Fd parent(openat(folder.get(), "..", kFolderFlags));
        if (!parent.valid() || unlinkat(parent.get(), trail.back().c_str(), AT_REMOVEDIR) != 0) {
            return;
        }
        trail.pop_back();
        folder = std::move(parent);
    }
    rmdir(path.c_str());
}

}  // namespace testsupport
