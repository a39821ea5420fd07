#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <sys/types.h>

#include "corvella/file_copy.h"
#include "corvella/unique_fd.h"

namespace corvella::internal {

// True for the name a TempFileIn gives its file: ".brevand-<16 lower-case hex digits>.part".
//   isTempFileName(".brevand-00ff00ff00ff00ff.part") == true
//   isTempFileName(".brevand-backup") == false
[[nodiscard]] bool isTempFileName(std::string_view name);
// A new name of that kind, random.
//   freshTempName() == ".brevand-3fa9c2e01b7d4e66.part"
[[nodiscard]] std::string freshTempName();

// A new file being written in a folder, to be renamed to its real name there once it is whole:
// unnamed while it is written where the file system allows it, under a hidden temporary name
// (isTempFileName) otherwise and from the moment it is given one, and removed when it goes away
// unless it was put in place. A crash therefore leaves nothing, or a file of that name.
class TempFileIn {
  public:
    // Creates the file with `mode` (less the umask) in the folder open as `folder`, which must stay
    // open while this lives. Returns none and sets `error` to the errno on failure.
    [[nodiscard]] static std::optional<TempFileIn> create(int folder, mode_t mode, int& error);

    TempFileIn(TempFileIn&& other) noexcept;
    TempFileIn& operator=(TempFileIn&&) = delete;
    ~TempFileIn();

    int fd() const { return fd_.get(); }

    // The temporary name the file has, or is given when it is closed (chosen now, once).
    [[nodiscard]] const std::string& name();

    // Gives the written file its temporary name (when it has none) and closes it, reporting the
    // errno of a failure (a late write error among them), or 0.
    [[nodiscard]] int close();

    // Renames the closed file to `target` in the same folder, replacing what is there only with
    // IfTargetExists::replace. Returns 0 or the errno.
    [[nodiscard]] int renameTo(const std::string& target, IfTargetExists ifTargetExists);

  private:
    TempFileIn(int folder, std::string name, int fd)
        : folder_(folder), name_(std::move(name)), fd_(fd) {}

    int folder_;
    std::string name_;
    // The name an unnamed file is to be given.
    std::string pendingName_;
    UniqueFd fd_;
};

}  // namespace corvella::internal
