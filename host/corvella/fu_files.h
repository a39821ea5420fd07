#pragma once

#include <cstdint>
#include <string>

#include "corvella/file_copy.h"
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

// Moves a file or folder (a rename, or a copy and delete across file systems). With
// IfTargetExists::replace a file or an empty folder at `to` is replaced; a folder holding
// anything is never replaced.
FileResult fu_moveFile(const FileUrl& from, const FileUrl& to, IfTargetExists ifTargetExists);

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

// True when the path is a regular file, or a symbolic link to one (a folder is not).
bool fu_isFile(const std::string& path);

}  // namespace corvella
