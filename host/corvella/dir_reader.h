#pragma once

#include <string>
#include <vector>

#include <dirent.h>

namespace corvella {

// One entry of a folder: its name and the type its folder entry records (DT_REG, DT_DIR, DT_LNK,
// ... or DT_UNKNOWN when the file system does not say).
struct DirEntry {
    std::string name;
    unsigned char type;
};

// Reads folders straight from the kernel (getdents64) through one reusable buffer.
class DirReader {
  public:
    DirReader();
    // Replaces `entries` with every entry of the folder open as `dirFd` except "." and "..", in
    // byte order of their names. The descriptor stays open and must be at its start. Returns 0,
    // or the errno of the failure.
    int read(int dirFd, std::vector<DirEntry>& entries);

  private:
    std::vector<char> buffer_;
};

// The type of an entry of the folder open as `dirFd`: the one its folder entry records or, when
// the file system does not say, what a look at the entry itself (a link is not followed) tells:
// DT_REG, DT_DIR or DT_LNK, and DT_UNKNOWN for anything else or an entry that vanished.
unsigned char entryType(int dirFd, const DirEntry& entry);

}  // namespace corvella
