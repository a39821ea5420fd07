#include "corvella/command_quoting.h"

#include <algorithm>
#include <filesystem>

#include "corvella/utf8.h"

namespace corvella {

namespace {

bool isControl(char c) {
    return static_cast<unsigned char>(c) < 0x20 || c == '\x7f';
}

// Why `text` cannot be written in a file of `format` (which reads UTF-8 and no control
// characters); empty when it can.
std::string unwritable(std::string_view text, const std::string& format) {
    if (std::any_of(text.begin(), text.end(), isControl)) {
        return "a control character cannot be written in " + format;
    }
    if (!isUtf8(text)) {
        return "a name that is not UTF-8 cannot be written in " + format;
    }
    return {};
}

bool holdsAnyOf(std::string_view text, std::string_view characters) {
    return text.find_first_of(characters) != std::string_view::npos;
}

// Whether `path` is absolute, in the form lexically_normal gives it (no "//", "." or ".."),
// and names something rather than ending in "/".
bool isPlainAbsolute(std::string_view path) {
    const std::filesystem::path asGiven{std::string(path)};
    return path.starts_with('/') && asGiven.lexically_normal().native() == path &&
           asGiven.has_filename();
}

}  // namespace

FormattedText desktopExecProgram(std::string_view path) {
    if (std::string refusal = unwritable(path, "a desktop entry"); !refusal.empty()) {
        return {.refusal = std::move(refusal)};
    }
    if (holdsAnyOf(path, "%")) {
        return {.refusal =
                    "a desktop entry cannot name a program whose path holds \"%\": "
                    "launchers look for the program before they read \"%%\" as \"%\""};
    }
    // The reserved characters that are not control characters.
    const bool quoted = holdsAnyOf(path, " \"'\\><~|&;$*?#()`");
    std::string text = quoted ? "\"" : "";
    for (const char c : path) {
        if (c == '\\') {
            // Within the quotes \\, and each of the two written \\ in the string value.
            text += "\\\\\\\\";
        } else if (c == '"' || c == '`' || c == '$') {
            text += "\\\\";
            text += c;
        } else {
            text += c;
        }
    }
    if (quoted) {
        text += '"';
    }
    return {.text = std::move(text)};
}

FormattedText systemdExecProgram(std::string_view path) {
    if (std::string refusal = unwritable(path, "a systemd unit"); !refusal.empty()) {
        return {.refusal = std::move(refusal)};
    }
    if (holdsAnyOf(path, "\"'\\")) {
        return {.refusal = "systemd runs no program whose path holds a quote or a backslash"};
    }
    if (!isPlainAbsolute(path)) {
        return {.refusal =
                    "systemd runs only an absolute path without \"//\", \".\" or \"..\" "
                    "parts or a trailing \"/\""};
    }
    const bool quoted = holdsAnyOf(path, " ");
    std::string text = holdsAnyOf(path, "$") ? ":" : "";
    if (quoted) {
        text += '"';
    }
    for (const char c : path) {
        text += c == '%' ? std::string("%%") : std::string(1, c);
    }
    if (quoted) {
        text += '"';
    }
    return {.text = std::move(text)};
}

}  // namespace corvella
