#pragma once
// FLAC's frame CRC-16: polynomial 0x8005, most significant bit first, starting from 0, nothing
// added at the end. A frame's CRC over all its bytes, the stored CRC included, is 0.

#include <cstdint>
#include <span>

namespace tenvik {

// The CRC of the bytes that gave `crc` followed by `bytes`.
// extendFlacCrc16(0, "123456789") == 0xFEE8;
// extendFlacCrc16(extendFlacCrc16(0, "1234"), "56789") == 0xFEE8.
std::uint16_t extendFlacCrc16(std::uint16_t crc, std::span<const std::uint8_t> bytes);

}  // namespace tenvik
