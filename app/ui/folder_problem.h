#pragma once

#include <string>

#include <QString>

// Why a warning mark stands beside a folder zone, for its tooltip: the folder `path` (empty when
// none is chosen) as `what` names it ("search folder", "destination folder"); empty when the
// folder is there.
//   folderProblem("", "search folder") == "No search folder yet: drop one on the zone, or click
//                                          it to choose one"
//   folderProblem("/gone", "search folder") == "The search folder is not there: /gone"
//   folderProblem("/s/a.txt", "destination folder")
//     == "The destination folder is a file, not a folder: /s/a.txt"
[[nodiscard]] QString folderProblem(const std::string& path, const QString& what);
