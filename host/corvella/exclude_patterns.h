#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvella {

// Glob patterns (fnmatch(3) with FNM_PATHNAME: "*" and "?" never match "/") naming what a
// listing leaves out. A pattern with a "/" matches a path inside the listed folder, one without
// matches the name of any folder or file at any depth.
//   excludes({"node_modules", "*.bak", "build/*"}, "src", "x.bak")        true
//   excludes({"build/*"}, "build", "out")                                 true
//   excludes({"build/*"}, "src/build", "out")                             false

// Why `pattern` cannot be used, or none when it can.
//   exclusionPatternFault("") == "it is empty"
//   exclusionPatternFault("a[b") == "its \"[\" has no closing \"]\""
[[nodiscard]] std::optional<std::string> exclusionPatternFault(std::string_view pattern);

// The patterns of `text`, one a line (blank lines passed over, a "\r" before a line break
// dropped), or why a line cannot be used (then no patterns).
//   exclusionLines("node_modules\n\n*.bak").patterns == {"node_modules", "*.bak"}
//   exclusionLines("tmp\nbuild/").fault
//       == "line 2, \"build/\": it ends with \"/\": name the folder without it"
struct ExclusionLines {
    std::vector<std::string> patterns{};
    std::optional<std::string> fault{};
};
[[nodiscard]] ExclusionLines exclusionLines(std::string_view text);

// Whether a pattern's letters match only the same letters (as written), or either case of them
// too: "*.PNG" then leaves out "x.png" (fnmatch(3)'s FNM_CASEFOLD).
enum class PatternCase { significant, ignored };

// True when the entry `name` of the folder at `relativeFolder` (its path inside the listed
// folder, "" for the listed folder itself) is matched by one of `patterns`.
//   excludes({"*.PNG"}, "", "x.png", PatternCase::ignored)                 true
[[nodiscard]] bool excludes(const std::vector<std::string>& patterns,
                            std::string_view relativeFolder, const std::string& name,
                            PatternCase patternCase);

}  // namespace corvella
