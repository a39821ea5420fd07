/*
 * Decides whether a device number belongs to one of the listed pseudo file systems, going by the
 * kernel's mount table. The first question reads the whole table, parses it line by line into a
 * map from device to type, and keeps the devices whose type is listed. Later questions are
 * answered from that set, so mounts made afterwards are not seen.
 */
#include "corvella/internal/mount_table.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <iterator>
#include <utility>

#include <fcntl.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include "corvella/unique_fd.h"

namespace corvella::internal {
namespace {

// Names must match exactly. tmpfs is not among them, so its devices are not reported as pseudo.
constexpr std::string_view kPseudoFileSystems[] = {
    "autofs", "binfmt_misc", "bpf",        "cgroup",     "cgroup2",   "configfs", "debugfs",
    "devpts", "devtmpfs",    "efivarfs",   "fusectl",    "hugetlbfs", "mqueue",   "nsfs",
    "proc",   "pstore",      "rpc_pipefs", "securityfs", "selinuxfs", "sysfs",    "tracefs"};

// The next field of a mount line (fields are split by single spaces; spaces inside a field are
// written as "\040"), taken off the front of `line`.
std::string_view takeField(std::string_view& line) {
    // Without a space, find returns npos, which is cut to the line's length: the last field is
    // taken whole and the line left empty. An empty line gives an empty field.
    const std::size_t end = std::min(line.find(' '), line.size());
    const std::string_view field = line.substr(0, end);
    line.remove_prefix(std::min(end + 1, line.size()));
    return field;
}

// The device of a "major:minor" field.
std::optional<dev_t> deviceOf(std::string_view field) {
    unsigned int major = 0;
    unsigned int minor = 0;
    const char* const end = field.data() + field.size();
    const auto [afterMajor, majorError] = std::from_chars(field.data(), end, major);
    // The end is checked before the character there is read. "98:0" passes, while "98" stops here
    // and "98:" fails at the minor number.
    if (majorError != std::errc{} || afterMajor == end || *afterMajor != ':') {
        return std::nullopt;
    }
    const auto [afterMinor, minorError] = std::from_chars(afterMajor + 1, end, minor);
    if (minorError != std::errc{} || afterMinor != end) {
        return std::nullopt;
    }
    return makedev(major, minor);
}

// The device and file system type of one mount line: "ID PARENT MAJOR:MINOR ROOT MOUNT-POINT
// OPTIONS [OPTIONAL FIELDS...] - TYPE SOURCE SUPER-OPTIONS".
std::optional<std::pair<dev_t, std::string_view>> mountOf(std::string_view line) {
    takeField(line);
    takeField(line);
    const std::optional<dev_t> device = deviceOf(takeField(line));
    // The number of optional fields varies, so the type is found by the separator: "25 30 0:23 /
    // /sys rw shared:7 - sysfs sysfs rw" gives device 0:23 and "sysfs".
    const std::size_t separator = line.find(" - ");
    if (!device || separator == std::string_view::npos) {
        return std::nullopt;
    }
    line.remove_prefix(separator + 3);
    const std::string_view type = takeField(line);
    if (type.empty()) {
        return std::nullopt;
    }
    // The type still points into the caller's text, which must outlive it.
    return std::pair{*device, type};
}

// The whole text of /proc/self/mountinfo; empty when it cannot be read.
std::string readMountTable() {
    const UniqueFd fd(open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC));
    std::string text;
    if (!fd.valid()) {
        return text;
    }
    std::array<char, 16 * 1024> buffer{};
    for (;;) {
        const ssize_t got = read(fd.get(), buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            // An error midway discards what was read, so a partial table is never used.
            return got == 0 ? text : std::string();
        }
        text.append(buffer.data(), static_cast<std::size_t>(got));
    }
}

}  // namespace

std::unordered_map<dev_t, std::string> fileSystemTypes(std::string_view mountinfo) {
    std::unordered_map<dev_t, std::string> types;
    while (!mountinfo.empty()) {
        const std::size_t end = std::min(mountinfo.find('\n'), mountinfo.size());
        if (const auto mount = mountOf(mountinfo.substr(0, end))) {
            // A device mounted in several places keeps the type of its first line; the type is
            // copied into the map. Lines that do not parse are skipped.
            types.emplace(mount->first, mount->second);
        }
        mountinfo.remove_prefix(std::min(end + 1, mountinfo.size()));
    }
    return types;
}

bool isPseudoFileSystem(std::string_view type) {
    return std::ranges::find(kPseudoFileSystems, type) != std::end(kPseudoFileSystems);
}

bool PseudoFileSystems::holds(dev_t device) {
    if (!devices_) {
        // The set exists before the table is read, so an unreadable table leaves it empty, every
        // device is answered with false, and no later call reads again.
        devices_.emplace();
        for (const auto& [mounted, type] : fileSystemTypes(readMountTable())) {
            if (isPseudoFileSystem(type)) {
                devices_->insert(mounted);
            }
        }
    }
    return devices_->contains(device);
}

}  // namespace corvella::internal
