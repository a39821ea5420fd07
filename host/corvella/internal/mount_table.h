#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include <sys/types.h>

namespace corvella::internal {

// The type of the file system on each device that `mountinfo` (text in the form of
// /proc/self/mountinfo) names; lines that do not read as mount lines are passed over.
//   "36 35 98:0 /mnt1 /mnt2 rw,noatime master:1 - ext3 /dev/root rw"  ->  {makedev(98, 0): "ext3"}
[[nodiscard]] std::unordered_map<dev_t, std::string> fileSystemTypes(std::string_view mountinfo);

// True for the kernel's pseudo file systems (proc, sysfs, devtmpfs, cgroup2, ...): their folders
// hold the kernel's state, never the user's files.
//   isPseudoFileSystem("proc") == true, isPseudoFileSystem("ext4") == false
[[nodiscard]] bool isPseudoFileSystem(std::string_view type);

// Tells which devices hold a pseudo file system, from /proc/self/mountinfo read at the first
// question and kept. A device the table does not name (or every device, when the table cannot
// be read) counts as an ordinary one.
class PseudoFileSystems {
  public:
    [[nodiscard]] bool holds(dev_t device);

  private:
    std::optional<std::unordered_set<dev_t>> devices_;
};

}  // namespace corvella::internal
