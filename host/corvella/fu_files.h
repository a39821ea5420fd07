#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "corvella/file_result.h"

namespace corvella {

class FileUrl;

// Last path component with its extension ("x.png" for "/a/b/x.png").
std::string fu_getFileNameFromPath(const std::string& path);

// True when the path is an alias file, that is a symbolic link.
bool fu_isAlias(const std::string& path);

// Size in bytes of the file at `path`; 0 when it cannot be read (with `assureItExists`, also
// when it does not exist at the moment of the call, without waiting for it).
std::int64_t fu_getFileSize(const std::string& path, bool assureItExists = false);

// A size as text for people: "0 bytes", "1 byte", "532 bytes", "1.2 KB", "3.4 MB", "5.6 GB"
// (decimal units, one decimal).
std::string fu_getReadableFileSizeBySize(std::int64_t size);

// Called with the fraction of a copy done, 0 to 1; the last call is exactly 1 on success.
using CopyProgress = std::function<void(double)>;

// Copies one file. Without `overwrite`, an existing target is left alone and the copy fails.
// With it, the data goes to a temporary file beside the target that is renamed over it, keeping
// the target's permission bits and owner, so a failed copy leaves the old target whole (a
// symbolic link at the target is replaced, not followed; a folder is never replaced). The source
// must be a regular file (a link to one is read through). A new file gets the source's
// permission bits less the umask. The copy is not flushed to disk on its own: see
// fu_syncFileSystems before removing its source.
FileResult fu_copyFile(const std::string& srcPath, const std::string& dstPath, bool overwrite);
// fu_copyFile reporting progress to `callback` while it runs.
FileResult fu_copyFileWithProgress(const std::string& srcPath, const std::string& dstPath,
                                   bool overwrite, const CopyProgress& callback);

// Moves a file or folder (a rename, or a copy and delete across file systems). With `overwrite`
// a file or an empty folder at `to` is replaced; a folder holding anything is never replaced.
FileResult fu_moveFile(const FileUrl& from, const FileUrl& to, bool overwrite);

// Deletes a file, or a folder with everything in it. A symbolic link is removed, never followed.
// The root folder is never deleted.
FileResult fu_deleteFile(const std::string& path);

// Creates a folder and its missing parents.
FileResult fu_createFolder(const std::string& path);
// Creates the folder at `url` when it does not exist yet.
FileResult fu_createFolderIfNeeded(const FileUrl& url);

// True when something exists at the path and, for a file, it holds at least `minSizeInKB` KiB.
bool fu_fileExists(const std::string& path, std::int64_t minSizeInKB = 0);
bool fu_fileExists(const FileUrl& url, std::int64_t minSizeInKB = 0);

}  // namespace corvella
