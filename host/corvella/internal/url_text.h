#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace corvella::internal {

// The bytes of `path` as the path of a file URL: ASCII letters and digits and
// "-._~!$&'()*+,;=:@/[]" as they are, every other byte (any byte at all: a path is bytes, not
// necessarily UTF-8) as "%" and two upper-case hexadecimal digits. For UTF-8 paths this is the
// text QUrl writes.
//   percentEncodedPath("/a b/Lat\xe9in#1") == "/a%20b/Lat%E9in%231"
[[nodiscard]] std::string percentEncodedPath(std::string_view path);

// The path a local file URL text names, its bytes exactly as they were percent-encoded and not
// normalised. None for another scheme, a host other than "" or "localhost", a malformed text, or
// a path that is not absolute or holds a NUL byte (no file has such a name). A query or fragment
// is no part of the path; a byte beyond ASCII in the text stands for itself.
//   pathOfFileUrl("file:///S/Lat%E9in/") == "/S/Lat\xe9in/"
//   pathOfFileUrl("file://host/a") == std::nullopt
[[nodiscard]] std::optional<std::string> pathOfFileUrl(std::string_view text);

}  // namespace corvella::internal
