#pragma once
// The first audio stream of a media file, decoded with FFmpeg to interleaved 32-bit floats.

#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <variant>

#include "tool/ffmpeg_handles.h"
#include "tool/float_converter.h"
#include "tool/peak_magnitudes.h"
#include "tool/streaming_reduction.h"

namespace tenvik {

// Why a file gives no decodable audio stream.
struct SourceFailure {
    enum class Reason {
        noAudioTrack,        // missing, a folder, not a media file, or no audio stream
        decoderUnavailable,  // no decoder for the stream, or it cannot be opened
    };
    Reason reason = Reason::noAudioTrack;
    // What went wrong, for a person: the system's text for a file that cannot be opened ("No such
    // file or directory", "Is a directory"), "a FIFO, not a regular file", "empty file", FFmpeg's
    // description of its error ("Invalid data found when processing input", "Decoder not found"),
    // or "no audio stream".
    std::string description;
};

// How a whole decode ended: read to its end, or why not.
struct DecodeEnd {
    // FFmpeg's description of the error that stopped it ("Invalid data found when processing
    // input"), or what else failed; empty when every packet up to the end was decoded.
    std::string failure;
    // Whether every packet up to the end was decoded, decoder and converter drained.
    explicit operator bool() const { return failure.empty(); }
};

// Where each value of a track can be reached by seeking (see AudioSource::seekableLayout).
struct SeekableLayout {
    int channels = 0;
    // The frames (values per channel) the container states; the truth may differ.
    std::int64_t statedFrames = 0;
};

// Receives a block of decoded values, channels interleaved, with the index of its first frame in
// the track; returns whether to go on reading.
using FrameBlockSink = std::function<bool(std::int64_t firstFrame, std::span<const float>)>;

// How reading from a position ended.
enum class ReadEnd {
    trackEnded,    // every packet up to the end was decoded, decoder and converter drained
    sinkStopped,   // the sink asked to stop
    failed,        // a demuxing, decoding or conversion error, as decode() would report it
    positionLost,  // the seek failed or a block's frame index is unknown
};

// What the demuxer says of one packet of the stream, read without decoding it.
struct PacketFacts {
    std::int64_t position = -1;               // its byte offset in the file; -1 when unknown
    std::span<const std::uint8_t> data = {};  // its bytes, valid while the sink runs
    std::int64_t samples = 0;                 // its duration in samples per channel; 0 when unknown
    // What the decoder is told to drop (FFmpeg's skip-samples side data), when the packet says:
    // samples from the start of the track on, and from the end of this packet's output.
    std::optional<std::int64_t> skipSamples = std::nullopt;
    std::int64_t discardPadding = 0;
};

// Receives the values one packet decoded to, with the packet's index in the run decoded;
// returns whether to go on.
using PacketValuesSink = std::function<bool(std::int64_t packet, std::span<const float>)>;

// Receives a frame's decoded values as the decoder gave them.
using SampleBlockSink = std::function<void(const SampleBlock&)>;

// Receives the values one packet decoded to as the decoder gave them, with the packet's index in
// the run decoded; returns whether to go on.
using PacketSamplesSink = std::function<bool(std::int64_t packet, const SampleBlock&)>;

// How the decoder will be fed.
enum class Decoding {
    sequential,      // the whole stream in order: as many threads as the decoder can use
    packetByPacket,  // packets on their own, each one's values out before the next goes in
};

// How many threads the decoder of a sequential decode may use.
enum class DecoderThreads {
    asManyAsUseful,  // as many as the decoder can use, as FFmpeg's tool does: one file at a time
    one,             // one: other files are decoded at the same time, on the other processors
};

// The first audio stream of a file, ready to decode; streams of other kinds and later audio
// streams are skipped unread. Values come at the stream's own rate and channel count.
class AudioSource {
  public:
    // Opens the file at `path` (relative to the current folder unless absolute). `threads`
    // counts for Decoding::sequential alone: a packet-by-packet decoder always has one thread.
    static std::variant<AudioSource, SourceFailure> open(
        const std::filesystem::path& path, Decoding decoding = Decoding::sequential,
        DecoderThreads threads = DecoderThreads::asManyAsUseful);

    // The stream's channel count and sample rate.
    int channels() const;
    int sampleRate() const;
    // The file's absolute path.
    const std::filesystem::path& path() const { return path_; }
    // The name of FFmpeg's demuxer and decoder for the stream ("flac", "wav", "mp3", ...).
    std::string containerName() const;
    std::string codecName() const;
    // The codec's setup bytes the container carries (FFmpeg's extradata; for Vorbis its three
    // header packets); empty when there are none.
    std::span<const std::uint8_t> codecHeaders() const;

    // Whether the file claims values for the track, so that decoding none is a fault: it states
    // a positive length, or the stream lacks a sample rate or channel count of its own (its
    // header was not where it should be). An empty WAV file claims none.
    bool claimsValues() const;

    // The number of values the container's stated duration implies, with a tolerance for encoder
    // delay and padding; absent when the container states no duration.
    std::optional<ValueCountEstimate> expectedValueCount() const;

    // Decodes the stream to its end, draining decoder and converter, and hands every block of
    // values to `sink` in order. Fails, saying why, when reading stops before the end: a
    // demuxing error other than the end of the file, a decoding error (such as damaged or cut-off
    // data) or a failing conversion.
    [[nodiscard]] DecodeEnd decode(const ValueSink& sink);

    // Like decode, with each frame's values handed to `sink` as the decoder gives them when they
    // are 16-bit, 32-bit or float samples, packed or planar (no conversion), and as interleaved
    // floats otherwise. Absent, after some blocks, when a frame's sample format, rate or channel
    // count differs from the first frame's: decode then gives what a whole decode gives.
    [[nodiscard]] std::optional<DecodeEnd> decodeSamples(const SampleBlockSink& sink);

    // The byte offset of the packet holding frame `frame`, as the demuxer reads it; absent when
    // the seek or the read fails. Only for a stream with a seekableLayout.
    [[nodiscard]] std::optional<std::int64_t> packetPosition(std::int64_t frame);

    // Present when every packet decodes on its own to values at exact positions: uncompressed
    // samples in a container (WAV, W64, AIFF, CAF, AU) that seeks by byte arithmetic and counts
    // time in frames.
    std::optional<SeekableLayout> seekableLayout() const;

    // Decodes `packet`, the bytes of one whole packet of the stream taken from the file, and
    // hands its values to `sink`; false when decoding or conversion fails. For a source opened
    // with Decoding::packetByPacket whose packets decode on their own (such as FLAC frames).
    [[nodiscard]] bool decodeAlone(std::span<const std::uint8_t> packet, const ValueSink& sink);
    // Like decodeAlone, with the values as the decoder gives them (see decodeSamples); false
    // also when they are not 16-bit, 32-bit or float samples at the stream's rate and channels.
    [[nodiscard]] bool decodeSamplesAlone(std::span<const std::uint8_t> packet,
                                          const SampleBlockSink& sink);

    // Reads every packet of the stream from the start to the end without decoding, handing
    // what each says to `sink`. False when reading fails before the end.
    [[nodiscard]] bool scanPackets(const std::function<void(const PacketFacts&)>& sink);

    // Passes over `skip` packets from the one at byte `position` (where scanPackets saw one
    // begin), then decodes `count` packets as a decoder started afresh there, each packet's
    // output whole (nothing dropped), and hands each packet's values to `sink`. Decoding errors of
    // all but the last packet are passed over: a decoder started mid-stream lacks what earlier
    // packets held. Each packet must decode to at most one frame, the last to exactly one
    // (positionLost otherwise); a decoder may hold back the first packet's output. For a
    // source opened with Decoding::packetByPacket whose demuxer seeks to byte positions (such as
    // MP3).
    [[nodiscard]] ReadEnd decodeFromByte(std::int64_t position, std::int64_t skip,
                                         std::int64_t count, const PacketValuesSink& sink);
    // Like decodeFromByte, with the values as the decoder gives them (see decodeSamples); failed
    // also when they are not 16-bit, 32-bit or float samples at the stream's rate and channels.
    [[nodiscard]] ReadEnd decodeSamplesFromByte(std::int64_t position, std::int64_t skip,
                                                std::int64_t count, const PacketSamplesSink& sink);

    // Seeks to the packet holding frame `frame` (or the nearest before it) and decodes from
    // there, handing each block with its first frame's index to `sink`. Only for a stream with a
    // seekableLayout; may be called again to read from elsewhere.
    [[nodiscard]] ReadEnd readFrom(std::int64_t frame, const FrameBlockSink& sink);

  private:
    // What decodeSamples compares from frame to frame.
    struct FrameFormat {
        int sampleFormat = -1;
        int sampleRate = 0;
        int channels = 0;
        bool operator==(const FrameFormat&) const = default;
    };

    AudioSource(std::filesystem::path path, FormatContextHandle format, CodecContextHandle codec,
                int streamIndex);

    // Seeks to `target` (FFmpeg's seek flags say in what unit) and empties the decoder, as if
    // decoding started there; false when the seek fails.
    [[nodiscard]] bool restartAt(std::int64_t target, int seekFlags);
    // Takes one decoded frame; false when that fails.
    using FrameTaker = std::function<bool(const AVFrame& frame)>;
    // Takes one frame of packet `packet` of a run; `goOn` is cleared when the run is to stop.
    using RunFrameTaker =
        std::function<bool(std::int64_t packet, const AVFrame& frame, bool& goOn)>;

    // Sends one packet (null to flush) and hands every frame it yields to `take`; fails on an
    // error, or when `take` fails.
    DecodeEnd decodeFrames(const AVPacket* packet, AVFrame& frame, const FrameTaker& take);
    // decodeAlone and decodeSamplesAlone, each frame handed to `take`.
    bool decodeAloneWith(std::span<const std::uint8_t> bytes, const FrameTaker& take);
    // decodeFromByte and decodeSamplesFromByte, each frame handed to `take`.
    ReadEnd decodeRunFromByte(std::int64_t position, std::int64_t skip, std::int64_t count,
                              const RunFrameTaker& take);
    // The frame's values as decodeSamplesAlone hands them; absent when it cannot.
    std::optional<SampleBlock> streamSamples(const AVFrame& frame) const;
    // Sends one packet (null to flush) and converts every frame it yields; fails on an error.
    DecodeEnd decodePacket(const AVPacket* packet, AVFrame& frame, const ValueSink& sink);
    // Reads every packet of the stream to the end, handing each to `send`, then null to flush;
    // stops at the first failure.
    DecodeEnd readPackets(const std::function<DecodeEnd(const AVPacket*)>& send);
    // Like decodePacket, handing each frame on as decodeSamples does; `first` is the first
    // frame's format once one was seen, and `changed` is set when a frame differs from it.
    DecodeEnd decodeSamplePacket(const AVPacket* packet, AVFrame& frame,
                                 const SampleBlockSink& sink, std::optional<FrameFormat>& first,
                                 bool& changed);
    // Like decodePacket, with each frame's values handed on with its first frame's index;
    // absent while reading should go on.
    std::optional<ReadEnd> decodePositioned(const AVPacket* packet, AVFrame& frame,
                                            const FrameBlockSink& sink);

    std::filesystem::path path_;
    FormatContextHandle format_;
    CodecContextHandle codec_;
    int streamIndex_;
    FloatConverter converter_;
};

}  // namespace tenvik
