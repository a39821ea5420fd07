#pragma once
// The pages of an Ogg file, checked by their CRCs without decoding, so that a waveform can
// decode only the packets that hold its points and still fail wherever the file is damaged.

#include <filesystem>

namespace tenvik {

// Whether the file at `path` is, from its first byte to its last, a run of well-formed Ogg pages
// of one logical stream, each with the CRC-32 its header states. False for a file that cannot be
// read, is empty, has bytes between or after its pages, ends inside a page, or carries a second
// stream (multiplexed or chained).
[[nodiscard]] bool oggPagesIntact(const std::filesystem::path& path);

}  // namespace tenvik
