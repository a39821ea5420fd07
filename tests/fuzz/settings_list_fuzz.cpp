// Feeds arbitrary bytes to the settings-list decoder: it must never crash, hang or leak, whatever
// the stored text holds (not JSON, wrong types, huge numbers, deep nesting). Whatever decodes is
// written again and read back. The decoded workflows, and with them their watch folders, are
// gone before the next input, so no polling outlives it.
#include <cstddef>
#include <cstdint>
#include <string>

#include "model/settings_list.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto workflows = decodeSettingsList(text);
    if (!workflows) {
        return 0;
    }
    const std::string written = encodeSettingsList(*workflows);
    const auto reread = decodeSettingsList(written);
    if (!reread || reread->size() != workflows->size()) {
        __builtin_trap();  // what was written must read back
    }
    return 0;
}
