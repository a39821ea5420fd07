#pragma once

#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

#include "cli/workflow_options.h"

// The paths `source` lists, exactly as written there (names that are no UTF-8 kept byte for
// byte), one a line or each ended by a NUL byte; empty entries are passed over. The file "-" is
// `standardInput`. A file that cannot be read, or that lists no path, is an error (the message):
//   readPathList({.file = "list"}).paths == {"a.png", "b c.png"}  (list holds "a.png\nb c.png\n")
//   readPathList({.file = "gone"}).error
//       == "--files-from cannot read gone: No such file or directory"
struct [[nodiscard]] PathListResult {
    std::optional<std::vector<std::string>> paths;
    std::string error;
};
PathListResult readPathList(const PathListSource& source, int standardInput = STDIN_FILENO);

// The dropped paths of replace and run: the PATH `words`, then those `source` lists when it
// names a file (readPathList), each made absolute (absolutePath), or the error of the list.
PathListResult droppedPathsOf(const std::vector<std::string>& words, const PathListSource& source);
