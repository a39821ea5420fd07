#pragma once

#include <map>
#include <string>
#include <vector>

#include "corvella/file_list.h"

namespace testsupport {

// A list whose top folder is `top`, holding the files at `relativePaths` in that order ("a/b/x"
// is the file x of the folder b of the folder a), each folder added as it first appears.
//   fileListOf("/s", {"a/x", "y"}).paths() == {"/s/a/x", "/s/y"}
inline corvella::FileList fileListOf(const std::string& top,
                                     const std::vector<std::string>& relativePaths) {
    corvella::FileList list(top);
    std::map<std::string, corvella::FileList::FolderIndex> folders;
    for (const std::string& relative : relativePaths) {
        corvella::FileList::FolderIndex folder = corvella::FileList::kTop;
        std::size_t begin = 0;
        for (std::size_t slash = relative.find('/'); slash != std::string::npos;
             begin = slash + 1, slash = relative.find('/', begin)) {
            const auto [known, added] = folders.try_emplace(relative.substr(0, slash));
            if (added) {
                known->second = list.addFolder(folder, relative.substr(begin, slash - begin));
            }
            folder = known->second;
        }
        list.addFile(folder, relative.substr(begin));
    }
    return list;
}

}  // namespace testsupport
