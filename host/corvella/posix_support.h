#pragma once

#include <cstddef>
#include <string>

#include <sys/types.h>

#include "corvella/file_result.h"

namespace corvella {

// `path` in double quotes, for messages.
std::string quotedPath(const std::string& path);

// A failure reading "<what>: <the system's message for the errno value `error`>".
FileResult systemFailure(const std::string& what, int error);
// A failure reading the system's message for the errno value `error` alone, for a caller whose
// own text already says what failed: systemFailure(EACCES).error() == "Permission denied".
FileResult systemFailure(int error);

// Renames `from` to `to` unless something already exists at `to` (then fails with EEXIST).
// Returns 0, or the errno of the failure.
int renameNoReplace(const std::string& from, const std::string& to);
// The same for entries of open folders (AT_FDCWD for paths of their own).
int renameNoReplaceAt(int fromFolder, const std::string& from, int toFolder, const std::string& to);

// Writes all `size` bytes of `data` to `fd`, going on after interruptions and short writes.
// Returns 0, or the errno of the failure.
int writeAll(int fd, const char* data, std::size_t size);
// Cuts the open file `fd` back to its first `size` bytes, as after a write that went in part.
// Returns 0, or the errno of the failure.
int truncateTo(int fd, off_t size);

}  // namespace corvella
