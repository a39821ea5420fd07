#include "tool/internal/flac_plan.h"

#include <algorithm>
#include <fstream>
#include <memory>
#include <span>

#include "tool/flac_frames.h"

namespace tenvik {
namespace {

// Checks the frames of the file and keeps those holding points: first for the length STREAMINFO
// states, then, when the frames hold another, for theirs.
std::optional<FlacScan> scanForPoints(const std::filesystem::path& path, const FlacStreamInfo& info,
                                      const PointGrid& grid) {
    std::int64_t frames = info.statedSamples;
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (frames > 0 && grid.dense(frames, info.maxBlockSize)) {
            return std::nullopt;
        }
        auto scan = scanFlacFrames(path, [&grid, frames](std::int64_t first, std::int64_t count) {
            return frames > 0 && grid.holdsPoint(frames, first, count);
        });
        if (!scan || scan->totalSamples == frames) {
            return scan;
        }
        frames = scan->totalSamples;
    }
    return std::nullopt;
}

}  // namespace

std::optional<PointPlan> flacPlan(AudioSource& source, const PointGrid& grid) {
    if (source.containerName() != "flac" || source.codecName() != "flac") {
        return std::nullopt;
    }
    const auto info = readFlacStreamInfo(source.path());
    if (!info || info->channels != source.channels()) {
        return std::nullopt;
    }
    auto scan = scanForPoints(source.path(), *info, grid);
    if (!scan) {
        return std::nullopt;
    }
    const auto shared = std::make_shared<FlacScan>(std::move(*scan));
    int longest = 0;
    for (const FlacFrame& frame : shared->wanted) {
        longest = std::max(longest, frame.blockSize);
    }
    auto read = [&source, shared,
                 file = std::make_shared<std::ifstream>(source.path(), std::ios::binary),
                 bytes = std::vector<std::uint8_t>()](std::int64_t frame, Block& block) mutable {
        const auto& frames = shared->wanted;
        const auto after = std::upper_bound(
            frames.begin(), frames.end(), frame,
            [](std::int64_t sample, const FlacFrame& f) { return sample < f.firstSample; });
        if (after == frames.begin() ||
            frame >= std::prev(after)->firstSample + std::prev(after)->blockSize) {
            return false;
        }
        const FlacFrame& holding = *std::prev(after);
        bytes.resize(static_cast<std::size_t>(holding.end - holding.offset));
        file->seekg(holding.offset);
        if (!file->read(reinterpret_cast<char*>(bytes.data()), std::ssize(bytes))) {
            return false;
        }
        block.first = holding.firstSample;
        block.values.clear();
        const bool decoded = source.decodeAlone(bytes, [&block](std::span<const float> values) {
            block.values.insert(block.values.end(), values.begin(), values.end());
        });
        return decoded &&
               std::ssize(block.values) == std::int64_t{holding.blockSize} * shared->info.channels;
    };
    return PointPlan{.frames = shared->totalSamples, .blockFrames = longest, .read = read};
}

}  // namespace tenvik
