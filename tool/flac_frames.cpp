#include "tool/flac_frames.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <fstream>
#include <memory>
#include <thread>

extern "C" {
#include <libavutil/crc.h>
}

#include "tool/checksums.h"

namespace tenvik {
namespace {

constexpr std::array<int, 12> codedSampleRates = {0,     88200, 176400, 192000, 8000,  16000,
                                                  22050, 24000, 32000,  44100,  48000, 96000};
constexpr std::array<int, 8> codedBitDepths = {0, 8, 12, -1, 16, 20, 24, 32};

// Bytes read from the file at a time.
constexpr std::size_t pieceSize = std::size_t{1} << 20;
// The longest frame header: 4 fixed bytes, a 7-byte number, 2 bytes each of block size and
// sample rate, the CRC-8.
constexpr std::size_t longestHeader = 16;

// The number coded like UTF-8 (up to 36 bits in 7 bytes) at bytes[at]; its length in `length`.
std::optional<std::int64_t> codedNumber(std::span<const std::uint8_t> bytes, std::size_t at,
                                        std::size_t& length) {
    if (at >= bytes.size()) {
        return std::nullopt;
    }
    const std::uint8_t first = bytes[at];
    std::size_t extra = 0;
    while (extra < 7 && (first & (0x80 >> extra)) != 0) {
        ++extra;
    }
    if (extra == 1 || first == 0xFF) {  // a continuation byte, or no number at all
        return std::nullopt;
    }
    if (extra > 0) {
        --extra;
    }
    std::int64_t value = extra == 0 ? first : first & (0x3F >> extra);
    if (at + extra >= bytes.size()) {
        return std::nullopt;
    }
    for (std::size_t i = 1; i <= extra; ++i) {
        if ((bytes[at + i] & 0xC0) != 0x80) {
            return std::nullopt;
        }
        value = (value << 6) | (bytes[at + i] & 0x3F);
    }
    length = extra + 1;
    return value;
}

std::uint32_t bigEndian(std::span<const std::uint8_t> bytes, std::size_t at, std::size_t count) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < count; ++i) {
        value = (value << 8) | bytes[at + i];
    }
    return value;
}

// The STREAMINFO block's fields, from its 34 bytes.
FlacStreamInfo streamInfo(std::span<const std::uint8_t> block) {
    const std::uint64_t packed =
        (std::uint64_t{bigEndian(block, 10, 4)} << 32) | bigEndian(block, 14, 4);
    return {.sampleRate = static_cast<int>(packed >> 44),
            .channels = static_cast<int>((packed >> 41) & 0x7) + 1,
            .bitsPerSample = static_cast<int>((packed >> 36) & 0x1F) + 1,
            .maxBlockSize = static_cast<int>(bigEndian(block, 2, 2)),
            .statedSamples = static_cast<std::int64_t>(packed & 0xFFFFFFFFFULL)};
}

// The file read forward piece by piece, with a little look-ahead kept across pieces.
class PieceReader {
  public:
    explicit PieceReader(const std::filesystem::path& path) : in_(path, std::ios::binary) {}

    bool good() const { return static_cast<bool>(in_) || in_.eof(); }
    // The bytes from `offset` on that are in memory, after making at least `wanted` of them so
    // unless the file ends first. `offset` never goes back before an earlier call's.
    std::span<const std::uint8_t> from(std::int64_t offset, std::size_t wanted) {
        if (offset > bufferOffset_ + static_cast<std::int64_t>(size_)) {
            // Skips what lies between unread.
            if (ended_) {
                return {};
            }
            in_.seekg(offset);
            size_ = 0;
            bufferOffset_ = offset;
        }
        const auto start = static_cast<std::size_t>(offset - bufferOffset_);
        if (size_ - start < wanted && !ended_) {
            refill(start, wanted);
            return {buffer_.get(), size_};
        }
        return {buffer_.get() + start, size_ - start};
    }

  private:
    // Keeps the bytes from `start` on and reads at least `wanted` more after them.
    void refill(std::size_t start, std::size_t wanted) {
        const std::size_t kept = size_ - start;
        const std::size_t needed = kept + std::max(pieceSize, wanted);
        if (needed > capacity_) {
            auto larger = std::make_unique_for_overwrite<std::uint8_t[]>(needed);
            std::copy_n(buffer_.get() + start, kept, larger.get());
            buffer_ = std::move(larger);
            capacity_ = needed;
        } else {
            std::memmove(buffer_.get(), buffer_.get() + start, kept);
        }
        bufferOffset_ += static_cast<std::int64_t>(start);
        in_.read(reinterpret_cast<char*>(buffer_.get() + kept),
                 static_cast<std::streamsize>(capacity_ - kept));
        size_ = kept + static_cast<std::size_t>(in_.gcount());
        ended_ = !in_;
    }

    std::ifstream in_;
    std::unique_ptr<std::uint8_t[]> buffer_;
    std::size_t capacity_ = 0;
    std::size_t size_ = 0;
    std::int64_t bufferOffset_ = 0;
    bool ended_ = false;
};

// Where the next sync code of a frame header may begin in `bytes`: 0xFF, then 0xF8 (fixed block
// size) or 0xF9 (variable). A 0xFF as the last byte counts, as what follows is unknown.
std::size_t nextSync(std::span<const std::uint8_t> bytes) {
    std::size_t at = 0;
    for (;;) {
        const auto* found = static_cast<const std::uint8_t*>(
            std::memchr(bytes.data() + at, 0xFF, bytes.size() - at));
        if (!found) {
            return bytes.size();
        }
        const auto index = static_cast<std::size_t>(found - bytes.data());
        if (index + 1 == bytes.size() || (bytes[index + 1] & 0xFE) == 0xF8) {
            return index;
        }
        at = index + 1;
    }
}

// The most bytes a frame of `blockSize` samples may take: twice what its samples take stored
// verbatim (a side channel one bit wider), with its headers and CRC. Encoders store a frame
// verbatim rather than let it grow past that, so a longer run of bytes is not one frame.
std::int64_t longestFrame(int blockSize, const FlacStreamInfo& info) {
    const std::int64_t verbatim =
        std::int64_t{blockSize} * info.channels * (info.bitsPerSample + 1) / 8;
    return 2 * verbatim + 8 * info.channels + std::int64_t{longestHeader} + 2;
}

// Reads "fLaC" and the metadata blocks; the offset of the first frame in `firstFrame`.
std::optional<FlacStreamInfo> readMetadata(PieceReader& reader, std::int64_t& firstFrame) {
    auto bytes = reader.from(0, 4 + 4 + 34);
    if (bytes.size() < 42 || std::memcmp(bytes.data(), "fLaC", 4) != 0 || (bytes[4] & 0x7F) != 0 ||
        bigEndian(bytes, 5, 3) != 34) {
        return std::nullopt;
    }
    const FlacStreamInfo info = streamInfo(bytes.subspan(8, 34));
    std::int64_t offset = 4;
    bool last = false;
    while (!last) {
        bytes = reader.from(offset, 4);
        if (bytes.size() < 4) {
            return std::nullopt;
        }
        last = (bytes[0] & 0x80) != 0;
        offset += 4 + bigEndian(bytes, 1, 3);
    }
    firstFrame = offset;
    return info;
}

}  // namespace

std::optional<FlacFrameHeader> readFlacFrameHeader(std::span<const std::uint8_t> bytes,
                                                   const FlacStreamInfo& info) {
    if (bytes.size() < 6 || bytes[0] != 0xFF || (bytes[1] & 0xFE) != 0xF8 ||
        (bytes[3] & 0x01) != 0) {
        return std::nullopt;
    }
    FlacFrameHeader header;
    header.variableBlockSize = (bytes[1] & 0x01) != 0;
    const int blockCode = bytes[2] >> 4;
    const int rateCode = bytes[2] & 0x0F;
    const int channelCode = bytes[3] >> 4;
    const int depthCode = (bytes[3] >> 1) & 0x07;
    const int channels = channelCode < 8 ? channelCode + 1 : channelCode <= 10 ? 2 : -1;
    const int depth = depthCode == 0 ? info.bitsPerSample : codedBitDepths[depthCode];
    if (blockCode == 0 || rateCode == 15 || channels < 0 || depth < 0) {
        return std::nullopt;
    }
    header.channels = channels;
    header.bitsPerSample = depth;
    std::size_t length = 0;
    const auto number = codedNumber(bytes, 4, length);
    if (!number) {
        return std::nullopt;
    }
    header.number = *number;
    std::size_t at = 4 + length;
    const std::size_t blockBytes = blockCode == 6 ? 1 : blockCode == 7 ? 2 : 0;
    const std::size_t rateBytes = rateCode == 12 ? 1 : rateCode >= 13 ? 2 : 0;
    if (at + blockBytes + rateBytes + 1 > bytes.size()) {
        return std::nullopt;
    }
    header.blockSize = blockCode == 1   ? 192
                       : blockCode <= 5 ? 576 << (blockCode - 2)
                       : blockCode <= 7 ? static_cast<int>(bigEndian(bytes, at, blockBytes)) + 1
                                        : 256 << (blockCode - 8);
    at += blockBytes;
    const int rate = rateCode == 0    ? info.sampleRate
                     : rateCode < 12  ? codedSampleRates[static_cast<std::size_t>(rateCode)]
                     : rateCode == 12 ? static_cast<int>(bytes[at]) * 1000
                     : rateCode == 13 ? static_cast<int>(bigEndian(bytes, at, 2))
                                      : static_cast<int>(bigEndian(bytes, at, 2)) * 10;
    at += rateBytes;
    if (av_crc(av_crc_get_table(AV_CRC_8_ATM), 0, bytes.data(), at + 1) != 0) {
        return std::nullopt;
    }
    header.sampleRate = rate;
    header.size = static_cast<int>(at + 1);
    return header;
}

bool agreesWithStreamInfo(const FlacFrameHeader& header, const FlacStreamInfo& info) {
    return header.sampleRate == info.sampleRate && header.channels == info.channels &&
           header.bitsPerSample == info.bitsPerSample;
}

std::optional<FlacFrameHeader> parseFlacFrameHeader(std::span<const std::uint8_t> bytes,
                                                    const FlacStreamInfo& info) {
    auto header = readFlacFrameHeader(bytes, info);
    return header && agreesWithStreamInfo(*header, info) ? header : std::nullopt;
}

namespace {

// The frames checked in one part of the file.
struct FrameRun {
    std::vector<FlacFrame> wanted;
    std::int64_t firstOffset = 0;
    std::int64_t firstNumber = 0;
    std::int64_t endSample = 0;  // where the last frame of the run ends
    std::int64_t endOffset = 0;  // where the frame after the run starts, or the file's end
    std::optional<std::int64_t> nextNumber;  // that frame's number; absent at the file's end
};

// Where a scan begins.
enum class Start {
    atFrame,           // a frame header lies exactly at the offset
    atNextFrameHeader  // the first valid frame header at or after the offset
};

// What every part of one file's scan shares.
struct ScanSetup {
    std::filesystem::path path;
    FlacStreamInfo info = {};
    bool variable = false;  // variable block size: headers number samples, not frames
    int blockSize = 0;      // the first frame's, which all but the last share when fixed
    FlacFrameFilter wanted;
};

// The first sample of a frame with header `header`.
std::int64_t firstSampleOf(const FlacFrameHeader& header, const ScanSetup& setup) {
    return setup.variable ? header.number : header.number * setup.blockSize;
}

// Whether a frame with header `next` may follow one with `frame`: numbered next, with the
// stream's parameters and kind of block size, and, with fixed block sizes, after a whole block.
bool followsInStream(const FlacFrameHeader& frame, const FlacFrameHeader& next,
                     const ScanSetup& setup) {
    const std::int64_t expected =
        setup.variable ? frame.number + frame.blockSize : frame.number + 1;
    return agreesWithStreamInfo(next, setup.info) && next.variableBlockSize == setup.variable &&
           next.number == expected && (setup.variable || frame.blockSize == setup.blockSize);
}

// Checks the frames from `from` on, each header numbered in sequence after the one before and
// each frame's CRC-16 correct, up to the first frame starting at `until` or later or to the end
// of the file. Absent when a frame fails its check or no frame is found.
std::optional<FrameRun> scanFrames(const ScanSetup& setup, std::int64_t from, Start start,
                                   std::int64_t until) {
    PieceReader reader(setup.path);
    std::int64_t offset = from;
    std::optional<FlacFrameHeader> frame;
    while (!frame) {
        const auto bytes = reader.from(offset, longestHeader);
        const std::size_t run = start == Start::atFrame ? 0 : nextSync(bytes);
        offset += static_cast<std::int64_t>(run);
        if (run == bytes.size()) {
            if (bytes.empty()) {
                return std::nullopt;
            }
            continue;
        }
        frame = parseFlacFrameHeader(reader.from(offset, longestHeader), setup.info);
        if (start == Start::atFrame && !frame) {
            return std::nullopt;
        }
        offset += frame ? 0 : 1;
    }
    FrameRun frames;
    frames.firstOffset = offset;
    frames.firstNumber = frame->number;
    std::int64_t frameStart = offset;
    // Closes the frame that began at frameStart and ends at `end`.
    const auto close = [&](std::int64_t end) {
        const std::int64_t first = firstSampleOf(*frame, setup);
        if (setup.wanted(first, frame->blockSize)) {
            frames.wanted.push_back({.offset = frameStart,
                                     .end = end,
                                     .firstSample = first,
                                     .blockSize = frame->blockSize});
        }
        frames.endSample = first + frame->blockSize;
    };
    std::uint16_t crc = extendFlacCrc16(0, reader.from(offset, 2).first(2));
    offset += 2;
    for (;;) {
        const auto bytes = reader.from(offset, longestHeader);
        if (bytes.empty()) {
            break;
        }
        const std::size_t run = nextSync(bytes);
        crc = extendFlacCrc16(crc, bytes.first(run));
        offset += static_cast<std::int64_t>(run);
        if (offset - frameStart > longestFrame(frame->blockSize, setup.info)) {
            return std::nullopt;
        }
        if (run == bytes.size()) {
            continue;
        }
        const auto candidate = reader.from(offset, longestHeader);
        if (crc == 0) {
            // A valid header after a correct CRC-16 ends the frame: it must be the next one.
            const auto next = readFlacFrameHeader(candidate, setup.info);
            if (next) {
                if (!followsInStream(*frame, *next, setup)) {
                    return std::nullopt;
                }
                close(offset);
                if (offset >= until) {
                    frames.endOffset = offset;
                    frames.nextNumber = next->number;
                    return frames;
                }
                frame = next;
                frameStart = offset;
                crc = extendFlacCrc16(0, candidate.first(2));
                offset += 2;
                continue;
            }
        }
        crc = extendFlacCrc16(crc, candidate.first(1));
        offset += 1;
    }
    if (!reader.good() || crc != 0) {
        return std::nullopt;
    }
    close(offset);
    frames.endOffset = offset;
    return frames;
}

// The runs of consecutive parts joined; absent unless each run ends where the next begins,
// numbered in sequence, the first at frame 0 and the last at the file's end.
std::optional<FlacScan> joinRuns(const FlacStreamInfo& info,
                                 std::vector<std::optional<FrameRun>> runs) {
    FlacScan scan;
    scan.info = info;
    for (std::size_t k = 0; k < runs.size(); ++k) {
        if (!runs[k] || (k == 0 && runs[k]->firstNumber != 0) ||
            (k > 0 && (runs[k - 1]->endOffset != runs[k]->firstOffset ||
                       runs[k - 1]->nextNumber != runs[k]->firstNumber)) ||
            (k + 1 == runs.size() && runs[k]->nextNumber)) {
            return std::nullopt;
        }
        scan.wanted.insert(scan.wanted.end(), runs[k]->wanted.begin(), runs[k]->wanted.end());
    }
    scan.totalSamples = runs.back()->endSample;
    return scan;
}

// Bytes of frames one thread checks at least.
constexpr std::int64_t bytesPerThread = std::int64_t{8} << 20;

}  // namespace

std::optional<FlacStreamInfo> readFlacStreamInfo(const std::filesystem::path& path) {
    PieceReader reader(path);
    std::int64_t firstFrame = 0;
    return reader.good() ? readMetadata(reader, firstFrame) : std::nullopt;
}

std::optional<FlacScan> scanFlacFrames(const std::filesystem::path& path,
                                       const FlacFrameFilter& wanted) {
    std::int64_t firstFrame = 0;
    ScanSetup setup{.path = path, .info = {}, .wanted = wanted};
    {
        PieceReader reader(path);
        const auto info = reader.good() ? readMetadata(reader, firstFrame) : std::nullopt;
        const auto first = info
                               ? parseFlacFrameHeader(reader.from(firstFrame, longestHeader), *info)
                               : std::nullopt;
        if (!first) {
            return std::nullopt;
        }
        setup.info = *info;
        setup.variable = first->variableBlockSize;
        setup.blockSize = first->blockSize;
    }
    std::error_code error;
    const auto size = static_cast<std::int64_t>(std::filesystem::file_size(path, error));
    if (error) {
        return std::nullopt;
    }
    // The frames are checked in parts side by side, one thread each, then joined; a part that
    // began at something that only looks like a header does not join, and then one thread
    // checks the whole file.
    const auto threads =
        std::clamp<std::int64_t>(std::min<std::int64_t>(std::thread::hardware_concurrency(), 4), 1,
                                 std::max<std::int64_t>(1, (size - firstFrame) / bytesPerThread));
    std::vector<std::int64_t> bounds;
    for (std::int64_t k = 0; k <= threads; ++k) {
        bounds.push_back(k == threads ? size : firstFrame + (size - firstFrame) / threads * k);
    }
    std::vector<std::optional<FrameRun>> runs(static_cast<std::size_t>(threads));
    {
        std::vector<std::jthread> workers;
        for (std::size_t k = 1; k < runs.size(); ++k) {
            workers.emplace_back([&, k] {
                runs[k] = scanFrames(setup, bounds[k], Start::atNextFrameHeader, bounds[k + 1]);
            });
        }
        runs[0] = scanFrames(setup, firstFrame, Start::atFrame, bounds[1]);
    }
    if (auto scan = joinRuns(setup.info, std::move(runs)); scan || threads == 1) {
        return scan;
    }
    std::vector<std::optional<FrameRun>> whole;
    whole.push_back(scanFrames(setup, firstFrame, Start::atFrame, size));
    return joinRuns(setup.info, std::move(whole));
}

}  // namespace tenvik
