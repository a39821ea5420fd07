#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "corvella/internal/name_blocks.h"

namespace corvella {

// The files of a listing, kept small: each file is its name and the index of its folder, each
// folder its name and the index of its parent, the names of each kind one after another. A file
// costs its name's bytes and 8 more; whole paths are made only when asked for.
// Folder 0 is the top folder, named by its path without trailing "/" (the root's is "").
//   FileList list("/s/");
//   const FileList::FolderIndex a = list.addFolder(FileList::kTop, "a");
//   list.addFile(a, "x.png");
//   list.path(0) == "/s/a/x.png", list.name(0) == "x.png"
class FileList {
  public:
    // A folder of the list: its position among the folders in the order they were added.
    using FolderIndex = std::uint32_t;
    static constexpr FolderIndex kTop = 0;

    // An empty list whose top folder is the root.
    FileList() = default;
    // An empty list whose top folder is `topPath`, its trailing "/" left out.
    //   FileList("/").addFile(kTop, "etc") lists "/etc"
    explicit FileList(std::string_view topPath);

    [[nodiscard]] std::size_t size() const { return files_.size(); }
    [[nodiscard]] bool empty() const { return files_.empty(); }

    // The whole path of file `i` (below size()), built on each call.
    //   path(i) == "/s/a/x.png"
    [[nodiscard]] std::string path(std::size_t i) const;
    // The name of file `i`, without building its path; valid until the list next changes.
    //   name(i) == "x.png"
    [[nodiscard]] std::string_view name(std::size_t i) const;
    // Every file's path, in order; for small lists.
    [[nodiscard]] std::vector<std::string> paths() const;

    // Adds the folder `name` inside the folder `parent` (an index already given); returns its
    // index. Throws std::length_error when the names outgrow 4 GiB.
    [[nodiscard]] FolderIndex addFolder(FolderIndex parent, std::string_view name);
    // Adds the file `name` inside the folder `folder` (an index already given) after the files
    // already listed. Throws std::length_error when the names outgrow 4 GiB.
    void addFile(FolderIndex folder, std::string_view name);
    // Adds the folders and files of `subtree`, another list whose top folder is the folder `at` of
    // this one, after those already listed; the subtree's top folder's own name is not used.
    //   FileList deeper("/s/a");
    //   deeper.addFile(deeper.addFolder(kTop, "b"), "y");
    //   list.append(a, deeper)    list's last file is "/s/a/b/y"
    void append(FolderIndex at, const FileList& subtree);

    // Equal when both hold the same paths in the same order, however their folders are split.
    friend bool operator==(const FileList& a, const FileList& b);

  private:
    // Where a name ends in its buffer (it begins where the previous one ends), and the folder it
    // belongs to.
    struct Entry {
        std::uint32_t nameEnd = 0;
        FolderIndex folder = 0;
    };

    [[nodiscard]] std::string_view folderName(FolderIndex folder) const;

    // The top folder's path; the names of the other folders, and of the files, in blocks that
    // never move, and their entries in pieces that never move either: a list of millions grows
    // without ever copying what it holds.
    std::string top_;
    internal::NameBlocks folderNames_;
    internal::NameBlocks fileNames_;
    // Per folder, its name and its parent (folder 0's name is top_, its parent itself).
    std::deque<Entry> folders_{Entry{}};
    // Per file, its name and its folder.
    std::deque<Entry> files_;
};

// Prints the list's paths, one a line, for test failures.
void PrintTo(const FileList& list, std::ostream* out);

}  // namespace corvella
