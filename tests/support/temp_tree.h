#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace testsupport {

// A real temporary folder, removed with everything in it when the object goes away (at any depth
// and path length: see removeTree).
class TempTree {
  public:
    TempTree();
    ~TempTree();
    TempTree(const TempTree&) = delete;
    TempTree& operator=(const TempTree&) = delete;

    const std::filesystem::path& root() const { return root_; }
    // Absolute path of `relative` inside the tree, as UTF-8 text.
    std::string path(const std::string& relative = {}) const;
    // Writes `content` to `relative`, creating the folders on the way; returns the absolute path.
    std::string write(const std::string& relative, const std::string& content = "x");
    // Creates the folder `relative` and its parents; returns the absolute path.
    std::string mkdir(const std::string& relative);
    // Reads the whole file at `relative` (empty when it cannot be read).
    std::string read(const std::string& relative) const;
    bool exists(const std::string& relative) const;

  private:
    std::filesystem::path root_;
};

// The names in `folder` (an absolute path), sorted: namesIn(tree.path()) == {"a.txt", "sub"}.
// Checks that nothing, such as a temporary file, stays behind.
std::vector<std::string> namesIn(const std::string& folder);

}  // namespace testsupport
