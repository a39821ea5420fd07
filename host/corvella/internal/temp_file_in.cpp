/*
 * Builds a file out of sight and puts it under its real name in one rename. create opens either an
 * unnamed file or a randomly named hidden one, and the caller writes through its descriptor. close
 * must come before renameTo, because it links an unnamed file into the folder and renameTo needs
 * that name. An empty name_ means the destructor has nothing to unlink.
 */
#include "corvella/internal/temp_file_in.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <random>

#include <fcntl.h>
#include <unistd.h>

#include "corvella/posix_support.h"

namespace corvella::internal {
namespace {

constexpr std::string_view kTempPrefix = ".brevand-";
constexpr std::string_view kTempSuffix = ".part";
constexpr std::size_t kTempDigits = 16;

// Whether this system can give an unnamed file a name: through /proc/self/fd.
bool unnamedFilesCanBeLinked() {
    static const bool linkable = access("/proc/self/fd", X_OK) == 0;
    return linkable;
}

}  // namespace

// A hidden name of its own in a folder, short so that a target whose name is near the file
// system's limit can still be replaced.
std::string freshTempName() {
    // One generator per thread needs no lock. Zero padding fixes the length at 9 + 16 + 5 = 30
    // characters, which isTempFileName requires.
    thread_local std::mt19937_64 random{std::random_device{}()};
    char digits[kTempDigits + 1];
    std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(random()));
    return std::string(kTempPrefix) + digits + std::string(kTempSuffix);
}

bool isTempFileName(std::string_view name) {
    if (name.size() != kTempPrefix.size() + kTempDigits + kTempSuffix.size() ||
        !name.starts_with(kTempPrefix) || !name.ends_with(kTempSuffix)) {
        return false;
    }
    const std::string_view digits = name.substr(kTempPrefix.size(), kTempDigits);
    return std::all_of(digits.begin(), digits.end(),
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

std::optional<TempFileIn> TempFileIn::create(int folder, mode_t mode, int& error) {
    if (unnamedFilesCanBeLinked()) {
        // O_EXCL is left out because with O_TMPFILE it would forbid the later linkat.
        const int fd = openat(folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
        if (fd >= 0) {
            return TempFileIn(folder, {}, fd);
        }
        // File systems without unnamed files say so in several ways: fall back to a name.
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL && errno != ENOENT) {
            error = errno;
            return std::nullopt;
        }
    }
    constexpr int kAttempts = 100;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        std::string name = freshTempName();
        // O_EXCL turns a name collision into EEXIST, which draws another name, instead of opening
        // somebody else's file.
        const int fd = openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0) {
            return TempFileIn(folder, std::move(name), fd);
        }
        if (errno != EEXIST) {
            error = errno;
            return std::nullopt;
        }
    }
    error = EEXIST;
    return std::nullopt;
}

TempFileIn::TempFileIn(TempFileIn&& other) noexcept
    : folder_(other.folder_),
      name_(std::move(other.name_)),
      pendingName_(std::move(other.pendingName_)),
      fd_(std::move(other.fd_)) {
    // A moved-from string may keep its text, and the source's destructor would then unlink the
    // file this object now owns.
    other.name_.clear();
}

const std::string& TempFileIn::name() {
    if (name_.empty() && pendingName_.empty()) {
        // Kept apart from name_ until the link exists, so the destructor never unlinks a name this
        // object has not created.
        pendingName_ = freshTempName();
    }
    return name_.empty() ? pendingName_ : name_;
}

TempFileIn::~TempFileIn() {
    fd_.reset();
    if (!name_.empty()) {
        unlinkat(folder_, name_.c_str(), 0);
    }
}

int TempFileIn::close() {
    if (name_.empty()) {
        const std::string name = this->name();
        const std::string self = "/proc/self/fd/" + std::to_string(fd_.get());
        // AT_SYMLINK_FOLLOW links the open file itself, not the /proc symlink. On failure the
        // descriptor stays open until destruction.
        if (linkat(AT_FDCWD, self.c_str(), folder_, name.c_str(), AT_SYMLINK_FOLLOW) != 0) {
            return errno;
        }
        // Set before closing, so a file whose close fails is still removed by the destructor.
        name_ = name;
    }
    return fd_.close();
}

int TempFileIn::renameTo(const std::string& target, IfTargetExists ifTargetExists) {
    const int error =
        ifTargetExists == IfTargetExists::replace
            ? (renameat(folder_, name_.c_str(), folder_, target.c_str()) == 0 ? 0 : errno)
            : renameNoReplaceAt(folder_, name_, folder_, target);
    if (error == 0) {
        // After a failed rename the name stays, and the destructor removes the temporary file.
        name_.clear();
    }
    return error;
}

}  // namespace corvella::internal
