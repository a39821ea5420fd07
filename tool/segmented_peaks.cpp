/*
 * Splits a track's packets into contiguous parts, decodes them at the same time and folds the
 * results into one byte per stretch of values. The calling thread decodes part 0 with the source
 * it was given, while helper threads open the same path again for the other parts. Each part
 * writes only its own slot in the two shared vectors, which are read once the helpers have been
 * joined. A track that does not fit, or a part that fails, gives an empty result rather than a
 * partial waveform.
 */
#include "tool/segmented_peaks.h"

#include <algorithm>
#include <thread>
#include <variant>

#include "tool/internal/flac_plan.h"
#include "tool/internal/mp3_plan.h"
#include "tool/internal/vorbis_plan.h"
#include "tool/peak_magnitudes.h"
#include "tool/streaming_reduction.h"
#include "tool/waveform_reduction.h"

namespace tenvik {
namespace {

// The largest magnitude of each stretch of `step` values that one part's values reach, for the
// stretches among the first sampleCount, and of all its values.
class StretchMaxima {
  public:
    StretchMaxima(std::int64_t step, std::int64_t sampleCount, std::int64_t valueCount)
        : step_(step), sampleCount_(sampleCount), valueCount_(valueCount) {}

    // Takes the values of `block`, the first of them value `position` of the track; those
    // outside the track are dropped, as the decoder drops them.
    void add(std::int64_t position, const SampleBlock& block) {
        // A block may start before the track: at position -10 its first ten values are skipped,
        // and the offsets passed on below stay relative to the block. A block wholly outside the
        // track leaves begin at or past end, so the loop does not run.
        const std::int64_t begin = std::max<std::int64_t>(position, 0);
        const std::int64_t end = std::min(position + block.frames * block.channels, valueCount_);
        for (std::int64_t at = begin; at < end;) {
            const std::int64_t stretch = at / step_;
            // With a step of 100, a block of 200 values at position 250 is cut into [250, 300),
            // [300, 400) and [400, 450), for stretches 2, 3 and 4.
            const std::int64_t stretchEnd = std::min(end, (stretch + 1) * step_);
            const float largest = maxMagnitude(block, at - position, stretchEnd - position);
            peak_ = std::max(peak_, largest);
            // The peak is raised before this test, so values past the last kept stretch still
            // count in the scaling.
            if (stretch < sampleCount_) {
                if (maxima_.empty()) {
                    firstStretch_ = stretch;
                }
                // Blocks have to come in ascending order: the same stretch leaves the size alone
                // and a later one appends zeros, so back() is the slot of this stretch. Going back
                // to an earlier stretch would cut off maxima already taken.
                maxima_.resize(static_cast<std::size_t>(stretch - firstStretch_ + 1), 0.0f);
                float& kept = maxima_.back();
                kept = std::max(kept, largest);
            }
            at = stretchEnd;
        }
    }

    // Raises each of `points` to this part's maximum of its stretch.
    void mergeInto(std::vector<float>& points) const {
        // A part boundary can fall inside a stretch, so two parts may hold a maximum for the same
        // point; taking the larger makes the merge order irrelevant.
        for (std::size_t i = 0; i < maxima_.size(); ++i) {
            float& point = points[static_cast<std::size_t>(firstStretch_) + i];
            point = std::max(point, maxima_[i]);
        }
    }
    float peak() const { return peak_; }

  private:
    std::int64_t step_;
    std::int64_t sampleCount_;
    std::int64_t valueCount_;
    // Means something only once maxima_ has an element; maxima_[i] belongs to stretch
    // firstStretch_ + i.
    std::int64_t firstStretch_ = 0;
    std::vector<float> maxima_;
    float peak_ = 0.0f;
};

}  // namespace

std::optional<CountedWaveform> segmentedPeaks(AudioSource& source, std::int64_t sampleCount,
                                              const SegmentSplit& split) {
    auto track = flacSegments(source);
    if (!track) {
        track = mp3Segments(source);
    }
    if (!track) {
        track = vorbisSegments(source);
    }
    const auto parts = static_cast<std::int64_t>(split.mostParts);
    // The test for a track comes first because the later ones read it. A mostParts of 0, which
    // hardware_concurrency() may give, ends here too.
    if (!track || track->frames <= 0 || parts < 2 || track->packets < 2 * split.fewestPackets) {
        return std::nullopt;
    }
    const std::int64_t channels = source.channels();
    const std::int64_t valueCount = track->frames * channels;
    const std::int64_t step = waveformStep(valueCount, sampleCount);
    const std::int64_t points = std::min(sampleCount, pointCount(valueCount, step));
    // At least 2 after the test above. With 1000 packets, 256 as the fewest and 8 parts allowed,
    // this gives 3 parts: [0, 333), [333, 666) and [666, 1000).
    const std::int64_t count = std::min(parts, track->packets / split.fewestPackets);
    if (points > candidatePointBudget) {
        return std::nullopt;
    }
    std::vector<StretchMaxima> maxima(static_cast<std::size_t>(count),
                                      StretchMaxima(step, sampleCount, valueCount));
    // Chars rather than bools, because threads write neighbouring elements at once and
    // std::vector<bool> would pack them into shared bytes.
    std::vector<char> decoded(static_cast<std::size_t>(count), 0);
    const auto decodePart = [&](AudioSource& own, std::int64_t part) {
        StretchMaxima& mine = maxima[static_cast<std::size_t>(part)];
        decoded[static_cast<std::size_t>(part)] =
            track->decode(own, track->packets * part / count, track->packets * (part + 1) / count,
                          [&mine, channels](std::int64_t frame, const SampleBlock& block) {
                              mine.add(frame * channels, block);
                              return true;
                          });
    };
    {
        // The jthreads join when this scope closes, so everything they capture by reference
        // outlives them and their results are complete before the check below.
        std::vector<std::jthread> helpers;
        for (std::int64_t part = 1; part < count; ++part) {
            helpers.emplace_back([&, part] {
                // A failed open leaves this part's flag at 0, which rejects the whole result
                // afterwards.
                auto opened = AudioSource::open(source.path(), Decoding::packetByPacket);
                if (auto* own = std::get_if<AudioSource>(&opened)) {
                    decodePart(*own, part);
                }
            });
        }
        decodePart(source, 0);
    }
    if (std::find(decoded.begin(), decoded.end(), 0) != decoded.end()) {
        return std::nullopt;
    }
    std::vector<float> merged(static_cast<std::size_t>(points), 0.0f);
    float peak = 0.0f;
    for (const StretchMaxima& part : maxima) {
        part.mergeInto(merged);
        peak = std::max(peak, part.peak());
    }
    std::vector<std::uint8_t> bytes;
    bytes.reserve(merged.size());
    // Bytes can be made only now, since scaling needs the peak of all parts.
    for (const float point : merged) {
        bytes.push_back(waveformByte(point, peak));
    }
    return CountedWaveform{std::move(bytes), valueCount};
}

}  // namespace tenvik
