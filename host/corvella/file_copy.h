#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "corvella/file_facts.h"
#include "corvella/file_result.h"
#include "corvella/folder_beneath.h"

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

// A finished copy about to be put in place: the name it gets in the target's folder before it is
// renamed over the target, and its facts (kept under that rename).
struct PlacingCopy {
    std::string temporaryName{};
    FileFacts facts{};
};

// One copy between entries of open folders, as fu_copyFile makes it.
struct CopyJob {
    EntryAt source{};
    // A link at the source is read through, or refused.
    Links sourceLinks = Links::followed;
    EntryAt target{};
    IfTargetExists ifTargetExists = IfTargetExists::fail;
    // When set, the source must be this file, of this size and modification time, both when the
    // copy starts and when its data is written; otherwise the copy fails and nothing is put in
    // place (a file still being written is never copied half-way).
    std::optional<FileFacts> expectedSource{};
    CopyProgress progress{};
    // When set, receives the facts of the file put in place as the copy left it: its identity
    // (kept under a later rename), size and modification time.
    std::optional<FileFacts>* placed = nullptr;
    // When set, called once the data is all written, before the copy has a name in the target's
    // folder (where unnamed files can be made), so that the caller can record what is about to be
    // put in place. A failure stops the copy, and nothing is put in place.
    std::function<FileResult(const PlacingCopy&)> beforePlacing{};
};

// Carries out `job`. The data goes to an unnamed file in the target's folder where the file system
// allows it, so a copy cut short by a crash leaves nothing behind; elsewhere to a temporary file
// named ".brevand-<16 hex digits>.part" (see isCopyLeftover).
//   fu_copy({.source = {.name = "/drop/x.png"}, .target = {.folder = fd, .name = "x.png"}})
FileResult fu_copy(const CopyJob& job);

// True for the name of a temporary file a copy makes, which only a copy cut short leaves behind.
//   isCopyLeftover(".brevand-00ff00ff00ff00ff.part") == true
//   isCopyLeftover(".brevand-backup") == false
bool isCopyLeftover(std::string_view name);
// A new random name of that kind, for a file or folder about to be put in place under its own.
//   freshLeftoverName() == ".brevand-3fa9c2e01b7d4e66.part"
[[nodiscard]] std::string freshLeftoverName();

}  // namespace corvella
