/*
 * Gives a test its own folder under the system's temporary directory, with helpers that resolve
 * relative names against `root_` to write, read and check files. The destructor hands the whole
 * folder to removeTree.
 */
#include "support/temp_tree.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <system_error>

#include <stdlib.h>

#include "support/deep_tree.h"

namespace testsupport {

TempTree::TempTree() {
    // mkdtemp replaces the X's in place, so the string must be modifiable and holds the real name
    // afterwards.
    std::string pattern = (std::filesystem::temp_directory_path() / "brevand-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot create a temporary folder");
    }
    root_ = pattern;
}

TempTree::~TempTree() {
    std::error_code ec;
    // removeTree opens the top folder without changing its rights, so a test that took them away
    // needs them restored first. The error code keeps the destructor from throwing.
    std::filesystem::permissions(root_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
    removeTree(root_.string());
}

std::string TempTree::path(const std::string& relative) const {
    // Joining an empty name would leave a slash at the end.
    return relative.empty() ? root_.string() : (root_ / relative).string();
}

std::string TempTree::write(const std::string& relative, const std::string& content) {
    const auto full = root_ / relative;
    std::filesystem::create_directories(full.parent_path());
    std::ofstream out(full, std::ios::binary | std::ios::trunc);
    out << content;
    return full.string();
}

std::string TempTree::mkdir(const std::string& relative) {
    const auto full = root_ / relative;
    std::filesystem::create_directories(full);
    return full.string();
}

std::string TempTree::read(const std::string& relative) const {
    std::ifstream in(root_ / relative, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool TempTree::exists(const std::string& relative) const {
    std::error_code ec;
    // The link itself is examined, so a dangling symbolic link still counts as existing.
    return std::filesystem::exists(std::filesystem::symlink_status(root_ / relative, ec));
}

std::vector<std::string> namesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    // directory_iterator promises no order, so sorting makes the result comparable.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace testsupport
