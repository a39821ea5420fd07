#pragma once
// The first audio stream of a media file, decoded with FFmpeg to interleaved 32-bit floats.

#include <filesystem>
#include <optional>
#include <string>
#include <variant>

#include "tool/ffmpeg_handles.h"
#include "tool/float_converter.h"
#include "tool/streaming_reduction.h"

namespace tenvik {

// Why a file gives no decodable audio stream.
struct SourceFailure {
    enum class Reason {
        noAudioTrack,        // missing, a folder, not a media file, or no audio stream
        decoderUnavailable,  // no decoder for the stream, or it cannot be opened
    };
    Reason reason = Reason::noAudioTrack;
    // FFmpeg's description of the error (decoderUnavailable only).
    std::string description;
};

// The first audio stream of a file, ready to decode; streams of other kinds and later audio
// streams are skipped unread. Values come at the stream's own rate and channel count.
class AudioSource {
  public:
    // Opens the file at `path` (relative to the current folder unless absolute).
    static std::variant<AudioSource, SourceFailure> open(const std::filesystem::path& path);

    // The number of values the container's stated duration implies, with a tolerance for encoder
    // delay and padding; absent when the container states no duration.
    std::optional<ValueCountEstimate> expectedValueCount() const;

    // Decodes the stream to its end, draining decoder and converter, and hands every block of
    // values to `sink` in order. False when reading fails before the end: a demuxing error other
    // than the end of the file, a decoding error (such as damaged or cut-off data) or a failing
    // conversion.
    bool decode(const ValueSink& sink);

  private:
    AudioSource(FormatContextHandle format, CodecContextHandle codec, int streamIndex);

    // Sends one packet (null to flush) and converts every frame it yields; false on an error.
    bool decodePacket(const AVPacket* packet, AVFrame& frame, const ValueSink& sink);

    FormatContextHandle format_;
    CodecContextHandle codec_;
    int streamIndex_;
    FloatConverter converter_;
};

}  // namespace tenvik
