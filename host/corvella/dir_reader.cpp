/*
 * Lists folders with direct getdents64 calls. read fills the shared buffer, walks the
 * variable-length records in it, repeats until the kernel reports the end and then sorts by name.
 * entryType asks the file system about an entry only when its record held no type. Because the
 * buffer is a member, one DirReader must not read from two threads at once.
 */
#include "corvella/dir_reader.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace corvella {
namespace {

constexpr std::size_t kBufferSize = 64 * 1024;

bool isDotOrDotDot(const char* name) {
    // Only the two exact names match: ".a" and "..a" are ordinary entries.
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

unsigned char typeOfMode(mode_t mode) {
    if (S_ISREG(mode)) {
        return DT_REG;
    }
    if (S_ISDIR(mode)) {
        return DT_DIR;
    }
    return S_ISLNK(mode) ? DT_LNK : DT_UNKNOWN;
}

}  // namespace

DirReader::DirReader() : buffer_(kBufferSize) {}

int DirReader::read(int dirFd, std::vector<DirEntry>& entries) {
    entries.clear();
    for (;;) {
        const ssize_t filled = getdents64(dirFd, buffer_.data(), buffer_.size());
        if (filled == 0) {
            break;
        }
        if (filled < 0) {
            if (errno == EINTR) {
                continue;
            }
            // Entries gathered before the failure stay in `entries`, unsorted.
            return errno;
        }
        // Records are read field by field so that no pointer into the buffer needs alignment.
        for (std::size_t offset = 0; offset < static_cast<std::size_t>(filled);) {
            const char* record = buffer_.data() + offset;
            unsigned short recordLength = 0;
            std::memcpy(&recordLength, record + offsetof(dirent64, d_reclen), sizeof recordLength);
            unsigned char type = DT_UNKNOWN;
            std::memcpy(&type, record + offsetof(dirent64, d_type), sizeof type);
            const char* name = record + offsetof(dirent64, d_name);
            if (!isDotOrDotDot(name)) {
                // The name is copied here, since the next getdents64 call overwrites the buffer.
                entries.push_back({name, type});
            }
            // Records differ in size with their names, so the recorded length is what leads to the
            // next one.
            offset += recordLength;
        }
    }
    std::sort(entries.begin(), entries.end(),
              [](const DirEntry& a, const DirEntry& b) { return a.name < b.name; });
    return 0;
}

unsigned char entryType(int dirFd, const DirEntry& entry) {
    if (entry.type != DT_UNKNOWN) {
        return entry.type;
    }
    struct stat info {};
    if (fstatat(dirFd, entry.name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
        return DT_UNKNOWN;
    }
    return typeOfMode(info.st_mode);
}

}  // namespace corvella
