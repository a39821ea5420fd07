#include "corvella/file_list.h"

#include <limits>
#include <ostream>
#include <stdexcept>

namespace corvella {
namespace {

constexpr std::size_t kMostNameBytes = std::numeric_limits<std::uint32_t>::max();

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
    folders_.front().nameEnd = store(folderNames_, topPath);
}

std::string FileList::path(std::size_t i) const {
    const Entry& file = files_.at(i);
    const std::string_view fileName = name(i);
    std::size_t length = fileName.size();
    for (FolderIndex folder = file.folder;; folder = folders_[folder].folder) {
        length += folderName(folder).size() + 1;
        if (folder == kTop) {
            break;
        }
    }
    // Filled from the end: the file's name, then each folder's name and "/" up to the top.
    std::string result(length, '/');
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
    const std::uint32_t begin = i == 0 ? 0 : files_.at(i - 1).nameEnd;
    return std::string_view(fileNames_).substr(begin, files_.at(i).nameEnd - begin);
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
    requireIndexable(folders_.size() + 1);
    const auto index = static_cast<FolderIndex>(folders_.size());
    folders_.push_back({.nameEnd = store(folderNames_, name), .folder = parent});
    return index;
}

void FileList::addFile(FolderIndex folder, std::string_view name) {
    if (folder >= folders_.size()) {
        throw std::out_of_range("no such folder in the file list");
    }
    files_.push_back({.nameEnd = store(fileNames_, name), .folder = folder});
}

void FileList::append(FolderIndex at, const FileList& subtree) {
    if (at >= folders_.size()) {
        throw std::out_of_range("no such folder in the file list");
    }
    // The subtree's folder j (not its top) becomes folder firstFolder + j - 1 here.
    const std::size_t firstFolder = folders_.size();
    requireIndexable(firstFolder + subtree.folders_.size() - 1);
    const auto rebased = [&](FolderIndex folder) {
        return folder == kTop ? at : static_cast<FolderIndex>(firstFolder + folder - 1);
    };
    const std::string_view subfolderNames =
        std::string_view(subtree.folderNames_).substr(subtree.folders_.front().nameEnd);
    if (folderNames_.size() + subfolderNames.size() > kMostNameBytes ||
        fileNames_.size() + subtree.fileNames_.size() > kMostNameBytes) {
        throw std::length_error("a file list holds at most 4 GiB of names");
    }
    // Where the subtree's names begin here, less where they began there.
    const auto folderShift =
        static_cast<std::uint32_t>(folderNames_.size()) - subtree.folders_.front().nameEnd;
    const auto fileShift = static_cast<std::uint32_t>(fileNames_.size());

    folders_.reserve(folders_.size() + subtree.folders_.size() - 1);
    for (std::size_t j = 1; j < subtree.folders_.size(); ++j) {
        const Entry& folder = subtree.folders_[j];
        folders_.push_back(
            {.nameEnd = folder.nameEnd + folderShift, .folder = rebased(folder.folder)});
    }
    folderNames_.append(subfolderNames);

    files_.reserve(files_.size() + subtree.files_.size());
    for (const Entry& file : subtree.files_) {
        files_.push_back({.nameEnd = file.nameEnd + fileShift, .folder = rebased(file.folder)});
    }
    fileNames_.append(subtree.fileNames_);
}

void FileList::shrinkToFit() {
    folderNames_.shrink_to_fit();
    fileNames_.shrink_to_fit();
    folders_.shrink_to_fit();
    files_.shrink_to_fit();
}

bool operator==(const FileList& a, const FileList& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a.name(i) != b.name(i) || a.path(i) != b.path(i)) {
            return false;
        }
    }
    return true;
}

std::string_view FileList::folderName(FolderIndex folder) const {
    const std::uint32_t begin = folder == kTop ? 0 : folders_[folder - 1].nameEnd;
    return std::string_view(folderNames_).substr(begin, folders_[folder].nameEnd - begin);
}

std::uint32_t FileList::store(std::string& names, std::string_view name) {
    if (names.size() + name.size() > kMostNameBytes) {
        throw std::length_error("a file list holds at most 4 GiB of names");
    }
    names.append(name);
    return static_cast<std::uint32_t>(names.size());
}

void PrintTo(const FileList& list, std::ostream* out) {
    *out << list.size() << (list.size() == 1 ? " file" : " files");
    for (std::size_t i = 0; i < list.size(); ++i) {
        *out << "\n  " << list.path(i);
    }
}

}  // namespace corvella
