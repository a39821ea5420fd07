/*
 * Turns the sample bytes of an uncompressed track into blocks of 16-bit, 32-bit or float values.
 * pcmSamples decides from the codec name and two packet positions whether byte offsets can be
 * computed, and describes where the samples lie; readPcmSamples opens that path itself and reads
 * block after block. One BlockConverter serves the whole read: space() gives the buffer to fill,
 * and hand() must follow with the same count. Encodings already in the decoder's form are read
 * straight into the typed buffer, the others through raw bytes and a conversion.
 */
#include "tool/internal/pcm_samples.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "tool/internal/file_reading.h"
#include "tool/internal/unique_descriptor.h"

namespace tenvik {
namespace {

// FFmpeg's decoder of each encoding read here.
constexpr std::pair<std::string_view, PcmEncoding> knownCodecs[] = {
    {"pcm_u8", PcmEncoding::u8},       {"pcm_s16le", PcmEncoding::s16le},
    {"pcm_s16be", PcmEncoding::s16be}, {"pcm_s24le", PcmEncoding::s24le},
    {"pcm_s24be", PcmEncoding::s24be}, {"pcm_s32le", PcmEncoding::s32le},
    {"pcm_s32be", PcmEncoding::s32be}, {"pcm_f32le", PcmEncoding::f32le},
    {"pcm_f32be", PcmEncoding::f32be}};

int bytesPerSample(PcmEncoding encoding) {
    switch (encoding) {
        case PcmEncoding::u8:
            return 1;
        case PcmEncoding::s16le:
        case PcmEncoding::s16be:
            return 2;
        case PcmEncoding::s24le:
        case PcmEncoding::s24be:
            return 3;
        // The 32-bit integers and the floats. An encoding of another width needs its own case, as
        // every file offset is computed from this width.
        default:
            return 4;
    }
}

// The kind FFmpeg's decoder gives the samples of `encoding` in.
SampleKind kindOf(PcmEncoding encoding) {
    switch (encoding) {
        case PcmEncoding::f32le:
        case PcmEncoding::f32be:
            return SampleKind::float32;
        case PcmEncoding::u8:
        case PcmEncoding::s16le:
        case PcmEncoding::s16be:
            return SampleKind::int16;
        // 24-bit samples are widened to 32 bits, so they share this kind with the 32-bit ones.
        default:
            return SampleKind::int32;
    }
}

// The bytes read at once: whole frames, within a cache-sized block.
constexpr std::int64_t blockBytes = 512 * 1024;

// Samples converted at once: a loop of this fixed length vectorises at -O2.
constexpr std::int64_t convertedTogether = 32;

// The `count` samples of `width` bytes at `raw`, each as `convert` makes it, into `out`.
template <typename Out, typename Convert>
void convertInto(std::vector<Out>& out, const std::uint8_t* raw, std::int64_t count, int width,
                 Convert&& convert) {
    out.resize(static_cast<std::size_t>(count));
    Out* into = out.data();
    std::int64_t i = 0;
    // Takes full groups only: with a count of 70, two groups cover samples 0 to 63 and the loop
    // below converts the last 6.
    for (; i + convertedTogether <= count; i += convertedTogether) {
        for (std::int64_t j = 0; j < convertedTogether; ++j) {
            into[i + j] = convert(raw + (i + j) * width);
        }
    }
    for (; i < count; ++i) {
        into[i] = convert(raw + i * width);
    }
}

// `word` with its bytes in the other order.
template <typename Word>
Word swapped(Word word) {
    // Only words of 2 or 4 bytes fit here, since every other size would take the 32-bit branch.
    if constexpr (sizeof word == 2) {
        return static_cast<Word>(__builtin_bswap16(static_cast<std::uint16_t>(word)));
    } else {
        return static_cast<Word>(__builtin_bswap32(static_cast<std::uint32_t>(word)));
    }
}

template <typename Word>
Word loadLittle(const std::uint8_t* bytes) {
    Word word;
    // Copied rather than read through a cast pointer, because a sample may start at an address not
    // aligned for Word.
    std::memcpy(&word, bytes, sizeof word);
    return std::endian::native == std::endian::little ? word : swapped(word);
}

template <typename Word>
Word loadBig(const std::uint8_t* bytes) {
    Word word;
    std::memcpy(&word, bytes, sizeof word);
    return std::endian::native == std::endian::big ? word : swapped(word);
}

// Whether the samples of `encoding` lie in the file as FFmpeg's decoder gives them.
bool readsAsDecoded(PcmEncoding encoding) {
    // 8-bit and 24-bit samples change width and big-endian ones change byte order, so they are
    // converted. On a big-endian machine every encoding is.
    return std::endian::native == std::endian::little &&
           (encoding == PcmEncoding::s16le || encoding == PcmEncoding::s32le ||
            encoding == PcmEncoding::f32le);
}

// The values of one block in the kind FFmpeg's decoder gives them, handed on.
class BlockConverter {
  public:
    explicit BlockConverter(PcmEncoding encoding) : encoding_(encoding) {}

    // Where the bytes of the next `count` samples are to be read.
    std::uint8_t* space(std::int64_t count) {
        // `count` is in single samples over all channels, not in frames.
        const auto bytes = static_cast<std::size_t>(count * bytesPerSample(encoding_));
        if (!readsAsDecoded(encoding_)) {
            raw_.resize(bytes);
            return raw_.data();
        }
        switch (kindOf(encoding_)) {
            case SampleKind::int16:
                int16_.resize(static_cast<std::size_t>(count));
                // The element is as wide as the sample in the file, so the bytes read fill the
                // vector exactly and no second copy is needed.
                return reinterpret_cast<std::uint8_t*>(int16_.data());
            case SampleKind::int32:
                int32_.resize(static_cast<std::size_t>(count));
                return reinterpret_cast<std::uint8_t*>(int32_.data());
            case SampleKind::float32:
                float_.resize(static_cast<std::size_t>(count));
                return reinterpret_cast<std::uint8_t*>(float_.data());
        }
        return nullptr;
    }

    // Hands the `count` samples read into space() to `sink`.
    void hand(std::int64_t count, const SampleBlockSink& sink) {
        if (!readsAsDecoded(encoding_)) {
            convert(count);
        }
        // The block holds the address of `plane`, not its value, so the pointer set in the switch
        // below is the one the sink sees.
        const std::uint8_t* plane = nullptr;
        const SampleBlock block{.kind = kindOf(encoding_), .frames = count, .planes = &plane};
        switch (block.kind) {
            case SampleKind::int16:
                plane = reinterpret_cast<const std::uint8_t*>(int16_.data());
                break;
            case SampleKind::int32:
                plane = reinterpret_cast<const std::uint8_t*>(int32_.data());
                break;
            case SampleKind::float32:
                plane = reinterpret_cast<const std::uint8_t*>(float_.data());
                break;
        }
        // The values lie in a buffer that the next block overwrites, so a sink must copy what it
        // wants to keep.
        sink(block);
    }

  private:
    void convert(std::int64_t count) {
        const std::uint8_t* raw = raw_.data();
        const int width = bytesPerSample(encoding_);
        switch (encoding_) {
            case PcmEncoding::u8:
                convertInto(int16_, raw, count, width, [](const std::uint8_t* bytes) {
                    // Unsigned 8-bit samples have their silence at 128: 0 becomes -32768, 128
                    // becomes 0 and 255 becomes 32512.
                    return static_cast<std::int16_t>((bytes[0] - 128) * 256);
                });
                break;
            case PcmEncoding::s16le:
                convertInto(int16_, raw, count, width, [](const std::uint8_t* bytes) {
                    return loadLittle<std::int16_t>(bytes);
                });
                break;
            case PcmEncoding::s16be:
                convertInto(int16_, raw, count, width,
                            [](const std::uint8_t* bytes) { return loadBig<std::int16_t>(bytes); });
                break;
            case PcmEncoding::s24le:
                convertInto(int32_, raw, count, width, [](const std::uint8_t* bytes) {
                    // The three bytes go to the top of the word and the lowest byte stays 0, so
                    // the file's sign bit becomes the word's: FF FF FF gives -256. Shifting
                    // unsigned values keeps a set top bit from overflowing a signed int.
                    return static_cast<std::int32_t>(std::uint32_t{bytes[0]} << 8 |
                                                     std::uint32_t{bytes[1]} << 16 |
                                                     std::uint32_t{bytes[2]} << 24);
                });
                break;
            case PcmEncoding::s24be:
                convertInto(int32_, raw, count, width, [](const std::uint8_t* bytes) {
                    // The same placement with the most significant byte first: 00 00 01 gives 256.
                    return static_cast<std::int32_t>(std::uint32_t{bytes[2]} << 8 |
                                                     std::uint32_t{bytes[1]} << 16 |
                                                     std::uint32_t{bytes[0]} << 24);
                });
                break;
            case PcmEncoding::s32le:
                convertInto(int32_, raw, count, width, [](const std::uint8_t* bytes) {
                    return loadLittle<std::int32_t>(bytes);
                });
                break;
            case PcmEncoding::s32be:
                convertInto(int32_, raw, count, width,
                            [](const std::uint8_t* bytes) { return loadBig<std::int32_t>(bytes); });
                break;
            case PcmEncoding::f32le:
                convertInto(float_, raw, count, width, [](const std::uint8_t* bytes) {
                    return std::bit_cast<float>(loadLittle<std::uint32_t>(bytes));
                });
                break;
            case PcmEncoding::f32be:
                convertInto(float_, raw, count, width, [](const std::uint8_t* bytes) {
                    // Loaded as an integer because swapped() ends in a static_cast, which for a
                    // float would convert the number instead of keeping its bits.
                    return std::bit_cast<float>(loadBig<std::uint32_t>(bytes));
                });
                break;
        }
    }

    // The encoding is fixed for the converter's life, so just one of the three typed buffers is
    // ever filled, and raw_ stays empty when the bytes need no conversion.
    PcmEncoding encoding_;
    std::vector<std::uint8_t> raw_;
    std::vector<std::int16_t> int16_;
    std::vector<std::int32_t> int32_;
    std::vector<float> float_;
};

}  // namespace

std::optional<PcmSamples> pcmSamples(AudioSource& source, const PointPlan& plan) {
    const auto layout = source.seekableLayout();
    const std::string codec = source.codecName();
    const auto known = std::find_if(std::begin(knownCodecs), std::end(knownCodecs),
                                    [&codec](const auto& entry) { return entry.first == codec; });
    // A positive blockFrames is needed for the division below, and a positive frame count for a
    // last frame to exist.
    if (!layout || known == std::end(knownCodecs) || plan.blockFrames <= 0 || plan.frames <= 0) {
        return std::nullopt;
    }
    const std::int64_t frameBytes = std::int64_t{bytesPerSample(known->second)} * layout->channels;
    const auto start = source.packetPosition(0);
    // The first frame of the packet that holds the last frame. With 10000 frames in packets of
    // 4096, 9999 / 4096 is 2, so it is frame 8192; at 4 bytes a frame that packet must lie 32768
    // bytes after the first.
    const std::int64_t lastPacket = (plan.frames - 1) / plan.blockFrames * plan.blockFrames;
    const auto last = source.packetPosition(lastPacket);
    if (!start || !last || *last != *start + lastPacket * frameBytes) {
        return std::nullopt;
    }
    return PcmSamples{.path = source.path(),
                      .encoding = known->second,
                      .channels = layout->channels,
                      .dataStart = *start,
                      .frames = plan.frames};
}

std::optional<std::string> readPcmSamples(const PcmSamples& samples, const SampleBlockSink& sink) {
    const UniqueDescriptor file(::open(samples.path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!file.valid()) {
        // errno is read at once, before another call can change it.
        return std::generic_category().message(errno);
    }
    const int width = bytesPerSample(samples.encoding);
    const std::int64_t frameBytes = std::int64_t{width} * samples.channels;
    // Rounded down to whole frames, so no frame is split between blocks: 6-byte frames give 87381
    // to a block. A frame larger than a block is still read, one at a time. The channel count must
    // be positive, as it is part of the divisor.
    const std::int64_t framesPerBlock = std::max<std::int64_t>(1, blockBytes / frameBytes);
    BlockConverter converter(samples.encoding);
    for (std::int64_t frame = 0; frame < samples.frames; frame += framesPerBlock) {
        // The last block takes just the frames that are left.
        const std::int64_t frames = std::min(framesPerBlock, samples.frames - frame);
        const std::int64_t count = frames * samples.channels;
        if (auto failure =
                readAt(file.get(), samples.dataStart + frame * frameBytes,
                       {converter.space(count), static_cast<std::size_t>(frames * frameBytes)})) {
            // Earlier blocks have already reached the sink by now, so a caller that gets a reason
            // must discard what it built from them.
            return failure;
        }
        converter.hand(count, sink);
    }
    return std::nullopt;
}

}  // namespace tenvik
