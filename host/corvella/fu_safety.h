#pragma once

#include <sys/types.h>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "corvella/file_copy.h"
#include "corvella/file_facts.h"
#include "corvella/file_result.h"

namespace corvella {

// File operations that protect what is already on disk.

// Creates a folder that must not exist yet (its parent must exist). Fails when anything is
// already at the path, so two callers can never share the folder.
FileResult fu_createNewFolder(const std::string& path);

// Fills a new folder, open as `folder`, before it appears under its name; `path` is where it is
// now, for messages.
using FolderFill = std::function<FileResult(int folder, const std::string& path)>;

// Creates a new folder at `stem`, or at `stem` + "-2", "-3", ... when something is already at
// the name (its parent must exist). Two callers never get the same folder. With `fill`, the folder
// is made under a hidden name of its own beside `stem`, filled, and only then given its name: it
// appears filled or not at all (a failed fill removes it).
//   fu_createNumberedFolder("/s/Backup Files 20261216-140102").path
//       == "/s/Backup Files 20261216-140102-2"   (when the first name is taken)
MadePath fu_createNumberedFolder(const std::string& stem, const FolderFill& fill = {});

// Removes the folder at `path` and everything in it, its mark `markName` last: a removal that
// fails part way leaves the folder marked, with what it still holds.
//   fu_removeMarkedFolder("/s/Backup Files 20261216-140102", kBackupMarkName)
[[nodiscard]] FileResult fu_removeMarkedFolder(const std::string& path, std::string_view markName);
// The name fu_createNumberedFolder would take now: the first of `stem`, `stem` + "-2", ... at
// which nothing is (another may take it before).
std::string fu_freeNumberedPath(const std::string& stem);

// Writes `contents` into a new file at `stem` + `suffix`, or at `stem` + "-2" + `suffix`, ...
// when the name is taken (its folder must exist), and flushes it to disk. Never replaces a file;
// a file that could not be written whole is removed.
//   fu_writeNumberedFile("/c/list-20261216-140102", ".json", text).path
//       == "/c/list-20261216-140102.json"   (when that name is free)
MadePath fu_writeNumberedFile(const std::string& stem, const std::string& suffix,
                              std::string_view contents);

// Removes the folder at `path` and every folder below it that holds no file, deepest first.
// Never deletes a file (hidden files included) and never follows a symbolic link; a folder that
// still holds a file anywhere below it stays. Succeeds when `path` itself is gone afterwards.
FileResult fu_removeEmptyFolders(const std::string& path);

// Keeps the file at `srcPath` as it is now under `dstPath` (whose folder must exist): a hard link
// when both lie on one file system, which costs no copy and keeps the original's data, owner and
// dates, else a copy given the original's times (overwriting `dstPath`). Safe as a backup only
// because overwriting copies (fu_copyFile) put a new file in place instead of writing into the old
// one. Reports progress like fu_copyFileWithProgress.
FileResult fu_keepFileAs(const std::string& srcPath, const std::string& dstPath,
                         const CopyProgress& callback);
// The same between entries of open folders; a link at `source` is kept as the file it is, never
// read through.
FileResult fu_keepFileAt(const EntryAt& source, const EntryAt& copy, const CopyProgress& callback);

// True when `path` is `folder` or lies anywhere below it, once both are resolved (links and
// relative forms followed); false when either cannot be resolved.
//   fu_liesWithin("/s/a/x.png", "/s") == true, and so is fu_liesWithin("/s", "/s")
bool fu_liesWithin(const std::string& path, const std::string& folder);

// Writes every pending change of the file systems holding these paths to disk (each file system
// once), so that what was copied there survives a crash before its sources are removed.
FileResult fu_syncFileSystems(const std::vector<std::string>& paths);

}  // namespace corvella
