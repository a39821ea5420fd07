#pragma once

#include <string>

#include "corvella/file_result.h"

namespace corvella {

// `path` in double quotes, for messages.
std::string quotedPath(const std::string& path);

// A failure reading "<what>: <the system's message for the errno value `error`>".
FileResult systemFailure(const std::string& what, int error);

// Renames `from` to `to` unless something already exists at `to` (then fails with EEXIST).
// Returns 0, or the errno of the failure.
int renameNoReplace(const std::string& from, const std::string& to);

}  // namespace corvella
