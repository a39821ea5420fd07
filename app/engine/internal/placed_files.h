#pragma once

#include <optional>

#include "corvella/file_facts.h"
#include "corvella/file_result.h"
#include "corvella/folder_beneath.h"

// Why the folder of `entry` could not be reached:
//   "cannot reach \"/s/a\": a symbolic link or a file stands in its way" (ELOOP, ENOTDIR, EXDEV)
[[nodiscard]] corvella::FileResult unreachable(const corvella::OpenedEntry& entry);

// Notes in the process's record (corvella::OwnWrites) that the batch has just put the file
// `placed` at `target`, so no watch folder takes it for a new file; nothing without `placed`.
void noteWritten(const corvella::OpenedEntry& target,
                 const std::optional<corvella::FileFacts>& placed);
