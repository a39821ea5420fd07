#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

// A chain of folders, each inside the one before.
struct NestedFolders {
    // The name of every folder of the chain.
    std::string name = "d";
    std::size_t depth = 0;
    // A file of this name is put in every folder of the chain; none when empty.
    std::string fileInEach{};
};

// Makes the chain `shape` inside the folder `root`, one level relative to the last, so that it
// may go beyond any limit on path length. Returns the paths of the files it put in, deepest first
// (the order a listing gives them when the file's name sorts after the folders').
//   makeNestedFolders("/t", {.depth = 2, .fileInEach = "f"}) == {"/t/d/d/f", "/t/d/f"}
std::vector<std::string> makeNestedFolders(const std::string& root, const NestedFolders& shape);

// The content of the file `relative` beneath the folder `root`, opened one folder at a time so
// that the whole path may be longer than any limit; nullopt when it cannot be read.
//   readNested("/t", "d/d/f") == "text of f"
std::optional<std::string> readNested(const std::string& root, const std::string& relative);

// Removes `path` and everything in it, whatever the depth and the length of the paths inside,
// with at most two folders open at a time; folders that cannot be opened are given their
// owner's rights first. Does nothing when `path` is missing.
void removeTree(const std::string& path);

}  // namespace testsupport
