#pragma once

#include "corvella/file_result.h"
#include "corvella/folder_beneath.h"

// Copies the kept original `original` over the file `target` of the search tree (a link at
// either is not followed) and notes the file it placed as this process's own write
// (corvella::OwnWrites), so no watch folder over the tree takes it for a new file. Used by a
// batch taking back its own replacement and by an undo.
[[nodiscard]] corvella::FileResult putBackOriginal(const corvella::EntryAt& original,
                                                   const corvella::OpenedEntry& target);
