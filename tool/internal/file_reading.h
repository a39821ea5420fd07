#pragma once
// Reading a file's bytes at a position, whole.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace tenvik {

// Why a read stopped when the file ended before the bytes asked for.
inline constexpr const char* fileEndedEarly = "the file changed while it was read";

// Reads `into.size()` bytes at byte `offset` of the open file `descriptor` into `into`, going on
// after interruptions and short reads; the reason when it cannot (the system's text, or
// fileEndedEarly).
[[nodiscard]] std::optional<std::string> readAt(int descriptor, std::int64_t offset,
                                                std::span<std::uint8_t> into);

}  // namespace tenvik
