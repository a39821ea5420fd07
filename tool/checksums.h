#pragma once
// The CRCs media containers check their frames and pages with, computed most significant bit
// first, starting from 0, with nothing added at the end: over a frame or page whose stored CRC
// is in place of zeros (Ogg) or follows it (FLAC), they give the stored value or 0.

#include <cstdint>
#include <span>

namespace tenvik {

// FLAC's frame CRC-16 (polynomial 0x8005) of the bytes that gave `crc` followed by `bytes`.
// extendFlacCrc16(0, "123456789") == 0xFEE8;
// extendFlacCrc16(extendFlacCrc16(0, "1234"), "56789") == 0xFEE8.
std::uint16_t extendFlacCrc16(std::uint16_t crc, std::span<const std::uint8_t> bytes);

// Ogg's page CRC-32 (polynomial 0x04C11DB7) of the bytes that gave `crc` followed by `bytes`.
// extendOggCrc32(0, "123456789") == 0x89A1897F.
std::uint32_t extendOggCrc32(std::uint32_t crc, std::span<const std::uint8_t> bytes);

}  // namespace tenvik
