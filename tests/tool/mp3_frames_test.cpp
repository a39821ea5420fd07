/*
 * Tests whether an MP3 frame is told apart from one the decoder would refuse, using frames written
 * bit by bit. A case changes a few fields of a plain frame; frame() lays out header, optional CRC
 * and side information in the order of the format and fills the rest with padding. The field
 * widths must add up exactly, since one bit too many or too few would shift each field after it.
 */
#include "tool/mp3_frames.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tenvik {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Writes bits most significant first.
class BitWriter {
  public:
    // Takes the lowest `count` bits of `value`, the highest of them first. A new zero byte is
    // begun whenever the last one is full, so fields may cross bytes: 11 ones fill one byte and
    // the top 3 bits of the next.
    void write(unsigned value, int count) {
        for (int i = count - 1; i >= 0; --i) {
            if (bits_ % 8 == 0) {
                bytes_.push_back(0);
            }
            bytes_.back() |= static_cast<std::uint8_t>(((value >> i) & 1U) << (7 - bits_ % 8));
            ++bits_;
        }
    }
    Bytes padded(std::size_t size) {
        // Also cuts: a `size` below what was written drops the end, which is how a frame of 20
        // bytes loses part of its side information.
        bytes_.resize(size, 0x55);
        return bytes_;
    }

  private:
    Bytes bytes_;
    std::size_t bits_ = 0;
};

struct GranuleBits {
    // The limit is 288, as these values come in pairs and a granule has 576 lines; the 9-bit field
    // can state up to 511.
    unsigned bigValues = 100;
    bool windowSwitching = false;
    // Written only when windowSwitching is set; type 0 is then refused.
    unsigned blockType = 2;
};

struct FrameBits {
    bool mpeg1 = true;
    int channels = 2;
    bool crc = false;
    unsigned layer = 1;  // layer III
    unsigned bitRate = 9;
    unsigned sampleRate = 0;
    GranuleBits odd;  // the last granule of the last channel
    // The default fits the other defaults: 144 * 128000 / 44100 is 417 bytes, rounded down.
    std::size_t size = 417;
};

// A frame whose every granule is plain but the last, which is `bits.odd`.
Bytes frame(const FrameBits& bits) {
    BitWriter out;
    out.write(0x7FF, 11);
    out.write(bits.mpeg1 ? 3 : 2, 2);
    out.write(bits.layer, 2);
    // The bit is inverted: 0 announces a CRC.
    out.write(bits.crc ? 0 : 1, 1);
    out.write(bits.bitRate, 4);
    out.write(bits.sampleRate, 2);
    out.write(0, 2);
    out.write(bits.channels == 1 ? 3 : 0, 2);
    out.write(0, 6);
    if (bits.crc) {
        // A fixed number, not a computed CRC; it moves the side information on by two bytes.
        out.write(0xBEEF, 16);
    }
    out.write(0, bits.mpeg1 ? 9 : 8);
    out.write(0, bits.mpeg1 ? (bits.channels == 1 ? 5 : 3) : bits.channels);
    if (bits.mpeg1) {
        out.write(0, 4 * bits.channels);
    }
    // MPEG-1 has two granules for each channel, MPEG-2 one. MPEG-1 stereo gives 20 bits before the
    // granules and 4 * 59 in them: 256 bits, or 32 bytes.
    const int granules = (bits.mpeg1 ? 2 : 1) * bits.channels;
    for (int g = 0; g < granules; ++g) {
        // The odd granule comes last, so a check that stops at an earlier one would miss it.
        const GranuleBits granule = g + 1 == granules ? bits.odd : GranuleBits{};
        out.write(300, 12);
        out.write(granule.bigValues, 9);
        out.write(150, 8);
        out.write(0, bits.mpeg1 ? 4 : 9);
        out.write(granule.windowSwitching ? 1 : 0, 1);
        if (granule.windowSwitching) {
            out.write(granule.blockType, 2);
            // Both branches take 22 bits, so window switching does not move what follows.
            out.write(0, 1 + 2 * 5 + 3 * 3);
        } else {
            out.write(0, 3 * 5 + 4 + 3);
        }
        out.write(0, bits.mpeg1 ? 3 : 2);
    }
    return out.padded(bits.size);
}

struct FrameCase {
    std::string name;
    FrameBits bits;
    bool decodes;
};

void PrintTo(const FrameCase& c, std::ostream* out) {
    *out << c.name;
}

class Mp3Frames : public testing::TestWithParam<FrameCase> {};

TEST_P(Mp3Frames, FramesTheDecoderRefusesAreTold) {
    EXPECT_EQ(mp3FrameDecodes(frame(GetParam().bits)), GetParam().decodes);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Mp3Frames,
    testing::Values(
        FrameCase{"Stereo", {.odd = {}}, true},
        FrameCase{"WithCrc", {.crc = true, .odd = {}}, true},
        FrameCase{"ShortBlocks", {.odd = {.windowSwitching = true, .blockType = 2}}, true},
        FrameCase{"MostBigValues", {.odd = {.bigValues = 288}}, true},
        FrameCase{"TooManyBigValues", {.odd = {.bigValues = 289}}, false},
        FrameCase{"WindowSwitchWithBlockType0",
                  {.odd = {.windowSwitching = true, .blockType = 0}},
                  false},
        FrameCase{"Mpeg2Mono",
                  {.mpeg1 = false, .channels = 1, .bitRate = 1, .odd = {}, .size = 26},
                  true},
        FrameCase{"Mpeg2MonoTooManyBigValues",
                  {.mpeg1 = false, .channels = 1, .odd = {.bigValues = 400}, .size = 26},
                  false},
        FrameCase{"FreeFormat", {.bitRate = 0, .odd = {}}, false},
        FrameCase{"BadBitRate", {.bitRate = 15, .odd = {}}, false},
        FrameCase{"ReservedSampleRate", {.sampleRate = 3, .odd = {}}, false},
        FrameCase{"LayerTwo", {.layer = 2, .odd = {}}, false},
        FrameCase{"CutInTheSideInformation", {.odd = {}, .size = 20}, false}),
    [](const testing::TestParamInfo<FrameCase>& testCase) { return testCase.param.name; });

}  // namespace
}  // namespace tenvik
