/*
 * Checks the glob patterns that a listing leaves out, reads them from text and matches entries
 * against them. exclusionLines splits the text and passes each line that isn't blank to
 * exclusionPatternFault, stopping at the first fault. excludes hands its patterns to fnmatch
 * without checking them again, so patterns from elsewhere need exclusionPatternFault first. No
 * state is kept between calls.
 */
#include "corvella/exclude_patterns.h"

#include <algorithm>

#include <fnmatch.h>

namespace corvella {
namespace {

// The position just past the bracket expression opening at `open`, or npos when it never closes.
// A "]" right after "[" or "[!" belongs to the set.
std::size_t bracketEnd(std::string_view pattern, std::size_t open) {
    std::size_t at = open + 1;
    if (at < pattern.size() && (pattern[at] == '!' || pattern[at] == '^')) {
        ++at;
    }
    if (at < pattern.size() && pattern[at] == ']') {
        ++at;
    }
    // The search starts past a leading "]", so "[]a]" closes at index 3 and gives 4, while "[]"
    // never closes.
    const std::size_t close = pattern.find(']', at);
    return close == std::string_view::npos ? close : close + 1;
}

}  // namespace

std::optional<std::string> exclusionPatternFault(std::string_view pattern) {
    if (pattern.empty()) {
        return "it is empty";
    }
    // fnmatch takes C strings, so it would read the pattern only up to the NUL.
    if (pattern.find('\0') != std::string_view::npos) {
        return "it holds a NUL character";
    }
    if (pattern.front() == '/') {
        return "it begins with \"/\": a pattern with a path is read inside the search folder";
    }
    if (pattern.back() == '/') {
        return "it ends with \"/\": name the folder without it";
    }
    if (pattern.find("//") != std::string_view::npos) {
        return "it holds an empty folder name (\"//\")";
    }
    for (std::size_t at = 0; at < pattern.size(); ++at) {
        if (pattern[at] == '\\') {
            if (at + 1 == pattern.size()) {
                return "it ends with a lone \"\\\"";
            }
            // Skips the escaped character, so the "[" of "\[" opens no set.
            ++at;
        } else if (pattern[at] == '[') {
            const std::size_t end = bracketEnd(pattern, at);
            if (end == std::string_view::npos) {
                return "its \"[\" has no closing \"]\"";
            }
            // The loop's own step then lands just past the set: for "[ab]c", end is 4 and the next
            // character read is "c".
            at = end - 1;
        }
    }
    return std::nullopt;
}

ExclusionLines exclusionLines(std::string_view text) {
    ExclusionLines read;
    std::size_t number = 0;
    // Empty text still takes one pass, as a single blank line, and gives no patterns and no fault.
    while (!text.empty() || number == 0) {
        // Blank lines count too, so the number in a fault matches the line in the text.
        ++number;
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (line.ends_with('\r')) {
            line.remove_suffix(1);
        }
        if (line.find_first_not_of(" \t") == std::string_view::npos) {
            continue;
        }
        if (const auto fault = exclusionPatternFault(line)) {
            return {.fault = "line " + std::to_string(number) + ", \"" + std::string(line) +
                             "\": " + *fault};
        }
        read.patterns.emplace_back(line);
    }
    return read;
}

bool excludes(const std::vector<std::string>& patterns, std::string_view relativeFolder,
              const std::string& name, PatternCase patternCase) {
    const int flags = FNM_PATHNAME | (patternCase == PatternCase::ignored ? FNM_CASEFOLD : 0);
    std::string relativePath;
    return std::any_of(patterns.begin(), patterns.end(), [&](const std::string& pattern) {
        if (pattern.find('/') == std::string::npos) {
            return fnmatch(pattern.c_str(), name.c_str(), flags) == 0;
        }
        // Built only when a pattern with a "/" first needs it, then reused for the later patterns
        // of this call.
        if (relativePath.empty()) {
            relativePath.reserve(relativeFolder.size() + 1 + name.size());
            if (!relativeFolder.empty()) {
                relativePath.append(relativeFolder).append(1, '/');
            }
            relativePath.append(name);
        }
        return fnmatch(pattern.c_str(), relativePath.c_str(), flags) == 0;
    });
}

}  // namespace corvella
