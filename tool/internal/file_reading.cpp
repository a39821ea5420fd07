/*
 * Fills a caller's buffer from a given file position with repeated pread calls, leaving the
 * descriptor's own offset untouched.
 */
#include "tool/internal/file_reading.h"

#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace tenvik {

std::optional<std::string> readAt(int descriptor, std::int64_t offset,
                                  std::span<std::uint8_t> into) {
    while (!into.empty()) {
        const ssize_t got = ::pread(descriptor, into.data(), into.size(), offset);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return std::generic_category().message(errno);
        }
        if (got == 0) {
            return fileEndedEarly;
        }
        // After a short read the span shrinks and the offset grows by the same count, so the loop
        // resumes at the first missing byte.
        into = into.subspan(static_cast<std::size_t>(got));
        offset += got;
    }
    return std::nullopt;
}

}  // namespace tenvik
