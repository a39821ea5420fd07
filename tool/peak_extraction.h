#pragma once
// The peak envelope of a media file's first audio track.

#include <cstdint>
#include <filesystem>
#include <ostream>

#include "tool/audio_source.h"
#include "tool/extract_waveform.h"

namespace tenvik {

// Decodes the first audio track of `from` in one streaming pass and reduces it to at most
// `sampleCount` bytes: with N values and step = waveformStep(N, sampleCount), point i is the
// largest pointMagnitude of values [i * step, (i + 1) * step) (the last stretch may be shorter),
// scaled by waveformByte against the largest point. Uncompressed samples in WAV, W64, AIFF, CAF
// or AU are read from the file without decoding. A second pass is made only when the real count's
// step was not followed or its points were too many to keep as floats. Fails as extractWaveform
// does, with the same lines on `messages`. `threads` is what a whole decode's decoder may use.
// sampleCount must be positive.
[[nodiscard]] Extraction extractPeaks(const std::filesystem::path& from, std::int64_t sampleCount,
                                      std::ostream& messages,
                                      DecoderThreads threads = DecoderThreads::asManyAsUseful);

}  // namespace tenvik
