#include "tool/audio_source.h"

#include <cerrno>
#include <cstdint>
#include <limits>
#include <system_error>
#include <utility>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/error.h>
}

namespace tenvik {
namespace {

// Tolerance of a stated duration, in samples per channel: encoder delay and padding stay well
// under this many samples, and estimates from the bit rate within a thousandth of the length.
constexpr std::int64_t paddingTolerance = 8192;
constexpr std::int64_t lengthToleranceDivisor = 1000;

SourceFailure noAudioTrack() {
    return {SourceFailure::Reason::noAudioTrack, {}};
}

SourceFailure decoderUnavailable(int error) {
    char description[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(error, description, sizeof description);
    return {SourceFailure::Reason::decoderUnavailable, description};
}

// Opens the container at `path` with the file protocol only, and reads its streams' parameters.
// Only a regular file or a block device is opened: opening a FIFO would wait for a writer
// forever, and a character device or socket holds no track.
FormatContextHandle openContainer(const std::filesystem::path& path) {
    std::error_code error;
    const auto absolute = std::filesystem::absolute(path, error);
    if (error) {
        return nullptr;
    }
    const std::filesystem::file_status status = std::filesystem::status(absolute, error);
    if (error || (status.type() != std::filesystem::file_type::regular &&
                  status.type() != std::filesystem::file_type::block)) {
        return nullptr;
    }
    const std::string url = "file:" + absolute.string();
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    AVFormatContext* context = nullptr;
    const int opened = avformat_open_input(&context, url.c_str(), nullptr, &options);
    av_dict_free(&options);
    FormatContextHandle format(opened < 0 ? nullptr : context);
    if (format && avformat_find_stream_info(format.get(), nullptr) < 0) {
        format.reset();
    }
    return format;
}

// Index of the first audio stream; the demuxer is told to drop every other stream's packets.
std::optional<int> selectFirstAudioStream(AVFormatContext& format) {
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

}  // namespace

AudioSource::AudioSource(FormatContextHandle format, CodecContextHandle codec, int streamIndex)
    : format_(std::move(format)), codec_(std::move(codec)), streamIndex_(streamIndex) {}

std::variant<AudioSource, SourceFailure> AudioSource::open(const std::filesystem::path& path) {
    FormatContextHandle format = openContainer(path);
    if (!format) {
        return noAudioTrack();
    }
    const auto index = selectFirstAudioStream(*format);
    if (!index) {
        return noAudioTrack();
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
        codec->pkt_timebase = stream.time_base;
        codec->thread_count = 0;  // as many threads as the decoder can use, as FFmpeg's tool does
        result = avcodec_open2(codec.get(), decoder, nullptr);
    }
    if (result < 0) {
        return decoderUnavailable(result);
    }
    return AudioSource(std::move(format), std::move(codec), *index);
}

std::optional<ValueCountEstimate> AudioSource::expectedValueCount() const {
    const AVStream& stream = *format_->streams[streamIndex_];
    const int rate = stream.codecpar->sample_rate;
    const std::int64_t channels = stream.codecpar->ch_layout.nb_channels;
    if (rate <= 0 || channels <= 0) {
        return std::nullopt;
    }
    const AVRational perSample{1, rate};
    std::int64_t samples = 0;
    if (stream.duration > 0) {
        samples = av_rescale_q(stream.duration, stream.time_base, perSample);
    } else if (format_->duration > 0) {
        samples = av_rescale_q(format_->duration, av_get_time_base_q(), perSample);
    } else {
        return std::nullopt;
    }
    if (samples <= 0 || samples > std::numeric_limits<std::int64_t>::max() / 4 / channels) {
        return std::nullopt;
    }
    return ValueCountEstimate{samples * channels,
                              (paddingTolerance + samples / lengthToleranceDivisor) * channels};
}

bool AudioSource::decode(const ValueSink& sink) {
    PacketHandle packet(av_packet_alloc());
    FrameHandle frame(av_frame_alloc());
    if (!packet || !frame) {
        return false;
    }
    int read = 0;
    while ((read = av_read_frame(format_.get(), packet.get())) >= 0) {
        const bool decoded =
            packet->stream_index != streamIndex_ || decodePacket(packet.get(), *frame, sink);
        av_packet_unref(packet.get());
        if (!decoded) {
            return false;
        }
    }
    return read == AVERROR_EOF && decodePacket(nullptr, *frame, sink) && converter_.drain(sink);
}

bool AudioSource::decodePacket(const AVPacket* packet, AVFrame& frame, const ValueSink& sink) {
    if (avcodec_send_packet(codec_.get(), packet) < 0) {
        return false;
    }
    for (;;) {
        const int received = avcodec_receive_frame(codec_.get(), &frame);
        if (received == AVERROR(EAGAIN) || received == AVERROR_EOF) {
            return true;
        }
        if (received < 0) {
            return false;
        }
        const bool converted = converter_.convert(frame, sink);
        av_frame_unref(&frame);
        if (!converted) {
            return false;
        }
    }
}

}  // namespace tenvik
