#pragma once
// A copy of a stream (standard input) in an unnamed temporary file, so that the extraction can
// open it by path and seek in it, and read it more than once.

#include <filesystem>
#include <string>
#include <variant>

#include "tool/internal/unique_descriptor.h"

namespace tenvik {

class SpooledInput {
  public:
    // Copies everything `descriptor` gives until its end into a file in `folder` that has no name
    // (made with O_TMPFILE, or with mkstemp and removed at once where the file system has no
    // O_TMPFILE), so nothing is left behind however Tenvik ends. On a failure, why, for a person:
    //   "cannot keep a copy in /tmp: No space left on device", "Input/output error".
    [[nodiscard]] static std::variant<SpooledInput, std::string> spool(
        int descriptor, const std::filesystem::path& folder);

    // A path that opens the copy while this object lives: "/proc/self/fd/N".
    std::filesystem::path path() const;

  private:
    explicit SpooledInput(UniqueDescriptor file) : file_(std::move(file)) {}

    UniqueDescriptor file_;
};

// Where temporary files go: $TMPDIR when it is set and not empty, otherwise /tmp.
std::filesystem::path temporaryFolder();

}  // namespace tenvik
