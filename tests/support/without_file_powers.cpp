#include "support/without_file_powers.h"

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace testsupport {
namespace {

// Both powers lie in the first 32 capabilities.
constexpr __u32 kFilePowers = (1U << CAP_DAC_OVERRIDE) | (1U << CAP_DAC_READ_SEARCH);

// The capability sets of the calling thread, as capget and capset read and write them.
struct ThreadCapabilities {
    __user_cap_header_struct header{.version = _LINUX_CAPABILITY_VERSION_3, .pid = 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3]{};

    bool load() { return syscall(SYS_capget, &header, data) == 0; }
    bool store() { return syscall(SYS_capset, &header, data) == 0; }
};

}  // namespace

WithoutFilePowers::WithoutFilePowers() {
    ThreadCapabilities capabilities;
    if (!capabilities.load()) {
        return;
    }
    const __u32 held = capabilities.data[0].effective & kFilePowers;
    capabilities.data[0].effective &= ~kFilePowers;
    if (held != 0 && capabilities.store()) {
        dropped_ = held;
    }
}

WithoutFilePowers::~WithoutFilePowers() {
    ThreadCapabilities capabilities;
    if (dropped_ != 0 && capabilities.load()) {
        capabilities.data[0].effective |= dropped_;
        capabilities.store();
    }
}

}  // namespace testsupport
