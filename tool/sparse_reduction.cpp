#include "tool/sparse_reduction.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <span>

#include "tool/flac_frames.h"
#include "tool/mp3_frames.h"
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

// Packets of preroll an MP3 stream needs at most; a stream that would need more is decoded
// whole.
constexpr std::int64_t mp3MostPrerollPackets = 64;
// Every this many packets the byte position of one is kept, to start decoding from.
constexpr std::int64_t mp3CheckpointPackets = 16;

// What the packets of an MP3 stream decode to, learnt from the demuxer alone.
struct Mp3Layout {
    std::int64_t packets = 0;
    std::int64_t samplesPerPacket = 0;
    std::int64_t prerollPackets = 0;
    std::int64_t droppedAtStart = 0;        // decoded samples dropped before the first kept one
    std::int64_t frames = 0;                // samples per channel kept
    std::vector<std::int64_t> checkpoints;  // byte position of packets 0, 16, 32, ...
};

// Packets to decode before a packet so that its values equal a decode from the start: its main
// data, and that of the packet before (whose output it overlaps), may begin up to 511 bytes of
// main data back (255 below 32 kHz), the bit reservoir; each packet holds at least its size less
// header, side information and CRC of main data.
std::int64_t mp3Preroll(std::int64_t smallestPacket, int sampleRate, int channels) {
    const bool mpeg1 = sampleRate >= 32000;
    const std::int64_t reservoir = mpeg1 ? 511 : 255;
    const std::int64_t sideInformation =
        mpeg1 ? (channels == 1 ? 17 : 32) : (channels == 1 ? 9 : 17);
    const std::int64_t mainData = smallestPacket - 4 - sideInformation - 2;
    return mainData <= 0 ? mp3MostPrerollPackets + 1 : (reservoir + mainData - 1) / mainData + 2;
}

// Follows the decoder's dropping of samples the packets ask for (encoder delay at the start,
// padding at the end) to learn the exact length; absent unless every packet holds the same
// number of samples and dropping happens only at the start and in the last packet.
std::optional<Mp3Layout> scanMp3(AudioSource& source) {
    Mp3Layout layout;
    std::int64_t& packets = layout.packets;
    std::int64_t skipLeft = 0;
    bool regular = true;
    bool ended = false;  // a packet dropped its end: no packet may follow
    std::int64_t smallest = std::numeric_limits<std::int64_t>::max();
    const bool scanned = source.scanPackets([&](const PacketFacts& packet) {
        smallest = std::min(smallest, std::ssize(packet.data));
        // A frame the decoder would fail, anywhere, fails the whole decode: it is left to that.
        regular = regular && mp3FrameDecodes(packet.data);
        if (packets == 0) {
            layout.samplesPerPacket = packet.samples;
        }
        if (packet.samples != layout.samplesPerPacket || packet.position < 0 || ended) {
            regular = false;
        }
        if (packets % mp3CheckpointPackets == 0) {
            layout.checkpoints.push_back(packet.position);
        }
        ++packets;
        if (packet.skipSamples) {
            skipLeft = *packet.skipSamples;
            if (skipLeft > 0 && layout.frames > 0) {
                regular = false;
            }
        }
        std::int64_t kept = layout.samplesPerPacket;
        const std::int64_t skipped = std::min(skipLeft, kept);
        kept -= skipped;
        skipLeft -= skipped;
        layout.droppedAtStart += layout.frames == 0 ? skipped : 0;
        if (packet.discardPadding > 0 && packet.discardPadding <= kept) {
            kept -= packet.discardPadding;
            ended = true;
        }
        layout.frames += kept;
    });
    if (!scanned || !regular || packets == 0 || layout.samplesPerPacket <= 0) {
        return std::nullopt;
    }
    layout.prerollPackets = mp3Preroll(smallest, source.sampleRate(), source.channels());
    if (layout.prerollPackets > mp3MostPrerollPackets) {
        return std::nullopt;
    }
    return layout;
}

// Decodes packet `target` of an MP3 stream after its preroll into `block`.
[[nodiscard]] bool decodeMp3Packet(AudioSource& source, const Mp3Layout& layout,
                                   std::int64_t target, Block& block) {
    const std::int64_t first = std::max<std::int64_t>(0, target - layout.prerollPackets);
    const std::int64_t checkpoint = first / mp3CheckpointPackets;
    bool found = false;
    const ReadEnd end = source.decodeFromByte(
        layout.checkpoints[static_cast<std::size_t>(checkpoint)],
        first - checkpoint * mp3CheckpointPackets, target - first + 1,
        [&](std::int64_t packet, std::span<const float> values) {
            if (first + packet == target) {
                block.first = target * layout.samplesPerPacket - layout.droppedAtStart;
                block.values.assign(values.begin(), values.end());
                found = true;
            }
            return true;
        });
    return end == ReadEnd::sinkStopped && found &&
           std::ssize(block.values) == layout.samplesPerPacket * source.channels();
}

// An MP3 file: the length from its packets and their dropping instructions, every frame's header
// and side information checked, and each point's packet decoded after a run of packets before
// it. The last packet is decoded too: a frame cut short there fails as a whole decode fails.
std::optional<PointPlan> mp3Plan(AudioSource& source) {
    if (source.containerName() != "mp3" || source.codecName() != "mp3") {
        return std::nullopt;
    }
    auto scanned = scanMp3(source);
    Block last;
    if (!scanned || !decodeMp3Packet(source, *scanned, scanned->packets - 1, last)) {
        return std::nullopt;
    }
    const auto layout = std::make_shared<Mp3Layout>(std::move(*scanned));
    return PointPlan{.frames = layout->frames,
                     .blockFrames = layout->samplesPerPacket * (layout->prerollPackets + 1),
                     .read = [&source, layout](std::int64_t frame, Block& block) {
                         return decodeMp3Packet(
                             source, *layout,
                             (frame + layout->droppedAtStart) / layout->samplesPerPacket, block);
                     }};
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
        plan = mp3Plan(source);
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
