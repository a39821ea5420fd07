#pragma once

#include <string>

#include <QDateTime>

#include "corvella/file_result.h"

namespace corvella {

// What goes to the trash, whose trash takes it when it is on the same file system, and the time
// its note gives as the deletion date.
struct TrashRequest {
    std::string path;  // the file or folder that goes
    std::string
        homeTrash;        // the user's trash folder, holding files/ and info/: $XDG_DATA_HOME/Trash
    QDateTime deletedAt;  // written in local time, to the second
};

// Moves request.path into the freedesktop.org trash and gives its path there: the home trash
// when the file is on the home trash's file system, else the trash at the top of the file's own
// file system ($topdir/.Trash/$uid when $topdir/.Trash is a sticky folder, else
// $topdir/.Trash-$uid). Its note info/NAME.trashinfo holds the original place percent-encoded
// byte for byte (absolute for the home trash, relative to $topdir otherwise) and the deletion
// date; a name already in that trash becomes NAME.2, NAME.3, ... The note is written before the
// move and removed when the move fails.
//   moveToTrash({"/d/a%41 b.png", "/h/Trash", t}).path == "/h/Trash/files/a%41 b.png", its note
//   "[Trash Info]\nPath=/d/a%2541%20b.png\nDeletionDate=2026-12-31T01:02:03\n"
MadePath moveToTrash(const TrashRequest& request);

}  // namespace corvella
