#include "tool/internal/pcm_plan.h"

#include <algorithm>
#include <span>

namespace tenvik {
namespace {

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

[[nodiscard]] bool readPcmBlock(AudioSource& source, std::int64_t frame, int channels,
                                Block& block) {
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

std::optional<PointPlan> pcmPlan(AudioSource& source) {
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
    return PointPlan{.frames = *frames,
                     .blockFrames = *packet,
                     .read = [&source, channels](std::int64_t frame, Block& block) {
                         return readPcmBlock(source, frame, channels, block);
                     }};
}

}  // namespace tenvik
