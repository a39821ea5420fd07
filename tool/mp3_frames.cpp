#include "tool/mp3_frames.h"

#include <cstddef>

namespace tenvik {
namespace {

// Reads bits most significant first; past the end it gives zeros and remembers it went there.
class BitReader {
  public:
    explicit BitReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    unsigned read(int count) {
        unsigned value = 0;
        for (int i = 0; i < count; ++i, ++position_) {
            const std::size_t byte = position_ / 8;
            const unsigned bit =
                byte < bytes_.size() ? (bytes_[byte] >> (7 - position_ % 8)) & 1U : 0U;
            value = (value << 1) | bit;
        }
        return value;
    }
    bool overran() const { return position_ > bytes_.size() * 8; }

  private:
    std::span<const std::uint8_t> bytes_;
    std::size_t position_ = 0;
};

}  // namespace

bool mp3FrameDecodes(std::span<const std::uint8_t> packet) {
    BitReader bits(packet);
    const unsigned sync = bits.read(11);
    const unsigned version = bits.read(2);  // 0: MPEG-2.5, 1: reserved, 2: MPEG-2, 3: MPEG-1
    const unsigned layer = bits.read(2);    // 1: layer III
    const unsigned unprotected = bits.read(1);
    const unsigned bitRate = bits.read(4);
    const unsigned sampleRate = bits.read(2);
    bits.read(2);  // padding, private
    const unsigned mode = bits.read(2);
    bits.read(6);  // mode extension, copyright, original, emphasis
    if (sync != 0x7FF || version == 1 || layer != 1 || bitRate == 0 || bitRate == 15 ||
        sampleRate == 3) {
        return false;
    }
    if (unprotected == 0) {
        bits.read(16);  // CRC, which the decoder does not check
    }
    const bool mpeg1 = version == 3;
    const int channels = mode == 3 ? 1 : 2;
    const int granules = mpeg1 ? 2 : 1;
    bits.read(mpeg1 ? 9 : 8);                               // main data begin
    bits.read(mpeg1 ? (channels == 1 ? 5 : 3) : channels);  // private bits
    if (mpeg1) {
        bits.read(4 * channels);  // scale factor selection
    }
    for (int granule = 0; granule < granules; ++granule) {
        for (int channel = 0; channel < channels; ++channel) {
            bits.read(12);  // part 2 and 3 length
            if (bits.read(9) > 288) {
                return false;
            }
            bits.read(8);              // global gain
            bits.read(mpeg1 ? 4 : 9);  // scale factor compression
            if (bits.read(1) != 0) {   // window switching
                if (bits.read(2) == 0) {
                    return false;
                }
                bits.read(1 + 2 * 5 + 3 * 3);  // mixed block, tables, subblock gains
            } else {
                bits.read(3 * 5 + 4 + 3);  // tables, region counts
            }
            bits.read(mpeg1 ? 3 : 2);  // preflag (MPEG-1), scale factor scale, count1 table
        }
    }
    return !bits.overran();
}

}  // namespace tenvik
