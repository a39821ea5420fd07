#include "tool/internal/mp3_plan.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <span>

#include "tool/internal/sample_dropping.h"
#include "tool/mp3_frames.h"

namespace tenvik {
namespace {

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
// number of samples and dropping happens only at the start and in the last packet (and unless
// the track is MP3 in an MP3 file).
std::optional<Mp3Layout> scanMp3(AudioSource& source) {
    if (source.containerName() != "mp3" || source.codecName() != "mp3") {
        return std::nullopt;
    }
    Mp3Layout layout;
    std::int64_t& packets = layout.packets;
    SampleDropping dropping;
    bool regular = true;
    std::int64_t smallest = std::numeric_limits<std::int64_t>::max();
    const bool scanned = source.scanPackets([&](const PacketFacts& packet) {
        smallest = std::min(smallest, std::ssize(packet.data));
        // A frame the decoder would fail, anywhere, fails the whole decode: it is left to that.
        regular = regular && mp3FrameDecodes(packet.data);
        if (packets == 0) {
            layout.samplesPerPacket = packet.samples;
        }
        if (packet.samples != layout.samplesPerPacket || packet.position < 0) {
            regular = false;
        }
        if (packets % mp3CheckpointPackets == 0) {
            layout.checkpoints.push_back(packet.position);
        }
        ++packets;
        regular = dropping.take(packet, layout.samplesPerPacket) && regular;
    });
    if (!scanned || !regular || packets == 0 || layout.samplesPerPacket <= 0) {
        return std::nullopt;
    }
    layout.droppedAtStart = dropping.droppedAtStart();
    layout.frames = dropping.kept();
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

// Decodes packets [first, end) after the preroll of the first, handing each with its track frame.
[[nodiscard]] bool decodeMp3Segment(AudioSource& source, const Mp3Layout& layout,
                                    std::int64_t first, std::int64_t end,
                                    const PlacedSamplesSink& sink) {
    const std::int64_t start = std::max<std::int64_t>(0, first - layout.prerollPackets);
    const std::int64_t checkpoint = start / mp3CheckpointPackets;
    std::int64_t delivered = 0;
    bool whole = true;
    const ReadEnd ended = source.decodeSamplesFromByte(
        layout.checkpoints[static_cast<std::size_t>(checkpoint)],
        start - checkpoint * mp3CheckpointPackets, end - start,
        [&](std::int64_t packet, const SampleBlock& block) {
            const std::int64_t index = start + packet;
            if (index < first) {
                return true;
            }
            // A packet that failed gives no values; one the decoder split would give fewer.
            whole = whole && block.frames == layout.samplesPerPacket &&
                    block.channels == source.channels() && index == first + delivered;
            ++delivered;
            return whole && sink(index * layout.samplesPerPacket - layout.droppedAtStart, block);
        });
    return ended == ReadEnd::sinkStopped && whole && delivered == end - first;
}

}  // namespace

std::optional<SegmentedTrack> mp3Segments(AudioSource& source) {
    auto scanned = scanMp3(source);
    if (!scanned) {
        return std::nullopt;
    }
    const auto layout = std::make_shared<Mp3Layout>(std::move(*scanned));
    return SegmentedTrack{.frames = layout->frames,
                          .packets = layout->packets,
                          .decode = [layout](AudioSource& own, std::int64_t first, std::int64_t end,
                                             const PlacedSamplesSink& sink) {
                              return decodeMp3Segment(own, *layout, first, end, sink);
                          }};
}

std::optional<PointPlan> mp3Plan(AudioSource& source) {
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

}  // namespace tenvik
