#include "corvella/file_copy.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <optional>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "corvella/internal/temp_file_in.h"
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

// Where a copy of data ends: at the end of the source, or once the size it had at the start has
// been copied (when a later look at the source tells whether it changed meanwhile).
enum class CopyUntil { endOfSource, sizeAtStart };

// Copies what is left to read in `in` to `out`, up to `until`: the kernel's copy in chunks while
// it accepts the pair, plain reads and writes from where it stopped when it does not. Returns 0
// or errno.
int copyData(int in, int out, std::int64_t expectedSize, CopyUntil until, ByteProgress& progress) {
    bool kernelCopy = true;
    std::vector<char> buffer;
    for (;;) {
        if (until == CopyUntil::sizeAtStart && progress.done() >= expectedSize) {
            return 0;
        }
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

using internal::TempFileIn;

// One copy with its failure messages.
class FileCopy {
  public:
    explicit FileCopy(const CopyJob& job) : job_(job) {}

    FileResult run() {
        // O_NONBLOCK: opening a pipe must not wait for a writer; regular files ignore it.
        const int sourceFlags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY |
                                (job_.sourceLinks == Links::followed ? 0 : O_NOFOLLOW);
        UniqueFd source(openat(job_.source.folder, job_.source.name.c_str(), sourceFlags));
        struct stat sourceInfo {};
        if (!source.valid() || fstat(source.get(), &sourceInfo) != 0) {
            return fail("cannot open the source", errno);
        }
        if (!S_ISREG(sourceInfo.st_mode)) {
            return fail(S_ISDIR(sourceInfo.st_mode) ? "the source is a folder"
                                                    : "the source is not a regular file");
        }
        if (job_.expectedSource && !sameState(factsFrom(sourceInfo), *job_.expectedSource)) {
            return fail(kSourceChanged);
        }
        const int targetFolder = job_.target.folder;
        const std::string& targetName = job_.target.name;
        struct stat targetInfo {};
        const bool targetExists =
            fstatat(targetFolder, targetName.c_str(), &targetInfo, AT_SYMLINK_NOFOLLOW) == 0;
        if (!targetExists && errno != ENOENT) {
            return fail("cannot reach the target", errno);
        }
        const bool overwrite = job_.ifTargetExists == IfTargetExists::replace;
        if (targetExists && !overwrite) {
            return fail("the target already exists");
        }
        if (targetExists && S_ISDIR(targetInfo.st_mode)) {
            return fail("the target is a folder");
        }
        // A regular file being replaced keeps its permission bits and owner; a new file (or a
        // symbolic link being replaced by the copy) gets the source's permission bits.
        const bool keepTargetAttributes = targetExists && S_ISREG(targetInfo.st_mode);
        int error = 0;
        std::optional<TempFileIn> temp = TempFileIn::create(
            targetFolder, (keepTargetAttributes ? targetInfo.st_mode : sourceInfo.st_mode) & 0777,
            error);
        if (!temp) {
            return fail("cannot create a file beside the target", error);
        }
        struct stat copyInfo {};
        if (keepTargetAttributes && fstat(temp->fd(), &copyInfo) != 0) {
            return fail("cannot read the copy's attributes", errno);
        }
        if (keepTargetAttributes) {
            if (const FileResult kept = keepAttributes(temp->fd(), copyInfo, targetInfo); !kept) {
                return kept;
            }
        }
        ByteProgress progress(sourceInfo.st_size, job_.progress);
        progress.start();
        const CopyUntil until =
            job_.expectedSource ? CopyUntil::sizeAtStart : CopyUntil::endOfSource;
        if ((error = copyData(source.get(), temp->fd(), sourceInfo.st_size, until, progress)) !=
            0) {
            return fail("cannot write the copy", error);
        }
        if (job_.expectedSource && !sourceStillAsExpected(source.get())) {
            return fail(kSourceChanged);
        }
        // The copy's data is all written: its facts are final but for a later change by others.
        std::optional<FileFacts> placed;
        if ((job_.placed || job_.beforePlacing) && !(placed = fu_fileFactsOf(temp->fd()))) {
            return fail("cannot read the copy's attributes", errno);
        }
        if (job_.beforePlacing) {
            if (FileResult ready = job_.beforePlacing({temp->name(), *placed}); !ready) {
                return ready;
            }
        }
        // No fsync per file: on this kind of disk it costs milliseconds per copy. Callers that
        // remove a copy's source afterwards flush the file system once (fu_syncFileSystems).
        if ((error = temp->close()) != 0) {
            return fail("cannot write the copy", error);
        }
        if ((error = temp->renameTo(
                 targetName, targetExists ? job_.ifTargetExists : IfTargetExists::fail)) != 0) {
            return fail("cannot put the copy in place", error);
        }
        progress.finish();
        if (job_.placed) {
            *job_.placed = placed;
        }
        return FileResult::success();
    }

  private:
    static constexpr const char* kSourceChanged = "the source changed while it was copied";

    bool sourceStillAsExpected(int fd) const {
        const std::optional<FileFacts> now = fu_fileFactsOf(fd);
        return now && sameState(*now, *job_.expectedSource);
    }

    // Gives the file open as `fd`, which has the attributes `copy`, the owner and permission bits
    // of `target`, changing only what differs (each change is a metadata write). Changing the
    // owner needs privileges: without them the copy belongs to the copying user.
    FileResult keepAttributes(int fd, const struct stat& copy, const struct stat& target) {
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
        return "Cannot copy " + quotedPath(job_.source.path) + " to " +
               quotedPath(job_.target.path);
    }

    const CopyJob& job_;
};

}  // namespace

FileResult fu_copyFile(const std::string& srcPath, const std::string& dstPath,
                       IfTargetExists ifTargetExists) {
    return fu_copyFileWithProgress(srcPath, dstPath, ifTargetExists, {});
}

FileResult fu_copyFileWithProgress(const std::string& srcPath, const std::string& dstPath,
                                   IfTargetExists ifTargetExists, const CopyProgress& callback) {
    const std::string_view parent = parentOf(dstPath);
    const std::string folderPath = parent.empty() ? "." : std::string(parent);
    const UniqueFd folder(open(folderPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folder.valid()) {
        return systemFailure("Cannot copy " + quotedPath(srcPath) + " to " + quotedPath(dstPath) +
                                 ": cannot open the target's folder",
                             errno);
    }
    return fu_copy({
        .source = {.folder = AT_FDCWD, .name = srcPath, .path = srcPath},
        .sourceLinks = Links::followed,
        .target = {.folder = folder.get(),
                   .name = std::string(fileNameOf(dstPath)),
                   .path = dstPath},
        .ifTargetExists = ifTargetExists,
        .expectedSource = std::nullopt,
        .progress = callback,
    });
}

FileResult fu_copy(const CopyJob& job) {
    return FileCopy(job).run();
}

bool isCopyLeftover(std::string_view name) {
    return internal::isTempFileName(name);
}

std::string freshLeftoverName() {
    return internal::freshTempName();
}

}  // namespace corvella
