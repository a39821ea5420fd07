#pragma once
// Checks of MPEG audio layer III frames without decoding them: what FFmpeg's decoder refuses
// outright can be told from a frame's header and side information alone.

#include <cstdint>
#include <span>

namespace tenvik {

// Whether FFmpeg's MP3 decoder is sure to decode the frame at the start of `packet` without an
// error: its header is a layer III header with a bit rate (not free format) and a known sample
// rate, the packet holds all its side information, and no granule has more than 288 big values
// or a window switch with block type 0, the two faults the decoder fails a frame for. Damage in
// the main data it conceals instead. False also when the packet is too short to tell.
bool mp3FrameDecodes(std::span<const std::uint8_t> packet);

}  // namespace tenvik
