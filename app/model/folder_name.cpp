/*
 * Decides whether a folder name is a single path component and words the refusal when it is not.
 * Both public functions rest on one private check, so the yes-or-no answer and the refusal text
 * cannot disagree.
 */
#include "model/folder_name.h"

namespace {

// What keeps `name` from being a single path component; none when nothing does.
std::optional<std::string_view> problemOf(std::string_view name) {
    if (name.empty()) {
        return "it is empty";
    }
    if (name == ".") {
        return "\".\" is the folder itself";
    }
    if (name == "..") {
        return "\"..\" is the folder above";
    }
    if (name.find('/') != std::string_view::npos) {
        return "it holds \"/\"";
    }
    // A string_view can hold a NUL, at which a C path call stops reading: "a\0b" would name "a".
    if (name.find('\0') != std::string_view::npos) {
        return "it holds a NUL byte";
    }
    return std::nullopt;
}

}  // namespace

bool isSinglePathComponent(std::string_view name) {
    return !problemOf(name);
}

std::optional<std::string> folderNameRefusal(std::string_view what, std::string_view name) {
    const std::optional<std::string_view> problem = problemOf(name);
    if (!problem) {
        return std::nullopt;
    }
    return std::string(what) + " needs a single folder name, not \"" + std::string(name) + "\" (" +
           std::string(*problem) + ")";
}
