// KZArgs's program folder: kept apart from kz_args.cpp because it counts characters (ICU), so
// the argument reader itself (textutil_args) needs no ICU.
#include "textutil/kz_args.h"

#include "textutil/graphemes.h"

#include <filesystem>
#include <string>
#include <system_error>

namespace textutil {

std::string KZArgs::getAppPath() {
    std::error_code error;
    const auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
    return appPathFromBundlePath(error ? std::string() : executable.parent_path().string());
}

std::string KZArgs::appPathFromBundlePath(std::string_view bundlePath) {
    const Graphemes characters(bundlePath);
    const int count = characters.size();
    if (characters.slice(count - 3, count) != "app") {
        return std::string(bundlePath);
    }
    return count < 7 ? std::string() : std::string(characters.slice(0, count - 7));
}

}  // namespace textutil
