#pragma once

#include <functional>
#include <string>

#include "corvella/file_result.h"

namespace corvella {

// Called with the fraction of a copy done, 0 to 1; the last call is exactly 1 on success.
using CopyProgress = std::function<void(double)>;

// What a copy or a move does when something is already at its target.
enum class IfTargetExists { fail, replace };

// Copies one file. With IfTargetExists::fail, an existing target is left alone and the copy
// fails. With IfTargetExists::replace, the data goes to a temporary file beside the target that is
// renamed over it, keeping the target's permission bits and owner, so a failed copy leaves the old
// target whole (a symbolic link at the target is replaced, not followed; a folder is never
// replaced). The source must be a regular file (a link to one is read through). A new file gets the
// source's permission bits less the umask. The copy is not flushed to disk on its own: see
// fu_syncFileSystems before removing its source.
//   fu_copyFile("/drop/x.png", "/s/a/x.png", IfTargetExists::replace)
FileResult fu_copyFile(const std::string& srcPath, const std::string& dstPath,
                       IfTargetExists ifTargetExists);
// fu_copyFile reporting progress to `callback` while it runs.
FileResult fu_copyFileWithProgress(const std::string& srcPath, const std::string& dstPath,
                                   IfTargetExists ifTargetExists, const CopyProgress& callback);

}  // namespace corvella
