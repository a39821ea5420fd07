/*
 * Copies a descriptor to its end into a nameless file and offers that file through a /proc path.
 * Data passes through one buffer, and a failed read is reported as the bare system text, while
 * trouble with the copy also names the folder. Opening the path starts at offset 0 with a position
 * of its own, so the copy needs no rewind after writing.
 */
#include "tool/spooled_input.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <system_error>
#include <vector>

namespace tenvik {
namespace {

constexpr std::size_t copyBytes = 1 << 20;

std::string errorText(int error) {
    return std::generic_category().message(error);
}

// A new file in `folder` without a name; errno is set when there is none.
UniqueDescriptor unnamedFile(const std::filesystem::path& folder) {
    UniqueDescriptor file(::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600));
    // These two errors mean that the file system or the kernel lacks O_TMPFILE, so a named file is
    // tried; other errors, such as a missing folder, are returned as they are.
    if (file.valid() || (errno != EOPNOTSUPP && errno != EISDIR)) {
        return file;
    }
    std::string pattern = (folder / "Tenvik-input-XXXXXX").string();
    // mkostemp replaces the X's in place, so the pattern must be writable and afterwards holds the
    // name to unlink.
    file = UniqueDescriptor(::mkostemp(pattern.data(), O_CLOEXEC));
    if (file.valid() && ::unlink(pattern.c_str()) != 0) {
        // Giving up the descriptor can change errno, so the unlink error is saved first and put
        // back for the caller.
        const int error = errno;
        file = UniqueDescriptor();
        errno = error;
    }
    return file;
}

// Writes all of `bytes` to `descriptor`; false with errno set when a write fails.
bool writeAll(int descriptor, const char* bytes, std::size_t size) {
    while (size > 0) {
        // A write may take only part of the bytes; the loop goes on with the rest, and an
        // interrupted write is repeated unchanged.
        const ssize_t written = ::write(descriptor, bytes, size);
        if (written < 0 && errno != EINTR) {
            return false;
        }
        if (written > 0) {
            bytes += written;
            size -= static_cast<std::size_t>(written);
        }
    }
    return true;
}

}  // namespace

std::variant<SpooledInput, std::string> SpooledInput::spool(int descriptor,
                                                            const std::filesystem::path& folder) {
    const auto cannotKeep = [&folder](int error) {
        return "cannot keep a copy in " + folder.string() + ": " + errorText(error);
    };
    UniqueDescriptor file = unnamedFile(folder);
    if (!file.valid()) {
        return cannotKeep(errno);
    }
    std::vector<char> buffer(copyBytes);
    for (;;) {
        const ssize_t read = ::read(descriptor, buffer.data(), buffer.size());
        // Only 0 marks the end; a pipe may give less than a full buffer at any time.
        if (read == 0) {
            break;
        }
        if (read < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errorText(errno);
        }
        if (!writeAll(file.get(), buffer.data(), static_cast<std::size_t>(read))) {
            return cannotKeep(errno);
        }
    }
    return SpooledInput(std::move(file));
}

std::filesystem::path SpooledInput::path() const {
    return "/proc/self/fd/" + std::to_string(file_.get());
}

std::filesystem::path temporaryFolder() {
    const char* folder = std::getenv("TMPDIR");
    // The null test has to come before the look at the first character; an unset and an empty
    // variable both lead to /tmp.
    return folder && *folder ? folder : "/tmp";
}

}  // namespace tenvik
