#include "tool/sparse_reduction.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <span>

#include "tool/flac_frames.h"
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

// The decoded values of the block holding a frame.
struct Block {
    std::int64_t first = 0;
    std::vector<float> values;
};

// Fills `block` with the values of the block holding `frame`; false when it cannot.
using BlockReader = std::function<bool(std::int64_t frame, Block& block)>;

// How a track's points are read alone.
struct PointPlan {
    std::int64_t frames = 0;       // the track's exact length
    std::int64_t blockFrames = 0;  // the longest block a point costs to decode
    BlockReader read;
};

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

// Uncompressed samples: every value at its own position, reached by seeking.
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

// A FLAC file: its frames found and checked without decoding, each decoded on its own.
std::optional<PointPlan> flacPlan(AudioSource& source) {
    if (source.containerName() != "flac" || source.codecName() != "flac") {
        return std::nullopt;
    }
    auto index = indexFlacFrames(source.path());
    if (!index || index->info.channels != source.channels()) {
        return std::nullopt;
    }
    const auto shared = std::make_shared<FlacFrameIndex>(std::move(*index));
    std::int64_t longest = 0;
    for (std::size_t i = 0; i < shared->offsets.size(); ++i) {
        const std::int64_t end =
            i + 1 < shared->offsets.size() ? shared->firstSamples[i + 1] : shared->totalSamples;
        longest = std::max(longest, end - shared->firstSamples[i]);
    }
    auto read = [&source, shared,
                 file = std::make_shared<std::ifstream>(source.path(), std::ios::binary),
                 bytes = std::vector<std::uint8_t>()](std::int64_t frame, Block& block) mutable {
        const auto& starts = shared->firstSamples;
        const auto i = static_cast<std::size_t>(
            std::upper_bound(starts.begin(), starts.end(), frame) - starts.begin() - 1);
        const std::int64_t begin = shared->offsets[i];
        const std::int64_t end =
            i + 1 < shared->offsets.size() ? shared->offsets[i + 1] : shared->endOffset;
        bytes.resize(static_cast<std::size_t>(end - begin));
        file->seekg(begin);
        if (!file->read(reinterpret_cast<char*>(bytes.data()), std::ssize(bytes))) {
            return false;
        }
        block.first = starts[i];
        block.values.clear();
        const bool decoded = source.decodeAlone(bytes, [&block](std::span<const float> values) {
            block.values.insert(block.values.end(), values.begin(), values.end());
        });
        const std::int64_t blockEnd = i + 1 < starts.size() ? starts[i + 1] : shared->totalSamples;
        return decoded &&
               std::ssize(block.values) == (blockEnd - block.first) * shared->info.channels;
    };
    return PointPlan{.frames = shared->totalSamples, .blockFrames = longest, .read = read};
}

}  // namespace

std::optional<std::vector<std::uint8_t>> sparseWaveform(AudioSource& source,
                                                        std::int64_t sampleCount,
                                                        std::int64_t minimumPacketGap) {
    auto plan = pcmPlan(source);
    if (!plan) {
        plan = flacPlan(source);
    }
    if (!plan) {
        return std::nullopt;
    }
    const std::int64_t channels = source.channels();
    const std::int64_t valueCount = plan->frames * channels;
    const std::int64_t step = waveformStep(valueCount, sampleCount);
    const std::int64_t points = pointCount(valueCount, step);
    if (valueCount == 0 || step < minimumPacketGap * plan->blockFrames * channels ||
        points > sparsePointBudget) {
        return std::nullopt;
    }

    std::vector<float> magnitudes;
    magnitudes.reserve(static_cast<std::size_t>(points));
    Block block;
    for (std::int64_t index = 0; index < valueCount; index += step) {
        const std::int64_t frame = index / channels;
        const bool held = !block.values.empty() && frame >= block.first &&
                          frame < block.first + std::ssize(block.values) / channels;
        if (!held && !plan->read(frame, block)) {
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
