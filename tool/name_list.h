#pragma once
// The list of files a batch reads: names one a line, or NUL-separated, read as they are needed.

#include <optional>
#include <string>
#include <variant>

#include "tool/internal/unique_descriptor.h"

namespace tenvik {

// What separates the names of a list.
enum class NameSeparator { newline, nul };

// A list read from a descriptor a little at a time, so that a long list (or a pipe still being
// written) is never held whole. Empty names are passed over.
class NameList {
  public:
    // Reads from `descriptor`; `owned` holds it when the list is to close it (a file opened by
    // openNameList), and is empty for standard input.
    NameList(int descriptor, NameSeparator separator, UniqueDescriptor owned = {});

    // The next name, or nothing at the end of the list; a read error gives its description
    // ("Is a directory") as the failure.
    struct Next {
        std::optional<std::string> name;
        std::string failure;
    };
    [[nodiscard]] Next next();

  private:
    // Reads more bytes into buffer_; false at the end or on an error (then failure_ is set).
    bool fill();

    int descriptor_;
    NameSeparator separator_;
    UniqueDescriptor owned_;
    std::string buffer_;
    std::size_t start_ = 0;
    bool ended_ = false;
    std::string failure_;
};

// The list named `path` ("-": standard input, `input`), or why it cannot be opened
// ("No such file or directory").
[[nodiscard]] std::variant<NameList, std::string> openNameList(const std::string& path, int input,
                                                               NameSeparator separator);

}  // namespace tenvik
