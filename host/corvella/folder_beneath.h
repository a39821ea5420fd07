#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <fcntl.h>

#include "corvella/file_facts.h"
#include "corvella/unique_fd.h"

namespace corvella {

// One entry of an open folder, as the file operations of a batch reach it: the folder's
// descriptor (not owned; AT_FDCWD for a path of its own), the entry's name in it, and its whole
// path for messages.
//   EntryAt{.folder = fd, .name = "x.png", .path = "/s/a/x.png"}
struct EntryAt {
    int folder = AT_FDCWD;
    std::string name{};
    std::string path{};
};

// An entry whose folder this object holds open; `error` is the errno of a failure to reach that
// folder (then `folder` is not valid).
struct [[nodiscard]] OpenedEntry {
    UniqueFd folder;
    std::string name;
    std::string path;
    int error = 0;

    bool ok() const { return error == 0; }
    // The entry as file operations take it; valid while this object lives.
    EntryAt at() const { return {folder.get(), name, path}; }
};

// Whether reaching an entry makes the folders on its way that are missing.
enum class MissingFolders { fail, create };

// A folder held open, beneath which entries are reached by their relative paths: every folder on
// the way must be a real folder (a symbolic link anywhere is refused, even one swapped in after
// the tree was listed), nothing outside the folder is ever reached, and a path may be of any
// length. The operations of a batch go through it so that they stay inside the trees they were
// given, whatever those trees become meanwhile.
class FolderBeneath {
  public:
    // Opens the folder at `path` (a link in `path` itself is followed, once, now). None when it
    // cannot be opened; errno then tells why.
    static std::optional<FolderBeneath> open(const std::string& path);

    const std::string& path() const { return path_; }
    int fd() const { return fd_.get(); }

    // The entry at `relative` (components separated by "/", no ".." among them): its folder
    // opened beneath this one, without following a link. A link on the way fails with ELOOP and
    // a ".." with EXDEV, whatever the path's length and the kernel.
    //   entryAt("a/b/x.png") opens "<path>/a/b" and names "x.png"
    //   entryAt("x.png") opens this folder again and names "x.png"
    OpenedEntry entryAt(std::string_view relative,
                        MissingFolders missing = MissingFolders::fail) const;

    // The facts of the entry at `relative` (a link there is not followed), in one call where the
    // path's length allows. Unlike entryAt, this look follows links among the folders on the way:
    // it serves to plan, never to decide where to write. None when the entry cannot be looked
    // at; errno then tells why.
    std::optional<FileFacts> factsAt(std::string_view relative) const;

  private:
    FolderBeneath(UniqueFd fd, std::string path) : fd_(std::move(fd)), path_(std::move(path)) {}

    UniqueFd fd_;
    std::string path_;
};

}  // namespace corvella
