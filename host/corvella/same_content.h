#pragma once

#include "corvella/file_facts.h"
#include "corvella/folder_beneath.h"

namespace corvella {

// What comparing the bytes of two files found.
enum class ContentComparison {
    same,
    different,
    // One of them could not be read whole, or was not the file looked at any more.
    unreadable,
};

// One side of a comparison: the entry to open (a link there is followed with Links::followed,
// never otherwise) and the facts a look at it found.
struct ComparedFile {
    EntryAt entry{};
    Links links = Links::notFollowed;
    FileFacts facts{};
};

// Whether `a` and `b` hold the same bytes. Two names of one file (the same device and inode) are
// the same without reading; files whose looks found different sizes are different without
// reading; otherwise both are read in blocks of 1 MiB, stopping at the first block that differs.
// A file opened that is not the one looked at (replaced, grown or shrunk since) is unreadable.
// Reflinked copies (shared extents) are read like any other pair.
//   compareContent({.entry = {.name = "/d/x.png"}, .facts = droppedFacts},
//                  {.entry = {.folder = fd, .name = "x.png"}, .facts = matchFacts})
//       == ContentComparison::same when both hold "new"
[[nodiscard]] ContentComparison compareContent(const ComparedFile& a, const ComparedFile& b);

}  // namespace corvella
