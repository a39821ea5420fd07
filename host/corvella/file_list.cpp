/*
 * Keeps a listing as two sequences of entries, folders and files, each pointing to its folder by
 * index, and rebuilds a path by walking those indices up to the top. A folder has to be added
 * before what lies in it, so a parent's index is lower than its child's, which is what ends the
 * walk. Lists built separately are joined by append, which shifts the subtree's indices.
 */
#include "corvella/file_list.h"

#include <limits>
#include <ostream>
#include <stdexcept>

namespace corvella {
namespace {

// Fails when `count` is no index a list can give.
void requireIndexable(std::size_t count) {
    if (count > std::numeric_limits<FileList::FolderIndex>::max()) {
        throw std::length_error("a file list holds at most 2^32 - 1 folders");
    }
}

}  // namespace

FileList::FileList(std::string_view topPath) {
    while (!topPath.empty() && topPath.back() == '/') {
        topPath.remove_suffix(1);
    }
    top_ = topPath;
}

std::string FileList::path(std::size_t i) const {
    const Entry& file = files_.at(i);
    const std::string_view fileName = name(i);
    // A first walk adds up the length so that the string is allocated once: "x.png" in "a" under
    // "/s" takes 5 + 2 + 3 = 10.
    std::size_t length = fileName.size();
    for (FolderIndex folder = file.folder;; folder = folders_[folder].folder) {
        length += folderName(folder).size() + 1;
        if (folder == kTop) {
            break;
        }
    }
    // Filled from the end: the file's name, then each folder's name and "/" up to the top.
    std::string result(length, '/');
    // For "/s/a/x.png", `end` goes 10, 5, 4, 3, 2, 0; each single step skips a "/" that the fill
    // already put there.
    std::size_t end = length;
    const auto put = [&](std::string_view part) {
        end -= part.size();
        part.copy(result.data() + end, part.size());
    };
    put(fileName);
    for (FolderIndex folder = file.folder;; folder = folders_[folder].folder) {
        --end;
        put(folderName(folder));
        if (folder == kTop) {
            break;
        }
    }
    return result;
}

std::string_view FileList::name(std::size_t i) const {
    // An index past the end, or any index into an empty list, makes at() throw std::out_of_range.
    return fileNames_.between(i == 0 ? 0 : files_.at(i - 1).nameEnd, files_.at(i).nameEnd);
}

std::vector<std::string> FileList::paths() const {
    std::vector<std::string> result;
    result.reserve(size());
    for (std::size_t i = 0; i < size(); ++i) {
        result.push_back(path(i));
    }
    return result;
}

FileList::FolderIndex FileList::addFolder(FolderIndex parent, std::string_view name) {
    if (parent >= folders_.size()) {
        throw std::out_of_range("no such folder in the file list");
    }
    // Checked before the name is stored, so that a full list throws without keeping a name that
    // has no entry.
    requireIndexable(folders_.size() + 1);
    const auto index = static_cast<FolderIndex>(folders_.size());
    folders_.push_back({.nameEnd = folderNames_.add(name), .folder = parent});
    return index;
}

void FileList::addFile(FolderIndex folder, std::string_view name) {
    if (folder >= folders_.size()) {
        throw std::out_of_range("no such folder in the file list");
    }
    files_.push_back({.nameEnd = fileNames_.add(name), .folder = folder});
}

void FileList::append(FolderIndex at, const FileList& subtree) {
    if (at >= folders_.size()) {
        throw std::out_of_range("no such folder in the file list");
    }
    // The subtree's folder j (not its top) becomes folder firstFolder + j - 1 here.
    const std::size_t firstFolder = folders_.size();
    requireIndexable(firstFolder + subtree.folders_.size() - 1);
    // With 3 folders here, the subtree's folders 1 and 2 become 3 and 4, and whatever lay in its
    // top goes into `at`. This holds because the loop below adds them in their old order.
    const auto rebased = [&](FolderIndex folder) {
        return folder == kTop ? at : static_cast<FolderIndex>(firstFolder + folder - 1);
    };
    for (std::size_t j = 1; j < subtree.folders_.size(); ++j) {
        const auto folder = static_cast<FolderIndex>(j);
        folders_.push_back({.nameEnd = folderNames_.add(subtree.folderName(folder)),
                            .folder = rebased(subtree.folders_[j].folder)});
    }
    for (std::size_t i = 0; i < subtree.files_.size(); ++i) {
        files_.push_back({.nameEnd = fileNames_.add(subtree.name(i)),
                          .folder = rebased(subtree.files_[i].folder)});
    }
}

bool operator==(const FileList& a, const FileList& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Names are compared first, so paths are built only for files whose names agree.
        if (a.name(i) != b.name(i) || a.path(i) != b.path(i)) {
            return false;
        }
    }
    return true;
}

std::string_view FileList::folderName(FolderIndex folder) const {
    if (folder == kTop) {
        return top_;
    }
    // Folder 0's entry keeps nameEnd 0, so folder 1's name starts at 0 without a special case.
    return folderNames_.between(folders_[folder - 1].nameEnd, folders_[folder].nameEnd);
}

void PrintTo(const FileList& list, std::ostream* out) {
    *out << list.size() << (list.size() == 1 ? " file" : " files");
    for (std::size_t i = 0; i < list.size(); ++i) {
        *out << "\n  " << list.path(i);
    }
}

}  // namespace corvella
