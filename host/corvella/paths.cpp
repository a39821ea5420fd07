/*
 * Cuts slash-separated paths by searching for slashes and returns views into the caller's text,
 * valid only as long as that text; siblingPath alone builds a new string.
 */
#include "corvella/paths.h"

namespace corvella {

std::string_view fileNameOf(std::string_view path) {
    // For "/a/b/", `end` is 3 and the slash before it is at 2, so one character from 3 is taken:
    // "b".
    const std::size_t end = path.find_last_not_of('/');
    if (end == std::string_view::npos) {
        return {};
    }
    const std::size_t slash = path.rfind('/', end);
    const std::size_t start = slash == std::string_view::npos ? 0 : slash + 1;
    return path.substr(start, end + 1 - start);
}

std::string_view parentOf(std::string_view path) {
    // A trailing slash counts as the last one here: "/a/b/" gives "/a/b".
    const std::size_t slash = path.rfind('/');
    if (slash == std::string_view::npos) {
        return {};
    }
    return slash == 0 ? path.substr(0, 1) : path.substr(0, slash);
}

std::string siblingPath(std::string_view path, std::string_view name) {
    const std::string_view folder = parentOf(path);
    std::string sibling(folder);
    if (!folder.empty() && folder != "/") {
        sibling += '/';
    }
    sibling += name;
    return sibling;
}

std::string_view extensionOf(std::string_view path) {
    const std::string_view name = fileNameOf(path);
    const std::size_t dot = name.rfind('.');
    return dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
}

std::string_view withoutTrailingSlashes(std::string_view path) {
    while (path.size() > 1 && path.back() == '/') {
        path.remove_suffix(1);
    }
    return path;
}

std::optional<std::string_view> relativePathIn(std::string_view folder, std::string_view path) {
    folder = withoutTrailingSlashes(folder);
    if (folder.empty()) {
        return std::nullopt;
    }
    // Counts the folder and the slash after it. For "/a" and "/ab/x.png" it is 3, and path[2] is
    // 'b', no slash: none. The size test comes first to keep that index in range.
    const std::size_t prefix = folder == "/" ? 1 : folder.size() + 1;
    if (path.size() <= prefix || !path.starts_with(folder) || path[prefix - 1] != '/') {
        return std::nullopt;
    }
    return path.substr(prefix);
}

}  // namespace corvella
