#pragma once

#include <string>

#include "corvella/file_result.h"

namespace corvella {

// Makes `path` a folder only this process's user may enter (mode 0700) when nothing is there,
// then succeeds only when it is such a folder: a folder, not a symbolic link to one, owned by the
// effective user, with no permission for its group or others, whose parent belongs to that user
// or to root and is one others may not write to, or a sticky one like /tmp (so nobody else can
// put another folder in its place). A folder that fails is left as it is, and the failure says why.
//   fu_privateFolder("/tmp/brevand-1000")   // made 0700 at first, then taken as it is
//   fu_privateFolder("/tmp")                // fails: it is root's, or open to others (1777)
FileResult fu_privateFolder(const std::string& path);

}  // namespace corvella
