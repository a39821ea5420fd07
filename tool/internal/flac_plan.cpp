/*
 * Turns a FLAC file into either a point plan or a track decodable in segments, both built on a
 * scan that locates the file's frames. For a point plan the wanted frames are decoded at once and
 * trimmed to their points, so later reads are lookups in memory. For segments the scan is kept and
 * frames are decoded on request, with a source the caller passes in. In both cases a frame's bytes
 * are read straight from the file and given to the decoder alone, and a frame yielding an
 * unexpected number of samples fails the whole operation.
 */
#include "tool/internal/flac_plan.h"

#include <fcntl.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <span>
#include <thread>
#include <variant>

#include "tool/flac_frames.h"
#include "tool/internal/file_reading.h"
#include "tool/internal/unique_descriptor.h"

namespace tenvik {
namespace {

// Checks the frames of the file and keeps those holding points: first for the length STREAMINFO
// states, then, when the frames hold another, for theirs.
std::optional<FlacScan> scanForPoints(const std::filesystem::path& path, const FlacStreamInfo& info,
                                      const PointGrid& grid) {
    // With no stated length (0) the first pass keeps no frame and serves to learn the total; the
    // second pass then picks the frames against it.
    std::int64_t frames = info.statedSamples;
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (frames > 0 && grid.dense(frames, info.maxBlockSize)) {
            return std::nullopt;
        }
        auto scan = scanFlacFrames(path, [&grid, frames](std::int64_t first, std::int64_t count) {
            return frames > 0 && grid.holdsPoint(frames, first, count);
        });
        // The kept frames were chosen for the length `frames`, so they are usable only when the
        // scan arrives at that same length. If the second pass still disagrees, the loop ends and
        // there is no result.
        if (!scan || scan->totalSamples == frames) {
            return scan;
        }
        frames = scan->totalSamples;
    }
    return std::nullopt;
}

// Wanted frames from which decoding is shared among threads, and the most threads.
constexpr std::size_t framesPerDecodingThread = 64;
constexpr unsigned mostDecodingThreads = 4;

// Decodes wanted frames first, first + stride, ... of `scan` with `source`, keeping in each
// frame's block only the frames from its first point to its last.
[[nodiscard]] bool decodeWanted(AudioSource& source, const FlacScan& scan, const PointGrid& grid,
                                std::size_t first, std::size_t stride, std::vector<Block>& blocks) {
    std::ifstream file(source.path(), std::ios::binary);
    std::vector<std::uint8_t> bytes;
    std::vector<float> values;
    const std::int64_t channels = scan.info.channels;
    for (std::size_t i = first; i < scan.wanted.size(); i += stride) {
        const FlacFrame& frame = scan.wanted[i];
        bytes.resize(static_cast<std::size_t>(frame.end - frame.offset));
        file.seekg(frame.offset);
        // A file that could not be opened is caught here as well, since reading from a failed
        // stream fails.
        if (!file.read(reinterpret_cast<char*>(bytes.data()), std::ssize(bytes))) {
            return false;
        }
        values.clear();
        const bool decoded = source.decodeAlone(bytes, [&values](std::span<const float> block) {
            values.insert(values.end(), block.begin(), block.end());
        });
        const auto points = grid.pointFrames(scan.totalSamples, frame.firstSample, frame.blockSize);
        // The count must match exactly because the trimming below computes iterator positions from
        // it; too few values would put them past the end.
        if (!decoded || std::ssize(values) != std::int64_t{frame.blockSize} * channels || !points) {
            return false;
        }
        blocks[i].first = points->first;
        // For a stereo frame starting at sample 4096 with points from 5000 to 6000, this copies
        // values 1808 up to but not including 3810, that is 1001 samples per channel.
        blocks[i].values.assign(
            values.begin() + (points->first - frame.firstSample) * channels,
            values.begin() + (points->second + 1 - frame.firstSample) * channels);
    }
    return true;
}

// The points' blocks of every wanted frame, decoded on several threads when there are many
// (each with a source of its own); absent when one fails to decode.
std::optional<std::vector<Block>> decodeAllWanted(AudioSource& source, const FlacScan& scan,
                                                  const PointGrid& grid) {
    // With 200 wanted frames on 8 cores the cap gives 4, and 200 / 64 lowers that to 3 threads;
    // below 128 frames one thread does it all. hardware_concurrency may return 0 when unknown,
    // which the lower bound raises to 1.
    const auto threads = static_cast<unsigned>(std::clamp<std::size_t>(
        std::min<std::size_t>(std::thread::hardware_concurrency(), mostDecodingThreads), 1,
        std::max<std::size_t>(1, scan.wanted.size() / framesPerDecodingThread)));
    std::vector<Block> blocks(scan.wanted.size());
    // char rather than bool: each thread writes its own element, and the packed bits of
    // std::vector<bool> could not be written concurrently without a race.
    std::vector<char> decoded(threads, 0);
    {
        std::vector<std::jthread> helpers;
        for (unsigned t = 1; t < threads; ++t) {
            helpers.emplace_back([&, t] {
                auto opened = AudioSource::open(source.path(), Decoding::packetByPacket);
                auto* own = std::get_if<AudioSource>(&opened);
                // Thread t takes frames t, t + threads, and so on, so no two threads write the
                // same element of `blocks`, which already has its final size.
                decoded[t] = own && decodeWanted(*own, scan, grid, t, threads, blocks);
            });
        }
        // The calling thread takes share 0 with the source it was given. Leaving this scope joins
        // the helpers, so their results are complete before being checked below.
        decoded[0] = decodeWanted(source, scan, grid, 0, threads, blocks);
    }
    if (std::find(decoded.begin(), decoded.end(), 0) != decoded.end()) {
        return std::nullopt;
    }
    return blocks;
}

// Decodes frames [first, end) of `scan`, each on its own, handing each with its first sample.
[[nodiscard]] bool decodeFlacSegment(AudioSource& source, const FlacScan& scan, std::int64_t first,
                                     std::int64_t end, const PlacedSamplesSink& sink) {
    const UniqueDescriptor file(::open(source.path().c_str(), O_RDONLY | O_CLOEXEC));
    if (!file.valid()) {
        return false;
    }
    std::vector<std::uint8_t> bytes;
    for (std::int64_t index = first; index < end; ++index) {
        const FlacFrame& frame = scan.wanted[static_cast<std::size_t>(index)];
        bytes.resize(static_cast<std::size_t>(frame.end - frame.offset));
        // readAt returns a reason on failure, so a value here means the bytes were not read.
        if (readAt(file.get(), frame.offset, bytes)) {
            return false;
        }
        std::int64_t taken = 0;
        bool goOn = true;
        const bool decoded = source.decodeSamplesAlone(bytes, [&](const SampleBlock& block) {
            // The callback cannot stop the decoder, so after a refusal the remaining blocks are
            // still counted but no longer reach the sink.
            goOn = goOn && block.channels == scan.info.channels &&
                   sink(frame.firstSample + taken, block);
            taken += block.frames;
        });
        if (!decoded || !goOn || taken != frame.blockSize) {
            return false;
        }
    }
    return true;
}

}  // namespace

std::optional<SegmentedTrack> flacSegments(AudioSource& source) {
    if (source.containerName() != "flac" || source.codecName() != "flac") {
        return std::nullopt;
    }
    const auto info = readFlacStreamInfo(source.path());
    if (!info || info->channels != source.channels()) {
        return std::nullopt;
    }
    auto scan = scanFlacFrames(source.path(), [](std::int64_t, std::int64_t) { return true; });
    if (!scan) {
        return std::nullopt;
    }
    // The closure shares ownership of the scan, which therefore outlives this call; copies of the
    // closure use the same frame table.
    const auto frames = std::make_shared<FlacScan>(std::move(*scan));
    return SegmentedTrack{.frames = frames->totalSamples,
                          .packets = std::ssize(frames->wanted),
                          .decode = [frames](AudioSource& own, std::int64_t first, std::int64_t end,
                                             const PlacedSamplesSink& sink) {
                              return decodeFlacSegment(own, *frames, first, end, sink);
                          }};
}

std::optional<PointPlan> flacPlan(AudioSource& source, const PointGrid& grid) {
    if (source.containerName() != "flac" || source.codecName() != "flac") {
        return std::nullopt;
    }
    const auto info = readFlacStreamInfo(source.path());
    // Positions in samples become positions in values by multiplying by the channel count, so
    // header and decoder have to agree on it.
    if (!info || info->channels != source.channels()) {
        return std::nullopt;
    }
    auto scan = scanForPoints(source.path(), *info, grid);
    if (!scan) {
        return std::nullopt;
    }
    auto blocks = decodeAllWanted(source, *scan, grid);
    if (!blocks) {
        return std::nullopt;
    }
    int longest = 0;
    for (const FlacFrame& frame : scan->wanted) {
        longest = std::max(longest, frame.blockSize);
    }
    const auto held = std::make_shared<std::vector<Block>>(std::move(*blocks));
    auto read = [held, grid](std::int64_t frame, Block& block) {
        // The last block starting at or before `frame` is the one before the first that starts
        // after it. The search needs the blocks in ascending order of `first`; they stand in the
        // order of the scan's wanted frames.
        const auto after =
            std::upper_bound(held->begin(), held->end(), frame,
                             [](std::int64_t sample, const Block& b) { return sample < b.first; });
        if (after == held->begin()) {
            return false;
        }
        const Block& holding = *std::prev(after);
        const auto channels = static_cast<std::int64_t>(grid.channels);
        // Trimming leaves gaps between blocks: one starting at 5000 with 1001 samples per channel
        // answers for 6000, but 6001 is refused.
        if (frame >= holding.first + std::ssize(holding.values) / channels) {
            return false;
        }
        block = holding;
        return true;
    };
    // The block size reported is that of the longest wanted frame before trimming, so it is an
    // upper limit for the blocks handed out.
    return PointPlan{.frames = scan->totalSamples, .blockFrames = longest, .read = read};
}

}  // namespace tenvik
