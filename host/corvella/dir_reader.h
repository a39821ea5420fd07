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

}  // namespace corvella
