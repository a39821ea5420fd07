/*
 * Checks how mount information becomes a map from device number to file system type, which types
 * count as pseudo file systems, and whether a device belongs to one. All but the last test use
 * fixed values; that one asks the running system and needs /proc mounted.
 */
#include "corvella/internal/mount_table.h"

#include <string>
#include <unordered_map>

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <gtest/gtest.h>

#include "support/temp_tree.h"

namespace corvella::internal {
namespace {

TEST(FileSystemTypes, ReadsTheDeviceAndTypeOfEveryMountLine) {
    // Optional fields in any number, escaped spaces and " - "-like names in the paths, a line
    // that does not parse, and no final line break.
    const std::string mountinfo =
        "22 28 0:21 / /proc rw,relatime - proc proc rw\n"
        "28 1 254:0 / / rw,relatime shared:1 - ext4 /dev/vda rw,discard\n"
        "36 35 98:0 /mnt1 /mnt\\040a-b rw,noatime master:1 propagate_from:2 - ext3 /dev/root rw\n"
        "40 32 0:38 / /sys/fs/cgroup/a\\040-\\040b rw - cgroup2 cgroup2 rw\n"
        "garbage line without a separator\n"
        "41 32 x:1 / /bad rw - tmpfs tmpfs rw\n"
        "\n"
        "50 28 259:65536 / /big rw - fuse.sshfs host: rw";
    // The device is the third field and the type the first word after the separator. An escaped "
    // - " inside a path must not pass for that separator. Lines without one, or with a device such
    // as x:1, are skipped without ending the read. Minor number 65536 needs more than 16 bits.
    const std::unordered_map<dev_t, std::string> expected = {
        {makedev(0, 21), "proc"},    {makedev(254, 0), "ext4"},           {makedev(98, 0), "ext3"},
        {makedev(0, 38), "cgroup2"}, {makedev(259, 65536), "fuse.sshfs"},
    };
    EXPECT_EQ(fileSystemTypes(mountinfo), expected);
}

TEST(FileSystemTypes, EmptyTextNamesNoDevice) {
    EXPECT_TRUE(fileSystemTypes("").empty());
}

TEST(IsPseudoFileSystem, KernelStateIsPseudoUserStorageIsNot) {
    for (const char* type :
         {"proc",       "sysfs",      "devtmpfs",  "devpts",      "cgroup", "cgroup2",
          "securityfs", "debugfs",    "tracefs",   "pstore",      "bpf",    "configfs",
          "fusectl",    "mqueue",     "hugetlbfs", "binfmt_misc", "autofs", "efivarfs",
          "selinuxfs",  "rpc_pipefs", "nsfs"}) {
        EXPECT_TRUE(isPseudoFileSystem(type)) << type;
    }
    // Names match whole and by case, so "proc2" and "Proc" do not count. Nor does tmpfs, which may
    // well hold the temporary folder of the next test.
    for (const char* type :
         {"ext4", "tmpfs", "btrfs", "overlay", "nfs", "fuse.sshfs", "vfat", "", "proc2", "Proc"}) {
        EXPECT_FALSE(isPseudoFileSystem(type)) << type;
    }
}

TEST(PseudoFileSystems, HoldsTheDeviceOfProcAndNotThatOfATemporaryFolder) {
    testsupport::TempTree tree;
    struct stat proc {};
    struct stat temporary {};
    ASSERT_EQ(stat("/proc", &proc), 0);
    ASSERT_EQ(stat(tree.path().c_str(), &temporary), 0);
    PseudoFileSystems pseudo;
    EXPECT_TRUE(pseudo.holds(proc.st_dev));
    EXPECT_FALSE(pseudo.holds(temporary.st_dev));
}

}  // namespace
}  // namespace corvella::internal
