#include "tool/sparse_reduction.h"

#include <algorithm>
#include <iterator>
#include <span>

#include "tool/waveform_reduction.h"

namespace tenvik {
namespace {

// Points kept as floats at most; a waveform with more is left to the whole decode.
constexpr std::int64_t sparsePointBudget = std::int64_t{1} << 20;

// Frames a packet holds when read from the start: every packet but the last holds as many, so
// reading from a multiple of it meets the very packets a sequential read meets.
std::optional<std::int64_t> packetFrames(AudioSource& source, int channels) {
    std::optional<std::int64_t> frames;
    const ReadEnd end =
        source.readFrom(0, [&frames, channels](std::int64_t first, std::span<const float> values) {
            if (first == 0) {
                frames = std::ssize(values) / channels;
            }
            return false;
        });
    if ((end != ReadEnd::sinkStopped && end != ReadEnd::trackEnded) || !frames || *frames <= 0) {
        return std::nullopt;
    }
    return frames;
}

// The track's exact length in frames: its last packets read and decoded to the end, from a
// packet boundary a little before the stated end.
std::optional<std::int64_t> exactFrames(AudioSource& source, const SeekableLayout& layout,
                                        std::int64_t packet) {
    const std::int64_t start =
        std::max<std::int64_t>(0, layout.statedFrames - 2 * packet) / packet * packet;
    std::int64_t next = start;
    bool contiguous = true;
    bool shortBlockSeen = false;
    const ReadEnd end =
        source.readFrom(start, [&](std::int64_t first, std::span<const float> values) {
            const std::int64_t frames = std::ssize(values) / layout.channels;
            // Only the last block may be shorter than a packet.
            contiguous = first == next && !shortBlockSeen && frames <= packet;
            shortBlockSeen = frames < packet;
            next = first + frames;
            return contiguous;
        });
    if (end != ReadEnd::trackEnded || !contiguous || next == start) {
        return std::nullopt;
    }
    return next;
}

// The decoded values of the block holding `frame`.
struct Block {
    std::int64_t first = 0;
    std::vector<float> values;
};

[[nodiscard]] bool readBlock(AudioSource& source, std::int64_t frame, int channels, Block& block) {
    bool found = false;
    const ReadEnd end =
        source.readFrom(frame, [&](std::int64_t first, std::span<const float> values) {
            if (first > frame) {
                return false;
            }
            if (frame < first + std::ssize(values) / channels) {
                block.first = first;
                block.values.assign(values.begin(), values.end());
                found = true;
                return false;
            }
            return true;
        });
    return end == ReadEnd::sinkStopped && found;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> sparseWaveform(AudioSource& source,
                                                        std::int64_t sampleCount,
                                                        std::int64_t minimumPacketGap) {
    const auto layout = source.seekableLayout();
    if (!layout) {
        return std::nullopt;
    }
    const int channels = layout->channels;
    const auto packet = packetFrames(source, channels);
    const auto frames = packet ? exactFrames(source, *layout, *packet) : std::nullopt;
    if (!frames) {
        return std::nullopt;
    }
    const std::int64_t valueCount = *frames * channels;
    const std::int64_t step = waveformStep(valueCount, sampleCount);
    const std::int64_t points = pointCount(valueCount, step);
    if (step < minimumPacketGap * *packet * channels || points > sparsePointBudget) {
        return std::nullopt;
    }

    std::vector<float> magnitudes;
    magnitudes.reserve(static_cast<std::size_t>(points));
    Block block;
    for (std::int64_t index = 0; index < valueCount; index += step) {
        const std::int64_t frame = index / channels;
        const bool held = !block.values.empty() && frame >= block.first &&
                          frame < block.first + std::ssize(block.values) / channels;
        if (!held && !readBlock(source, frame, channels, block)) {
            return std::nullopt;
        }
        const std::int64_t offset = (frame - block.first) * channels + index % channels;
        magnitudes.push_back(pointMagnitude(block.values[static_cast<std::size_t>(offset)]));
    }
    const float peak = *std::max_element(magnitudes.begin(), magnitudes.end());
    std::vector<std::uint8_t> bytes;
    const auto kept = static_cast<std::size_t>(std::min(sampleCount, points));
    bytes.reserve(kept);
    std::transform(magnitudes.begin(), magnitudes.begin() + static_cast<std::ptrdiff_t>(kept),
                   std::back_inserter(bytes),
                   [peak](float point) { return waveformByte(point, peak); });
    return bytes;
}

}  // namespace tenvik
