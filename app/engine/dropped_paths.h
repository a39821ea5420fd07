#pragma once

#include <string>
#include <vector>

// The dropped items of one batch: folders (deleted at the end when left empty) and the files to
// apply, folders expanded.
struct DroppedPaths {
    std::vector<std::string> folders;
    std::vector<std::string> files;
};

// Sorts one dropped path into `folders` and `files`: a folder goes into `folders` and every file
// listed under it (every depth, hidden folders left out) into `files`, in listing order; anything
// else (a missing path included) into `files`. Subfolders that cannot be searched are passed
// over without a word: a drop is applied with what could be read of it.
void collectPaths(const std::string& path, std::vector<std::string>& folders,
                  std::vector<std::string>& files);

// collectPaths over every dropped path, in the order given.
DroppedPaths collectDroppedPaths(const std::vector<std::string>& paths);
