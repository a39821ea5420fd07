#include "tool/internal/vorbis_plan.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <span>
#include <vector>

#include "tool/internal/sample_dropping.h"
#include "tool/ogg_pages.h"

extern "C" {
#include <libavcodec/vorbis_parser.h>
}

namespace tenvik {
namespace {

// A packet decoding may start at: the first to begin on its page, where the demuxer can start.
struct Checkpoint {
    std::int64_t packet = 0;
    std::int64_t position = 0;
    std::int64_t decodedBefore = 0;  // frames the packets before it decode to, nothing dropped
};

struct VorbisParserFree {
    void operator()(AVVorbisParseContext* parser) const { av_vorbis_parse_free(&parser); }
};
// FFmpeg's Vorbis packet parser, which knows each packet's block size from the stream's headers.
using VorbisParserHandle = std::unique_ptr<AVVorbisParseContext, VorbisParserFree>;

// What the packets of a Vorbis stream decode to, learnt from the demuxer alone.
struct VorbisLayout {
    // Frames each packet decodes to before anything is dropped. The first decodes to none: its
    // output only overlaps the second's.
    std::vector<std::uint16_t> outputs;
    std::vector<Checkpoint> checkpoints;
    std::int64_t droppedAtStart = 0;
    std::int64_t frames = 0;  // frames kept
    std::int64_t longestOutput = 0;
};

// Follows the decoder's dropping of samples the packets ask for to learn the exact length;
// absent unless the track is Vorbis in Ogg pages whose checksums all hold, and dropping happens
// only at the start and in the last packet.
std::optional<VorbisLayout> scanVorbis(AudioSource& source) {
    if (source.containerName() != "ogg" || source.codecName() != "vorbis" ||
        !oggPagesIntact(source.path())) {
        return std::nullopt;
    }
    const auto headers = source.codecHeaders();
    const VorbisParserHandle parser(
        av_vorbis_parse_init(headers.data(), static_cast<int>(headers.size())));
    if (!parser) {
        return std::nullopt;
    }
    VorbisLayout layout;
    std::int64_t decoded = 0;
    SampleDropping dropping;
    bool regular = true;
    std::int64_t lastPosition = -1;
    const bool scanned = source.scanPackets([&](const PacketFacts& packet) {
        const std::int64_t index = std::ssize(layout.outputs);
        // The demuxer's packet durations differ from what the decoder gives on some packets
        // (some where the block size changes, and the last, stated as what is left after the
        // end it drops): each packet is parsed here, in order, instead.
        const int parsed = av_vorbis_parse_frame(parser.get(), packet.data.data(),
                                                 static_cast<int>(packet.data.size()));
        const std::int64_t output = index == 0 ? 0 : parsed;
        if (packet.position < 0 || parsed < 0 ||
            output > std::numeric_limits<std::uint16_t>::max() || (index > 0 && output == 0)) {
            regular = false;
            return;
        }
        if (packet.position != lastPosition) {
            layout.checkpoints.push_back(
                {.packet = index, .position = packet.position, .decodedBefore = decoded});
            lastPosition = packet.position;
        }
        layout.outputs.push_back(static_cast<std::uint16_t>(output));
        layout.longestOutput = std::max(layout.longestOutput, output);
        decoded += output;
        regular = dropping.take(packet, output) && regular;
    });
    if (!scanned || !regular || layout.outputs.size() < 2) {
        return std::nullopt;
    }
    layout.droppedAtStart = dropping.droppedAtStart();
    layout.frames = dropping.kept();
    return layout;
}

// The index of the packet whose output holds decoded frame `decoded` (nothing dropped).
std::int64_t packetHolding(const VorbisLayout& layout, std::int64_t decoded,
                           std::int64_t& decodedBefore) {
    const auto after = std::upper_bound(
        layout.checkpoints.begin(), layout.checkpoints.end(), decoded,
        [](std::int64_t frame, const Checkpoint& point) { return frame < point.decodedBefore; });
    const Checkpoint& from = *std::prev(after);
    std::int64_t packet = from.packet;
    decodedBefore = from.decodedBefore;
    while (packet + 1 < std::ssize(layout.outputs) &&
           decodedBefore + layout.outputs[static_cast<std::size_t>(packet)] <= decoded) {
        decodedBefore += layout.outputs[static_cast<std::size_t>(packet)];
        ++packet;
    }
    return packet;
}

// Decodes packet `target` (not the first) after the packet before it into `block`.
[[nodiscard]] bool decodeVorbisPacket(AudioSource& source, const VorbisLayout& layout,
                                      std::int64_t target, std::int64_t decodedBefore,
                                      Block& block) {
    const std::int64_t first = target - 1;
    const auto start = std::prev(std::upper_bound(
        layout.checkpoints.begin(), layout.checkpoints.end(), first,
        [](std::int64_t packet, const Checkpoint& point) { return packet < point.packet; }));
    bool found = false;
    const ReadEnd end =
        source.decodeFromByte(start->position, first - start->packet, 2,
                              [&](std::int64_t packet, std::span<const float> values) {
                                  if (packet == 1) {
                                      block.first = decodedBefore - layout.droppedAtStart;
                                      block.values.assign(values.begin(), values.end());
                                      found = true;
                                  }
                                  return true;
                              });
    return end == ReadEnd::sinkStopped && found &&
           std::ssize(block.values) ==
               std::int64_t{layout.outputs[static_cast<std::size_t>(target)]} * source.channels();
}

// Reads the block holding track frame `frame`.
[[nodiscard]] bool readVorbisFrame(AudioSource& source, const VorbisLayout& layout,
                                   std::int64_t frame, Block& block) {
    std::int64_t decodedBefore = 0;
    const std::int64_t packet = packetHolding(layout, frame + layout.droppedAtStart, decodedBefore);
    return packet > 0 && decodeVorbisPacket(source, layout, packet, decodedBefore, block);
}

// Decodes packets [first, end) after the packet before the first, handing each with its track
// frame.
[[nodiscard]] bool decodeVorbisSegment(AudioSource& source, const VorbisLayout& layout,
                                       std::int64_t first, std::int64_t end,
                                       const PlacedSamplesSink& sink) {
    const std::int64_t start = std::max<std::int64_t>(0, first - 1);
    const auto from = std::prev(std::upper_bound(
        layout.checkpoints.begin(), layout.checkpoints.end(), start,
        [](std::int64_t packet, const Checkpoint& point) { return packet < point.packet; }));
    // The packet whose values come next, and the frames decoded before it.
    std::int64_t next = from->packet;
    std::int64_t decodedBefore = from->decodedBefore;
    const auto output = [&layout](std::int64_t packet) {
        return std::int64_t{layout.outputs[static_cast<std::size_t>(packet)]};
    };
    std::int64_t expected = 0;
    for (std::int64_t packet = std::max<std::int64_t>(first, 1); packet < end; ++packet) {
        expected += output(packet) > 0 ? 1 : 0;
    }
    std::int64_t delivered = 0;
    bool whole = true;
    const ReadEnd ended = source.decodeSamplesFromByte(
        from->position, start - from->packet, end - start,
        [&](std::int64_t packet, const SampleBlock& block) {
            const std::int64_t index = start + packet;
            for (; next < index; ++next) {
                decodedBefore += output(next);
            }
            if (index < first) {
                return true;
            }
            whole = whole && block.frames == output(index) && block.channels == source.channels();
            ++delivered;
            return whole && sink(decodedBefore - layout.droppedAtStart, block);
        });
    return ended == ReadEnd::sinkStopped && whole && delivered == expected;
}

}  // namespace

std::optional<SegmentedTrack> vorbisSegments(AudioSource& source) {
    auto scanned = scanVorbis(source);
    if (!scanned) {
        return std::nullopt;
    }
    const auto layout = std::make_shared<VorbisLayout>(std::move(*scanned));
    return SegmentedTrack{.frames = layout->frames,
                          .packets = std::ssize(layout->outputs),
                          .decode = [layout](AudioSource& own, std::int64_t first, std::int64_t end,
                                             const PlacedSamplesSink& sink) {
                              return decodeVorbisSegment(own, *layout, first, end, sink);
                          }};
}

std::optional<PointPlan> vorbisPlan(AudioSource& source) {
    auto scanned = scanVorbis(source);
    if (!scanned) {
        return std::nullopt;
    }
    // The last packet too, so that a length learnt wrongly shows as a block of another size.
    const std::int64_t last = std::ssize(scanned->outputs) - 1;
    const std::int64_t decodedBeforeLast = scanned->checkpoints.back().decodedBefore;
    std::int64_t before = decodedBeforeLast;
    for (std::int64_t packet = scanned->checkpoints.back().packet; packet < last; ++packet) {
        before += scanned->outputs[static_cast<std::size_t>(packet)];
    }
    Block block;
    if (!decodeVorbisPacket(source, *scanned, last, before, block)) {
        return std::nullopt;
    }
    const auto layout = std::make_shared<VorbisLayout>(std::move(*scanned));
    return PointPlan{.frames = layout->frames,
                     .blockFrames = 2 * layout->longestOutput,
                     .read = [&source, layout](std::int64_t frame, Block& held) {
                         return readVorbisFrame(source, *layout, frame, held);
                     }};
}

}  // namespace tenvik
