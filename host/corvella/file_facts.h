#pragma once

#include <sys/stat.h>
#include <sys/types.h>
#include <cstdint>
#include <optional>
#include <string>

namespace corvella {

// What tells one file from another on this machine: its device and inode.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

// What one look at a file tells of it. Two looks that agree saw the same file, unchanged in
// between as far as its size and modification time tell.
struct FileFacts {
    FileIdentity identity;
    bool isAlias = false;         // a symbolic link (never, when links are followed)
    std::int64_t size = 0;        // of a regular file; 0 for anything else
    std::int64_t modifiedNs = 0;  // modification time, nanoseconds since the epoch
    bool ownerCanWrite = false;   // the owner's write permission bit is set
    friend bool operator==(const FileFacts&, const FileFacts&) = default;
};

// Whether a look at a path sees a symbolic link there, or the file it leads to.
enum class Links { notFollowed, followed };

// The facts of the file at `path`, or of the file a link there leads to with Links::followed; none
// when it cannot be reached (errno then tells why).
std::optional<FileFacts> fu_fileFacts(const std::string& path, Links links = Links::notFollowed);
// The facts of the entry `name` of the folder open as `folder` (AT_FDCWD for the working folder).
std::optional<FileFacts> fu_fileFactsAt(int folder, const std::string& name,
                                        Links links = Links::notFollowed);
// The facts of the open file `fd`.
std::optional<FileFacts> fu_fileFactsOf(int fd);
// The facts a look at a file returned as `info`.
FileFacts factsFrom(const struct stat& info);
// Whether two looks saw the same file in the same state: same identity, size and modification
// time (an owner's permission bit changing is no change of state).
//   sameState(facts before a copy, facts after it) == false when the file grew meanwhile
bool sameState(const FileFacts& a, const FileFacts& b);

}  // namespace corvella
