#include "corvella/same_content.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "corvella/unique_fd.h"

namespace corvella {

namespace {

constexpr std::int64_t kBlockSize = 1024 * 1024;

// The file of `file` opened for reading; not valid when it cannot be, is no regular file, or is
// another file than the one looked at.
UniqueFd openLookedAt(const ComparedFile& file) {
    // Not blocking: a FIFO given that name since is never waited for.
    const int flags = O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK |
                      (file.links == Links::followed ? 0 : O_NOFOLLOW);
    UniqueFd fd(openat(file.entry.folder, file.entry.name.c_str(), flags));
    struct stat info {};
    if (!fd.valid() || fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode) ||
        !sameState(factsFrom(info), file.facts)) {
        return UniqueFd();
    }
    return fd;
}

// Reads up to `size` bytes into `block`, fewer only at the end of the file; -1 on a failure.
std::int64_t readBlock(int fd, char* block, std::int64_t size) {
    std::int64_t done = 0;
    while (done < size) {
        const ssize_t got = read(fd, block + done, static_cast<std::size_t>(size - done));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return -1;
        }
        if (got == 0) {
            break;
        }
        done += got;
    }
    return done;
}

}  // namespace

ContentComparison compareContent(const ComparedFile& a, const ComparedFile& b) {
    if (a.facts.identity == b.facts.identity) {
        return ContentComparison::same;
    }
    if (a.facts.size != b.facts.size) {
        return ContentComparison::different;
    }
    const UniqueFd first = openLookedAt(a);
    const UniqueFd second = openLookedAt(b);
    if (!first.valid() || !second.valid()) {
        return ContentComparison::unreadable;
    }
    const std::int64_t blockSize = std::clamp<std::int64_t>(a.facts.size, 1, kBlockSize);
    std::vector<char> blockA(static_cast<std::size_t>(blockSize));
    std::vector<char> blockB(static_cast<std::size_t>(blockSize));
    std::int64_t left = a.facts.size;
    while (left > 0) {
        const std::int64_t wanted = std::min(left, blockSize);
        const std::int64_t gotA = readBlock(first.get(), blockA.data(), wanted);
        const std::int64_t gotB = readBlock(second.get(), blockB.data(), wanted);
        // A file that ends early has changed since it was looked at.
        if (gotA != wanted || gotB != wanted) {
            return ContentComparison::unreadable;
        }
        if (std::memcmp(blockA.data(), blockB.data(), static_cast<std::size_t>(wanted)) != 0) {
            return ContentComparison::different;
        }
        left -= wanted;
    }
    return ContentComparison::same;
}

}  // namespace corvella
