#pragma once

#include <string>
#include <string_view>
#include <system_error>

// Writes `text` as the file at `path`, whole or not at all: the bytes go to a temporary file in
// the same folder, which is flushed to disk and only then renamed over `path` (the folder flushed
// too). When a write, the flush or the rename fails, the temporary file is removed and a file
// already at `path` stays exactly as it was. A file replaced keeps its permission bits; a new one
// gets 0666 less the umask. The error of the step that failed; none when the file is in place.
//   writeWholeFile("/out/list.json", "[]\n") == std::error_code()
//   writeWholeFile("/full/list.json", text) == std::errc::no_space_on_device
[[nodiscard]] std::error_code writeWholeFile(const std::string& path, std::string_view text);
