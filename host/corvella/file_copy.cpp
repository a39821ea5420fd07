#include "corvella/file_copy.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <random>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "corvella/paths.h"
#include "corvella/posix_support.h"
#include "corvella/unique_fd.h"

namespace corvella {
namespace {

constexpr std::size_t kKernelChunk = 8 * 1024 * 1024;
constexpr std::size_t kBufferSize = 1024 * 1024;

// Passes the fraction of `total` bytes done to a copy's callback.
class ByteProgress {
  public:
    ByteProgress(std::int64_t total, const CopyProgress& callback)
        : total_(total), callback_(callback) {}

    void start() { report(0); }
    void add(std::int64_t bytes) {
        done_ += bytes;
        if (total_ > 0) {
            report(std::min(1.0, static_cast<double>(done_) / static_cast<double>(total_)));
        }
    }
    void finish() { report(1); }
    std::int64_t done() const { return done_; }

  private:
    void report(double fraction) {
        if (callback_) {
            callback_(fraction);
        }
    }

    std::int64_t total_;
    const CopyProgress& callback_;
    std::int64_t done_ = 0;
};

// Errors by which the kernel declines copy_file_range for this pair of files, rather than fails.
bool kernelDeclines(int error) {
    return error == EXDEV || error == EINVAL || error == ENOSYS || error == EOPNOTSUPP;
}

// Copies everything left to read in `in` to `out`: the kernel's copy in chunks while it accepts
// the pair, plain reads and writes from where it stopped when it does not. Returns 0 or errno.
int copyData(int in, int out, std::int64_t expectedSize, ByteProgress& progress) {
    bool kernelCopy = true;
    std::vector<char> buffer;
    for (;;) {
        ssize_t copied = 0;
        if (kernelCopy) {
            copied = copy_file_range(in, nullptr, out, nullptr, kKernelChunk, 0);
            // Some file systems answer 0 before the end instead of declining: check by reading.
            if ((copied < 0 && kernelDeclines(errno)) ||
                (copied == 0 && progress.done() < expectedSize)) {
                kernelCopy = false;
                continue;
            }
        } else {
            buffer.resize(kBufferSize);
            copied = read(in, buffer.data(), buffer.size());
            if (copied > 0) {
                if (const int error =
                        writeAll(out, buffer.data(), static_cast<std::size_t>(copied))) {
                    return error;
                }
            }
        }
        if (copied == 0) {
            return 0;
        }
        if (copied < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errno;
        }
        progress.add(copied);
    }
}

// A new file beside a target under a hidden, unique name; removed when it goes away unless it
// was renamed into place.
class TempFileBeside {
  public:
    // Creates the file with `mode` (less the umask). Returns none and sets `error` on failure.
    static std::optional<TempFileBeside> create(const std::string& target, mode_t mode,
                                                int& error) {
        thread_local std::mt19937_64 random{std::random_device{}()};
        constexpr int kAttempts = 100;
        for (int attempt = 0; attempt < kAttempts; ++attempt) {
            // A short name of its own, so that a target whose name is near the file system's
            // limit can still be replaced: ".brevand-<16 hex digits>.part".
            char name[32];
            std::snprintf(name, sizeof name, ".brevand-%016llx.part",
                          static_cast<unsigned long long>(random()));
            std::string path = siblingPath(target, name);
            const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
            if (fd >= 0) {
                return TempFileBeside(std::move(path), fd);
            }
            if (errno != EEXIST) {
                error = errno;
                return std::nullopt;
            }
        }
        error = EEXIST;
        return std::nullopt;
    }

    TempFileBeside(TempFileBeside&& other) noexcept
        : path_(std::move(other.path_)), fd_(std::move(other.fd_)) {
        other.path_.clear();
    }
    TempFileBeside& operator=(TempFileBeside&&) = delete;
    ~TempFileBeside() {
        fd_.reset();
        if (!path_.empty()) {
            unlink(path_.c_str());
        }
    }

    int fd() const { return fd_.get(); }
    // Closes the file, reporting the errno of a failed close (a late write error), or 0.
    int close() { return fd_.close(); }
    // Renames the closed file to `target`, replacing what is there only when `replace` is set.
    int renameTo(const std::string& target, bool replace) {
        const int error = replace ? (std::rename(path_.c_str(), target.c_str()) == 0 ? 0 : errno)
                                  : renameNoReplace(path_, target);
        if (error == 0) {
            path_.clear();
        }
        return error;
    }

  private:
    TempFileBeside(std::string path, int fd) : path_(std::move(path)), fd_(fd) {}

    std::string path_;
    UniqueFd fd_;
};

// One copy from an open source to a target path, with its failure messages.
class FileCopy {
  public:
    FileCopy(const std::string& srcPath, const std::string& dstPath, bool overwrite,
             const CopyProgress& callback)
        : srcPath_(srcPath), dstPath_(dstPath), overwrite_(overwrite), callback_(callback) {}

    FileResult run() {
        // O_NONBLOCK: opening a pipe must not wait for a writer; regular files ignore it.
        UniqueFd source(open(srcPath_.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
        struct stat sourceInfo {};
        if (!source.valid() || fstat(source.get(), &sourceInfo) != 0) {
            return fail("cannot open the source", errno);
        }
        if (!S_ISREG(sourceInfo.st_mode)) {
            return fail(S_ISDIR(sourceInfo.st_mode) ? "the source is a folder"
                                                    : "the source is not a regular file");
        }
        struct stat targetInfo {};
        const bool targetExists = lstat(dstPath_.c_str(), &targetInfo) == 0;
        if (!targetExists && errno != ENOENT) {
            return fail("cannot reach the target", errno);
        }
        if (targetExists && !overwrite_) {
            return fail("the target already exists");
        }
        if (targetExists && S_ISDIR(targetInfo.st_mode)) {
            return fail("the target is a folder");
        }
        // A regular file being replaced keeps its permission bits and owner; a new file (or a
        // symbolic link being replaced by the copy) gets the source's permission bits.
        const bool keepTargetAttributes = targetExists && S_ISREG(targetInfo.st_mode);
        int error = 0;
        std::optional<TempFileBeside> temp = TempFileBeside::create(
            dstPath_, (keepTargetAttributes ? targetInfo.st_mode : sourceInfo.st_mode) & 0777,
            error);
        if (!temp) {
            return fail("cannot create a file beside the target", error);
        }
        if (keepTargetAttributes) {
            if (const FileResult kept = keepAttributes(temp->fd(), targetInfo); !kept) {
                return kept;
            }
        }
        ByteProgress progress(sourceInfo.st_size, callback_);
        progress.start();
        if ((error = copyData(source.get(), temp->fd(), sourceInfo.st_size, progress)) != 0) {
            return fail("cannot write the copy", error);
        }
        // No fsync per file: on this kind of disk it costs milliseconds per copy. Callers that
        // remove a copy's source afterwards flush the file system once (fu_syncFileSystems).
        if ((error = temp->close()) != 0) {
            return fail("cannot write the copy", error);
        }
        if ((error = temp->renameTo(dstPath_, targetExists)) != 0) {
            return fail("cannot put the copy in place", error);
        }
        progress.finish();
        return FileResult::success();
    }

  private:
    // Gives the file open as `fd` the owner and permission bits of `target`, changing only what
    // differs (each change is a metadata write). Changing the owner needs privileges: without
    // them the copy belongs to the copying user.
    FileResult keepAttributes(int fd, const struct stat& target) {
        struct stat copy {};
        if (fstat(fd, &copy) != 0) {
            return fail("cannot read the copy's attributes", errno);
        }
        const bool otherOwner = copy.st_uid != target.st_uid || copy.st_gid != target.st_gid;
        if (otherOwner && fchown(fd, target.st_uid, target.st_gid) != 0 && errno != EPERM) {
            return fail("cannot keep the target's owner", errno);
        }
        // A change of owner may clear the set-user and set-group bits: set the mode after it.
        if ((otherOwner || (copy.st_mode & 07777) != (target.st_mode & 07777)) &&
            fchmod(fd, target.st_mode & 07777) != 0) {
            return fail("cannot keep the target's permissions", errno);
        }
        return FileResult::success();
    }

    FileResult fail(const std::string& reason) const {
        return FileResult::failure(prefix() + ": " + reason);
    }
    FileResult fail(const std::string& reason, int error) const {
        return systemFailure(prefix() + ": " + reason, error);
    }
    std::string prefix() const {
        return "Cannot copy " + quotedPath(srcPath_) + " to " + quotedPath(dstPath_);
    }

    const std::string& srcPath_;
    const std::string& dstPath_;
    bool overwrite_;
    const CopyProgress& callback_;
};

}  // namespace

FileResult fu_copyFile(const std::string& srcPath, const std::string& dstPath,
                       IfTargetExists ifTargetExists) {
    return fu_copyFileWithProgress(srcPath, dstPath, ifTargetExists, {});
}

FileResult fu_copyFileWithProgress(const std::string& srcPath, const std::string& dstPath,
                                   IfTargetExists ifTargetExists, const CopyProgress& callback) {
    return FileCopy(srcPath, dstPath, ifTargetExists == IfTargetExists::replace, callback).run();
}

}  // namespace corvella
