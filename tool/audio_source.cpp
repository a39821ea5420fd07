/*
 * Opens an audio file with FFmpeg and decodes its first audio stream, from start to end, from a
 * chosen position, or one packet at a time. Values go to the caller's sinks either as floats made
 * by converter_ or as blocks that point straight into the decoded frames. The reading methods
 * share one demuxer position, one decoder state and one converter, so two reads on the same source
 * cannot be interleaved. Reads from a position begin with restartAt, which seeks and flushes the
 * decoder; decode and decodeSamples go on from where the demuxer stands and finish by draining
 * decoder and converter.
 */
#include "tool/audio_source.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <iterator>
#include <limits>
#include <string_view>
#include <system_error>
#include <utility>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/error.h>
#include <libavutil/intreadwrite.h>
}

namespace tenvik {
namespace {

// Tolerance of a stated duration, in samples per channel: encoder delay and padding stay well
// under this many samples, and estimates from the bit rate within a thousandth of the length.
constexpr std::int64_t paddingTolerance = 8192;
constexpr std::int64_t lengthToleranceDivisor = 1000;

// Why a decode stopped when libswresample could not convert the decoded values.
constexpr const char* conversionFailed = "the decoded values could not be converted to floats";

// FFmpeg's description of `error`, one of its AVERROR codes.
std::string errorText(int error) {
    char description[AV_ERROR_MAX_STRING_SIZE] = {};
    // The result needs no check: for a code it does not know, av_strerror still writes a generic
    // message with the number.
    av_strerror(error, description, sizeof description);
    return description;
}

SourceFailure noAudioTrack(std::string description) {
    return {SourceFailure::Reason::noAudioTrack, std::move(description)};
}

SourceFailure decoderUnavailable(int error) {
    return {SourceFailure::Reason::decoderUnavailable, errorText(error)};
}

// Why a file of type `type` is not opened; absent for a regular file or a block device.
std::optional<std::string> refusedType(std::filesystem::file_type type) {
    using Type = std::filesystem::file_type;
    // A missing file and a directory borrow the system's own error texts; the other refusals have
    // no matching error code and are worded here.
    switch (type) {
        case Type::regular:
        case Type::block:
            return std::nullopt;
        case Type::not_found:
            return std::generic_category().message(ENOENT);
        case Type::directory:
            return std::generic_category().message(EISDIR);
        case Type::fifo:
            return "a FIFO, not a regular file";
        case Type::socket:
            return "a socket, not a regular file";
        case Type::character:
            return "a character device, not a regular file";
        default:
            return "not a regular file";
    }
}

// Opens the container at `absolute` with the file protocol only, and reads its streams'
// parameters. Only a regular file or a block device is opened: opening a FIFO would wait for a
// writer forever, and a character device or socket holds no track.
std::variant<FormatContextHandle, SourceFailure> openContainer(
    const std::filesystem::path& absolute) {
    std::error_code error;
    // status follows symbolic links, so a link is judged by the type of its target.
    const std::filesystem::file_status status = std::filesystem::status(absolute, error);
    if (error) {
        return noAudioTrack(error.message());
    }
    if (auto refused = refusedType(status.type())) {
        return noAudioTrack(std::move(*refused));
    }
    // The size is asked of regular files only, since file_size has no defined answer for a block
    // device. If it cannot be read, opening goes on without this check.
    if (status.type() == std::filesystem::file_type::regular &&
        std::filesystem::file_size(absolute, error) == 0 && !error) {
        return noAudioTrack("empty file");
    }
    // The prefix names the protocol outright, so no part of the path can be taken for one.
    const std::string url = "file:" + absolute.string();
    AVDictionary* options = nullptr;
    // The whitelist also covers what the container itself refers to: a playlist naming a network
    // address cannot make FFmpeg open it.
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    AVFormatContext* context = nullptr;
    const int opened = avformat_open_input(&context, url.c_str(), nullptr, &options);
    // avformat_open_input leaves the options it did not use in the dictionary, so it is freed
    // whether or not the opening succeeded.
    av_dict_free(&options);
    if (opened < 0) {
        return noAudioTrack(errorText(opened));
    }
    // The handle takes over only now, because a failed avformat_open_input has already freed the
    // context. From here an early return closes the file.
    FormatContextHandle format(context);
    if (const int found = avformat_find_stream_info(format.get(), nullptr); found < 0) {
        return noAudioTrack(errorText(found));
    }
    return format;
}

// Index of the first audio stream; the demuxer is told to drop every other stream's packets.
std::optional<int> selectFirstAudioStream(AVFormatContext& format) {
    // With the streams video, audio, audio the result is 1, and streams 0 and 2 are discarded.
    // Readers still compare each packet's stream index rather than rely on the discard flag.
    std::optional<int> audio;
    for (unsigned i = 0; i < format.nb_streams; ++i) {
        AVStream& stream = *format.streams[i];
        if (!audio && stream.codecpar->codec_type == AVMEDIA_TYPE_AUDIO) {
            audio = static_cast<int>(i);
        } else {
            stream.discard = AVDISCARD_ALL;
        }
    }
    return audio;
}

// The demuxer's packet index for a source read packet by packet: a few dozen entries.
constexpr unsigned packetIndexBytes = 4096;

// Containers whose seeking is byte arithmetic on fixed-size frames.
constexpr std::string_view byteSeekingContainers[] = {"wav", "w64", "aiff", "caf", "au"};

// Uncompressed sample formats: each value is a fixed number of bytes on its own.
constexpr AVCodecID uncompressedCodecs[] = {
    AV_CODEC_ID_PCM_U8,    AV_CODEC_ID_PCM_S8,    AV_CODEC_ID_PCM_S16LE, AV_CODEC_ID_PCM_S16BE,
    AV_CODEC_ID_PCM_U16LE, AV_CODEC_ID_PCM_U16BE, AV_CODEC_ID_PCM_S24LE, AV_CODEC_ID_PCM_S24BE,
    AV_CODEC_ID_PCM_U24LE, AV_CODEC_ID_PCM_U24BE, AV_CODEC_ID_PCM_S32LE, AV_CODEC_ID_PCM_S32BE,
    AV_CODEC_ID_PCM_U32LE, AV_CODEC_ID_PCM_U32BE, AV_CODEC_ID_PCM_S64LE, AV_CODEC_ID_PCM_S64BE,
    AV_CODEC_ID_PCM_F32LE, AV_CODEC_ID_PCM_F32BE, AV_CODEC_ID_PCM_F64LE, AV_CODEC_ID_PCM_F64BE,
    AV_CODEC_ID_PCM_ALAW,  AV_CODEC_ID_PCM_MULAW};

template <typename T, std::size_t N>
bool isOneOf(const T& value, const T (&list)[N]) {
    return std::find(std::begin(list), std::end(list), value) != std::end(list);
}

}  // namespace

AudioSource::AudioSource(std::filesystem::path path, FormatContextHandle format,
                         CodecContextHandle codec, int streamIndex)
    : path_(std::move(path)),
      format_(std::move(format)),
      codec_(std::move(codec)),
      streamIndex_(streamIndex) {}

// Goes from path to container, stream and decoder, and returns the first failure met. Faults up to
// the choice of the stream are reported as noAudioTrack, those of finding, allocating or opening
// the decoder as decoderUnavailable.
std::variant<AudioSource, SourceFailure> AudioSource::open(const std::filesystem::path& path,
                                                           Decoding decoding,
                                                           DecoderThreads threads) {
    std::error_code error;
    // The absolute form is also what the source keeps in path_, so a later change of the current
    // folder does not make it point elsewhere.
    auto absolute = std::filesystem::absolute(path, error);
    if (error) {
        return noAudioTrack(error.message());
    }
    auto container = openContainer(absolute);
    if (auto* failure = std::get_if<SourceFailure>(&container)) {
        return std::move(*failure);
    }
    FormatContextHandle format = std::move(std::get<FormatContextHandle>(container));
    const auto index = selectFirstAudioStream(*format);
    if (!index) {
        return noAudioTrack("no audio stream");
    }
    const AVStream& stream = *format->streams[*index];
    const AVCodec* decoder = avcodec_find_decoder(stream.codecpar->codec_id);
    if (!decoder) {
        return decoderUnavailable(AVERROR_DECODER_NOT_FOUND);
    }
    CodecContextHandle codec(avcodec_alloc_context3(decoder));
    if (!codec) {
        return decoderUnavailable(AVERROR(ENOMEM));
    }
    int result = avcodec_parameters_to_context(codec.get(), stream.codecpar);
    if (result >= 0) {
        // When the decoder drops samples at the start of a frame, it needs the unit of the packet
        // timestamps to move the frame's timestamp along; readFrom takes its positions from those
        // timestamps.
        codec->pkt_timebase = stream.time_base;
        // As many threads as the decoder can use (0), as FFmpeg's tool does, unless told
        // otherwise; threads that decode packets side by side hold each one's values back until
        // the next ones arrive.
        codec->thread_count =
            decoding == Decoding::sequential && threads == DecoderThreads::asManyAsUseful ? 0 : 1;
        // The stream parameters, time base and thread count have to be in place before this call,
        // which sets the decoder up from them.
        result = avcodec_open2(codec.get(), decoder, nullptr);
    }
    if (result < 0) {
        return decoderUnavailable(result);
    }
    if (decoding == Decoding::packetByPacket) {
        // The demuxer indexes every packet it reads; reading again from earlier positions would
        // insert into that index and move its entries each time. Packets are found by byte
        // position here, so a small index does.
        format->max_index_size = packetIndexBytes;
    }
    return AudioSource(std::move(absolute), std::move(format), std::move(codec), *index);
}

// Works from the stated duration alone and decodes nothing. The result counts values over all
// channels, with the deviation to be tolerated beside it; it is absent when rate, channels or
// duration are unknown.
std::optional<ValueCountEstimate> AudioSource::expectedValueCount() const {
    const AVStream& stream = *format_->streams[streamIndex_];
    const int rate = stream.codecpar->sample_rate;
    const std::int64_t channels = stream.codecpar->ch_layout.nb_channels;
    if (rate <= 0 || channels <= 0) {
        return std::nullopt;
    }
    // A time base of one sample, so that rescaling a duration to it gives samples per channel.
    const AVRational perSample{1, rate};
    std::int64_t samples = 0;
    // The stream's own duration comes first, in the stream's time base. The container's is the
    // fallback; it is in FFmpeg's global time base and may span other streams too.
    if (stream.duration > 0) {
        samples = av_rescale_q(stream.duration, stream.time_base, perSample);
    } else if (format_->duration > 0) {
        samples = av_rescale_q(format_->duration, av_get_time_base_q(), perSample);
    } else {
        return std::nullopt;
    }
    // Dividing the limit instead of multiplying the samples avoids the overflow being tested for.
    // The factor 4 leaves room for the tolerance to be added to the estimate.
    if (samples <= 0 || samples > std::numeric_limits<std::int64_t>::max() / 4 / channels) {
        return std::nullopt;
    }
    // Ten seconds of stereo at 44100 Hz are 441000 samples per channel: the estimate is 882000
    // values and the tolerance (8192 + 441) * 2 = 17266.
    return ValueCountEstimate{samples * channels,
                              (paddingTolerance + samples / lengthToleranceDivisor) * channels};
}

bool AudioSource::claimsValues() const {
    // An unknown rate or channel count does not rule values out, so it counts as a claim, although
    // expectedValueCount gives no estimate in that case.
    if (sampleRate() <= 0 || channels() <= 0) {
        return true;
    }
    const AVStream& stream = *format_->streams[streamIndex_];
    return stream.duration > 0 || format_->duration > 0;
}

namespace {

// The layout of FFmpeg's sample format `format` as a SampleBlock gives it; absent for formats
// other than 16-bit, 32-bit and float samples.
std::optional<std::pair<SampleKind, ChannelLayout>> sampleLayout(int format) {
    switch (format) {
        case AV_SAMPLE_FMT_S16:
            return std::pair(SampleKind::int16, ChannelLayout::interleaved);
        case AV_SAMPLE_FMT_S16P:
            return std::pair(SampleKind::int16, ChannelLayout::planar);
        case AV_SAMPLE_FMT_S32:
            return std::pair(SampleKind::int32, ChannelLayout::interleaved);
        case AV_SAMPLE_FMT_S32P:
            return std::pair(SampleKind::int32, ChannelLayout::planar);
        case AV_SAMPLE_FMT_FLT:
            return std::pair(SampleKind::float32, ChannelLayout::interleaved);
        case AV_SAMPLE_FMT_FLTP:
            return std::pair(SampleKind::float32, ChannelLayout::planar);
        default:
            return std::nullopt;
    }
}

// The values of `frame` as a SampleBlock; absent for sample formats other than 16-bit, 32-bit
// and float samples.
std::optional<SampleBlock> frameSamples(const AVFrame& frame) {
    const auto layout = sampleLayout(frame.format);
    // Other formats, such as 8-bit or double samples, have no block form. decodeSamplePacket then
    // falls back to converted floats, while the callers of streamSamples treat it as a failure.
    if (!layout) {
        return std::nullopt;
    }
    // The block borrows the frame's buffers and is valid only until the frame is unreferenced,
    // right after the sink returns. extended_data is used because data has too few entries for
    // planar audio with many channels.
    return SampleBlock{.kind = layout->first,
                       .layout = layout->second,
                       .channels = frame.ch_layout.nb_channels,
                       .frames = frame.nb_samples,
                       .planes = frame.extended_data};
}

// Hands interleaved floats to `sink` as a block of one channel: the value order is the same.
ValueSink asFloatBlocks(const SampleBlockSink& sink) {
    // The lambda refers to sink and must not outlive it. Each value counts as one frame here: 1024
    // stereo frames arrive as a block with frames == 2048. The block points to a local variable,
    // so it too is valid only during the call.
    return [&sink](std::span<const float> values) {
        const auto* plane = reinterpret_cast<const std::uint8_t*>(values.data());
        sink(SampleBlock{.frames = std::ssize(values), .planes = &plane});
    };
}

}  // namespace

// Feeds send with each packet of the chosen stream in file order, then once with null. A default
// DecodeEnd means go on; one that carries an error text tests as false, stops the loop and is
// returned.
DecodeEnd AudioSource::readPackets(const std::function<DecodeEnd(const AVPacket*)>& send) {
    PacketHandle packet(av_packet_alloc());
    if (!packet) {
        return {errorText(AVERROR(ENOMEM))};
    }
    int read = 0;
    while ((read = av_read_frame(format_.get(), packet.get())) >= 0) {
        DecodeEnd end;
        if (packet->stream_index == streamIndex_) {
            end = send(packet.get());
        }
        // The packet is released before end is looked at, so the early return and the next read
        // both find it empty.
        av_packet_unref(packet.get());
        if (!end) {
            return end;
        }
    }
    // Only a proper end of file leads to the draining below; after a read error the frames still
    // held in the decoder are given up.
    if (read != AVERROR_EOF) {
        return {errorText(read)};
    }
    // A null packet puts the decoder into draining, which brings out the frames it was holding
    // back.
    return send(nullptr);
}

DecodeEnd AudioSource::decode(const ValueSink& sink) {
    FrameHandle frame(av_frame_alloc());
    if (!frame) {
        return {errorText(AVERROR(ENOMEM))};
    }
    // The lambda also receives the final null packet, so the decoder is empty before the converter
    // is drained. In the other order the last frames would reach a converter that had already been
    // finished.
    if (auto end =
            readPackets([&](const AVPacket* packet) { return decodePacket(packet, *frame, sink); });
        !end) {
        return end;
    }
    if (!converter_.drain(sink)) {
        return {conversionFailed};
    }
    return {};
}

// Hands out blocks in the decoder's own format as long as rate, channels and sample format stay
// those of the first frame. An empty result means that they changed midway; by then the sink may
// have received blocks and the demuxer has moved on.
std::optional<DecodeEnd> AudioSource::decodeSamples(const SampleBlockSink& sink) {
    FrameHandle frame(av_frame_alloc());
    if (!frame) {
        return DecodeEnd{errorText(AVERROR(ENOMEM))};
    }
    // Both variables outlive the single packet, so that every frame of the track is compared with
    // the very first one.
    std::optional<FrameFormat> first;
    bool changed = false;
    DecodeEnd end = readPackets([&](const AVPacket* packet) {
        return decodeSamplePacket(packet, *frame, sink, first, changed);
    });
    // A format change stops the reading through the same false result as a failed conversion, so
    // the flag has to be tested before end is interpreted.
    if (changed) {
        return std::nullopt;
    }
    // Sample formats without a block form went through converter_, which may still hold values of
    // theirs.
    if (end && !converter_.drain(asFloatBlocks(sink))) {
        end = {conversionFailed};
    }
    return end;
}

// Gives the byte position of the packet that starts exactly at frame. If packets start at 0, 1024
// and 2048, frame 1024 has a position but 1500 has none, because the seek lands on 1024. The
// number is used directly as a timestamp, which fits streams whose time base is one over the
// sample rate, as seekableLayout demands.
std::optional<std::int64_t> AudioSource::packetPosition(std::int64_t frame) {
    if (!restartAt(frame, AVSEEK_FLAG_BACKWARD)) {
        return std::nullopt;
    }
    PacketHandle packet(av_packet_alloc());
    if (!packet) {
        return std::nullopt;
    }
    while (av_read_frame(format_.get(), packet.get()) >= 0) {
        if (packet->stream_index == streamIndex_) {
            // Position and comparison are taken before the unref, which resets the packet's
            // fields. A negative pos means that the demuxer does not know it.
            const std::int64_t position = packet->pos;
            const bool found = packet->pts == frame && position >= 0;
            av_packet_unref(packet.get());
            return found ? std::optional(position) : std::nullopt;
        }
        av_packet_unref(packet.get());
    }
    return std::nullopt;
}

int AudioSource::channels() const {
    return format_->streams[streamIndex_]->codecpar->ch_layout.nb_channels;
}

int AudioSource::sampleRate() const {
    return format_->streams[streamIndex_]->codecpar->sample_rate;
}

std::string AudioSource::containerName() const {
    // For some demuxers this is a comma-separated list of names, such as
    // "mov,mp4,m4a,3gp,3g2,mj2", so comparing it with one name can fail.
    return format_->iformat->name;
}

std::string AudioSource::codecName() const {
    return avcodec_get_name(format_->streams[streamIndex_]->codecpar->codec_id);
}

std::span<const std::uint8_t> AudioSource::codecHeaders() const {
    const AVCodecParameters& parameters = *format_->streams[streamIndex_]->codecpar;
    if (!parameters.extradata || parameters.extradata_size <= 0) {
        return {};
    }
    // The span views memory owned by the format context and must not be used after the source is
    // gone.
    return {parameters.extradata, static_cast<std::size_t>(parameters.extradata_size)};
}

// Sends the bytes as one packet with no timestamp, neither flushing the decoder before nor
// draining it after. Earlier packets can therefore still influence the result, and a frame the
// decoder holds back does not come out in this call. True means that nothing failed, even if no
// frame appeared.
bool AudioSource::decodeAloneWith(std::span<const std::uint8_t> bytes, const FrameTaker& take) {
    PacketHandle packet(av_packet_alloc());
    FrameHandle frame(av_frame_alloc());
    // FFmpeg takes packet sizes as int, and av_new_packet allocates padding behind the data, hence
    // the limit somewhat below the largest int.
    if (!packet || !frame || bytes.size() > std::numeric_limits<int>::max() - 64 ||
        av_new_packet(packet.get(), static_cast<int>(bytes.size())) < 0) {
        return false;
    }
    std::copy(bytes.begin(), bytes.end(), packet->data);
    return static_cast<bool>(decodeFrames(packet.get(), *frame, take));
}

bool AudioSource::decodeAlone(std::span<const std::uint8_t> bytes, const ValueSink& sink) {
    return decodeAloneWith(bytes,
                           [&](const AVFrame& frame) { return converter_.convert(frame, sink); });
}

bool AudioSource::decodeSamplesAlone(std::span<const std::uint8_t> bytes,
                                     const SampleBlockSink& sink) {
    return decodeAloneWith(bytes, [&](const AVFrame& frame) {
        // A frame whose rate or channel count differs from the stream's, or whose format has no
        // block form, makes the whole call fail; blocks of earlier frames have then already been
        // handed over.
        const auto block = streamSamples(frame);
        if (block) {
            sink(*block);
        }
        return block.has_value();
    });
}

// Answers only for uncompressed audio in which a frame number can be turned into a byte offset by
// multiplication. Each stated property has to agree with the others; one mismatch gives an empty
// result.
std::optional<SeekableLayout> AudioSource::seekableLayout() const {
    const AVStream& stream = *format_->streams[streamIndex_];
    const AVCodecParameters& parameters = *stream.codecpar;
    const int channels = parameters.ch_layout.nb_channels;
    const int rate = parameters.sample_rate;
    // For 16-bit stereo this is 16 / 8 * 2 = 4 bytes per frame. At 44100 Hz the stated bit rate
    // then has to be 4 * 8 * 44100 = 1411200, or 0 for not stated.
    const std::int64_t blockAlign =
        std::int64_t{av_get_bits_per_sample(parameters.codec_id)} / 8 * channels;
    // The demuxer seeks and stamps packets from its byte rate: it must be exactly a frame's
    // bytes per frame, and timestamps must count frames from the first.
    const bool exact = isOneOf(std::string_view(format_->iformat->name), byteSeekingContainers) &&
                       isOneOf(parameters.codec_id, uncompressedCodecs) && channels > 0 &&
                       rate > 0 && parameters.block_align == blockAlign &&
                       (parameters.bit_rate == 0 || parameters.bit_rate == blockAlign * 8 * rate) &&
                       stream.time_base.num == 1 && stream.time_base.den == rate &&
                       (stream.start_time == AV_NOPTS_VALUE || stream.start_time == 0) &&
                       stream.duration > 0;
    if (!exact) {
        return std::nullopt;
    }
    // The duration can serve as a frame count because the time base was just required to be one
    // over the sample rate.
    return SeekableLayout{.channels = channels, .statedFrames = stream.duration};
}

// Rewinds and reports each packet of the stream without decoding it. Only the demuxer moves, and
// it is left at the point where reading ended, so a read from a position has to seek again.
bool AudioSource::scanPackets(const std::function<void(const PacketFacts&)>& sink) {
    if (av_seek_frame(format_.get(), streamIndex_, 0, AVSEEK_FLAG_BACKWARD) < 0) {
        return false;
    }
    const AVStream& stream = *format_->streams[streamIndex_];
    const AVRational perSample{1, stream.codecpar->sample_rate};
    PacketHandle packet(av_packet_alloc());
    if (!packet) {
        return false;
    }
    int read = 0;
    while ((read = av_read_frame(format_.get(), packet.get())) >= 0) {
        if (packet->stream_index == streamIndex_) {
            // A packet without a duration reports 0 samples. With a time base of 1/1000 and 44100
            // Hz, a duration of 20 becomes 882 samples.
            PacketFacts facts{
                .position = packet->pos,
                .data = {packet->data, static_cast<std::size_t>(packet->size)},
                .samples = packet->duration > 0 && perSample.den > 0
                               ? av_rescale_q(packet->duration, stream.time_base, perSample)
                               : 0};
            std::size_t size = 0;
            const std::uint8_t* skip =
                av_packet_get_side_data(packet.get(), AV_PKT_DATA_SKIP_SAMPLES, &size);
            // The side data starts with two little-endian 32-bit numbers: samples to drop at the
            // start, then at the end. The shorter form is ignored. The first is read as signed and
            // negative values become 0, so the bytes FF FF FF FF mean no skipping.
            if (skip && size >= 10) {
                facts.skipSamples =
                    std::max<std::int64_t>(0, static_cast<std::int32_t>(AV_RL32(skip)));
                facts.discardPadding = AV_RL32(skip + 4);
            }
            // The facts point into the packet's data, which is released right after this call; a
            // sink that needs the bytes later has to copy them.
            sink(facts);
        }
        av_packet_unref(packet.get());
    }
    // True only when the file was read to its end; after a read error the sink has seen just part
    // of the packets.
    return read == AVERROR_EOF;
}

// The unit of target depends on the flags: a byte offset with AVSEEK_FLAG_BYTE, otherwise a
// timestamp in the stream's time base.
bool AudioSource::restartAt(std::int64_t target, int seekFlags) {
    if (av_seek_frame(format_.get(), streamIndex_, target, seekFlags) < 0) {
        return false;
    }
    // Flushing drops frames left from the old position and lets a decoder that was drained accept
    // packets again. It is skipped when the seek fails.
    avcodec_flush_buffers(codec_.get());
    return true;
}

ReadEnd AudioSource::decodeFromByte(std::int64_t position, std::int64_t skip, std::int64_t count,
                                    const PacketValuesSink& sink) {
    return decodeRunFromByte(
        position, skip, count, [&](std::int64_t packet, const AVFrame& frame, bool& goOn) {
            return converter_.convert(frame, [&](std::span<const float> values) {
                // Should the converter deliver one frame in several parts, the parts after the
                // sink's refusal are swallowed here. The conversion itself still runs to its end
                // and reports its own success.
                if (goOn) {
                    goOn = sink(packet, values);
                }
            });
        });
}

ReadEnd AudioSource::decodeSamplesFromByte(std::int64_t position, std::int64_t skip,
                                           std::int64_t count, const PacketSamplesSink& sink) {
    return decodeRunFromByte(position, skip, count,
                             [&](std::int64_t packet, const AVFrame& frame, bool& goOn) {
                                 const auto block = streamSamples(frame);
                                 if (block && goOn) {
                                     goOn = sink(packet, *block);
                                 }
                                 // The sink's wish to stop travels through goOn; the return value
                                 // only says whether the frame could be given as a block.
                                 return block.has_value();
                             });
}

// Reads skip packets from position without decoding them, then decodes the next count packets and
// passes their frames to take with the packet's number. With skip 2 and count 3, index runs -2, -1
// (dropped), then 0, 1, 2 (decoded).
ReadEnd AudioSource::decodeRunFromByte(std::int64_t position, std::int64_t skip, std::int64_t count,
                                       const RunFrameTaker& take) {
    if (!restartAt(position, AVSEEK_FLAG_BYTE)) {
        return ReadEnd::positionLost;
    }
    PacketHandle packet(av_packet_alloc());
    FrameHandle frame(av_frame_alloc());
    if (!packet || !frame) {
        return ReadEnd::failed;
    }
    for (std::int64_t index = -skip; index < count;) {
        // The end of the file counts as a failure too, since the run was to contain count packets.
        if (av_read_frame(format_.get(), packet.get()) < 0) {
            return ReadEnd::failed;
        }
        if (packet->stream_index != streamIndex_) {
            av_packet_unref(packet.get());
            continue;
        }
        // Only the first packet of the stream is checked: if it does not start exactly at
        // position, the demuxer has landed elsewhere and the packet numbers would be wrong.
        if (index == -skip && packet->pos != position) {
            av_packet_unref(packet.get());
            return ReadEnd::positionLost;
        }
        if (index < 0) {
            av_packet_unref(packet.get());
            ++index;
            continue;
        }
        // Side data can tell the decoder to trim samples at the start or end of a packet. Without
        // it the packet gives all its values.
        av_packet_free_side_data(packet.get());
        const bool last = index + 1 == count;
        const int sent = avcodec_send_packet(codec_.get(), packet.get());
        av_packet_unref(packet.get());
        // A packet the decoder rejects ends the run only if it is the last one. An earlier one is
        // passed over: take is not called for it and index still advances.
        if (sent < 0 && last) {
            return ReadEnd::failed;
        }
        int frames = 0;
        bool goOn = true;
        int received = 0;
        // The loop takes out all frames the packet yields. It normally ends with EAGAIN, the
        // decoder's request for more input; the check below treats any other code as a failure.
        while (sent >= 0 && (received = avcodec_receive_frame(codec_.get(), frame.get())) >= 0) {
            ++frames;
            const bool converted = take(index, *frame, goOn);
            av_frame_unref(frame.get());
            if (!converted) {
                return ReadEnd::failed;
            }
        }
        if (sent >= 0 && received != AVERROR(EAGAIN)) {
            return ReadEnd::failed;
        }
        // Tested before the frame count, so a sink that has what it wanted ends the run normally
        // even if the packet gave an unexpected number of frames.
        if (!goOn) {
            return ReadEnd::sinkStopped;
        }
        // Packet numbers match frames only if a packet gives at most one. An earlier packet may
        // give none, as when the decoder is still filling up, but the last has to give exactly
        // one.
        if (sent >= 0 && (frames > 1 || (last && frames != 1))) {
            return ReadEnd::positionLost;
        }
        ++index;
    }
    // A run that delivered all its packets ends with the same value as one stopped by the sink.
    return ReadEnd::sinkStopped;
}

// Decodes from the packet at or before frame up to the end of the track. The first blocks can
// therefore start before frame; the sink is told each block's own position and has to leave out
// what it does not want.
ReadEnd AudioSource::readFrom(std::int64_t frame, const FrameBlockSink& sink) {
    if (!restartAt(frame, AVSEEK_FLAG_BACKWARD)) {
        return ReadEnd::positionLost;
    }
    PacketHandle packet(av_packet_alloc());
    FrameHandle decoded(av_frame_alloc());
    if (!packet || !decoded) {
        return ReadEnd::failed;
    }
    int read = 0;
    while ((read = av_read_frame(format_.get(), packet.get())) >= 0) {
        // Empty means go on; a value is the final answer, returned only after the packet has been
        // released.
        std::optional<ReadEnd> end;
        if (packet->stream_index == streamIndex_) {
            end = decodePositioned(packet.get(), *decoded, sink);
        }
        av_packet_unref(packet.get());
        if (end) {
            return *end;
        }
    }
    if (read != AVERROR_EOF) {
        return ReadEnd::failed;
    }
    // Null drains the decoder, and the frames that come out still carry timestamps, so they reach
    // the sink with positions like the others.
    if (const auto end = decodePositioned(nullptr, *decoded, sink)) {
        return *end;
    }
    // Values the converter still held would have no known position.
    bool held = false;
    if (!converter_.drain([&held](std::span<const float>) { held = true; })) {
        return ReadEnd::failed;
    }
    return held ? ReadEnd::positionLost : ReadEnd::trackEnded;
}

// Sends one packet, or null to drain, and passes on each resulting frame with the position of its
// first value. An empty result means that the decoder wants more input or is finished.
std::optional<ReadEnd> AudioSource::decodePositioned(const AVPacket* packet, AVFrame& frame,
                                                     const FrameBlockSink& sink) {
    if (avcodec_send_packet(codec_.get(), packet) < 0) {
        return ReadEnd::failed;
    }
    for (;;) {
        const int received = avcodec_receive_frame(codec_.get(), &frame);
        if (received == AVERROR(EAGAIN) || received == AVERROR_EOF) {
            return std::nullopt;
        }
        if (received < 0) {
            return ReadEnd::failed;
        }
        // Timestamp and sizes are copied now because the frame is unreferenced before they are
        // compared below.
        const std::int64_t first = frame.pts;
        const std::int64_t channels = frame.ch_layout.nb_channels;
        const std::int64_t expected = std::int64_t{frame.nb_samples} * channels;
        std::int64_t taken = 0;
        bool goOn = true;
        // A frame without a timestamp is not converted at all, so none of its values reach the
        // sink.
        const bool converted = first != AV_NOPTS_VALUE &&
                               converter_.convert(frame, [&](std::span<const float> values) {
                                   if (goOn) {
                                       // taken counts values over all channels, hence the
                                       // division. If a stereo frame starting at 1000 arrives in
                                       // parts and the first held 512 values, the second is
                                       // reported at 1256.
                                       goOn = sink(first + taken / channels, values);
                                   }
                                   taken += std::ssize(values);
                               });
        av_frame_unref(&frame);
        // Fewer or more values than the frame holds mean that the converter kept some back or
        // resampled, so later positions would be off. A missing timestamp also leaves converted
        // false, which is why this test comes before the one for a failed conversion.
        if (first == AV_NOPTS_VALUE || (converted && taken != expected)) {
            return ReadEnd::positionLost;
        }
        if (!converted) {
            return ReadEnd::failed;
        }
        if (!goOn) {
            return ReadEnd::sinkStopped;
        }
    }
}

std::optional<SampleBlock> AudioSource::streamSamples(const AVFrame& frame) const {
    const AVCodecParameters& stream = *format_->streams[streamIndex_]->codecpar;
    // The comparison is with the stream's stated parameters, not with an earlier frame as in
    // decodeSamplePacket, because these reads can begin anywhere in the track.
    if (frame.sample_rate != stream.sample_rate ||
        frame.ch_layout.nb_channels != stream.ch_layout.nb_channels) {
        return std::nullopt;
    }
    return frameSamples(frame);
}

DecodeEnd AudioSource::decodeSamplePacket(const AVPacket* packet, AVFrame& frame,
                                          const SampleBlockSink& sink,
                                          std::optional<FrameFormat>& first, bool& changed) {
    return decodeFrames(packet, frame, [&](const AVFrame& decoded) {
        const FrameFormat format{decoded.format, decoded.sample_rate,
                                 decoded.ch_layout.nb_channels};
        // The first frame sets the format for the whole track. Sample format, rate and channel
        // count all have to match it from then on.
        if (!first) {
            first = format;
        }
        if (!(format == *first)) {
            // Conversion would resample to the first frame's rate and channels: decode() does.
            changed = true;
            return false;
        }
        if (const auto block = frameSamples(decoded)) {
            sink(*block);
            return true;
        }
        // Reached for sample formats without a block form; their values arrive as interleaved
        // floats in blocks of one channel.
        return converter_.convert(decoded, asFloatBlocks(sink));
    });
}

DecodeEnd AudioSource::decodePacket(const AVPacket* packet, AVFrame& frame, const ValueSink& sink) {
    return decodeFrames(packet, frame,
                        [&](const AVFrame& decoded) { return converter_.convert(decoded, sink); });
}

// Sends one packet, or null to drain, and gives take each frame that comes out. Taking frames
// until the decoder asks for more input leaves it room for the next packet, so a refused send is
// an error here and is not tried again.
DecodeEnd AudioSource::decodeFrames(const AVPacket* packet, AVFrame& frame,
                                    const FrameTaker& take) {
    if (const int sent = avcodec_send_packet(codec_.get(), packet); sent < 0) {
        return {errorText(sent)};
    }
    for (;;) {
        const int received = avcodec_receive_frame(codec_.get(), &frame);
        // EAGAIN is the normal end after a packet, AVERROR_EOF the one after the null packet; both
        // count as success.
        if (received == AVERROR(EAGAIN) || received == AVERROR_EOF) {
            return {};
        }
        if (received < 0) {
            return {errorText(received)};
        }
        // The frame is valid only inside take. A false result ends the decoding with the
        // conversion message whatever its cause, so a caller with another reason to stop has to
        // record it itself, as decodeSamplePacket does with changed.
        const bool taken = take(frame);
        av_frame_unref(&frame);
        if (!taken) {
            return {conversionFailed};
        }
    }
}

}  // namespace tenvik
