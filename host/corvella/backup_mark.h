#pragma once

#include <string>
#include <string_view>

#include "corvella/file_result.h"

namespace corvella {

// Every backup folder and backup zip the batch makes holds an entry of this name, written before
// the first copy goes in. A listing never enters a folder that holds a regular file of this name,
// and a zip holding an entry of this name is never matched, whatever the backup folder is called,
// so a later batch can never overwrite a kept original.
inline constexpr std::string_view kBackupMarkName = ".brevand-backup";

// Every dated folder into which the used-file policy "Put in Subfolder" moves used files
// ("<folder>/Replaced Files/16Dec26_140102/") holds a regular file of this name, written before the
// first used file goes in. A listing never enters such a folder either, so a used file is never
// searched again, nor taken for a new file by a watch folder over the folder it was dropped from.
inline constexpr std::string_view kUsedFilesMarkName = ".brevand-used";

// Whether `name` is that of a mark: a regular file of such a name keeps every listing out of the
// folder holding it.
//   isFolderMarkName(".brevand-backup") == true, isFolderMarkName(".brevand") == false
bool isFolderMarkName(std::string_view name);

// Writes the mark `markName` (one of the names above), holding `text` for whoever opens it, into
// the folder open as `folder`, whose path `folderPath` is for messages. A regular file of that name
// already there is the mark; anything else of that name is a failure.
//   writeFolderMark(fd, "/d/Replaced Files/16Dec26_140102", kUsedFilesMarkName, "...")
[[nodiscard]] FileResult writeFolderMark(int folder, const std::string& folderPath,
                                         std::string_view markName, std::string_view text);

// Whether the file at `path` is a backup zip of a batch: its name ends in ".zip" and it holds an
// entry named kBackupMarkName. No batch matches it, and no watch folder takes it for a new file.
//   isMarkedBackupZip("/s/Backup Files_20261216-140102.zip") == true
[[nodiscard]] bool isMarkedBackupZip(const std::string& path);

}  // namespace corvella
