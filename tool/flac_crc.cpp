#include "tool/flac_crc.h"

#include <array>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace tenvik {
namespace {

constexpr unsigned polynomial = 0x8005;

// x^power modulo the polynomial, as the 16 bits of its remainder.
constexpr std::uint64_t powerOfX(int power) {
    unsigned remainder = 1;
    for (int i = 0; i < power; ++i) {
        remainder <<= 1;
        if ((remainder & 0x10000U) != 0) {
            remainder ^= 0x10000U | polynomial;
        }
    }
    return remainder;
}

// Eight bytes at a time: table k holds each byte's CRC followed by k zero bytes.
class SlicedTables {
  public:
    constexpr SlicedTables() {
        for (unsigned byte = 0; byte < 256; ++byte) {
            unsigned crc = byte << 8;
            for (int bit = 0; bit < 8; ++bit) {
                crc = (crc & 0x8000U) != 0 ? (crc << 1) ^ polynomial : crc << 1;
            }
            tables_[0][byte] = static_cast<std::uint16_t>(crc);
        }
        for (std::size_t k = 1; k < tables_.size(); ++k) {
            for (unsigned byte = 0; byte < 256; ++byte) {
                const unsigned previous = tables_[k - 1][byte];
                tables_[k][byte] =
                    static_cast<std::uint16_t>((previous << 8) ^ tables_[0][previous >> 8]);
            }
        }
    }

    std::uint16_t extend(std::uint16_t crc, const std::uint8_t* at, const std::uint8_t* end) const {
        for (; end - at >= 8; at += 8) {
            crc = tables_[7][at[0] ^ (crc >> 8)] ^ tables_[6][at[1] ^ (crc & 0xFF)] ^
                  tables_[5][at[2]] ^ tables_[4][at[3]] ^ tables_[3][at[4]] ^ tables_[2][at[5]] ^
                  tables_[1][at[6]] ^ tables_[0][at[7]];
        }
        for (; at < end; ++at) {
            crc = static_cast<std::uint16_t>((crc << 8) ^ tables_[0][(crc >> 8) ^ *at]);
        }
        return crc;
    }

  private:
    std::array<std::array<std::uint16_t, 256>, 8> tables_{};
};

constexpr SlicedTables slicedTables;

#if defined(__x86_64__)
// Runs shorter than this are quicker through the tables.
constexpr std::size_t foldingThreshold = 64;

// Folds 16 bytes at a time with carry-less multiplication: the 128 bits held so far, times
// x^128, are congruent to their high half times (x^192 mod P) plus their low half times
// (x^128 mod P), so each block adds two products and keeps the remainder unchanged. The last
// 128 bits then go through the tables. The CRC so far is added to the first 16 bits.
__attribute__((target("pclmul,ssse3"))) std::uint16_t extendFolding(std::uint16_t crc,
                                                                    const std::uint8_t* at,
                                                                    const std::uint8_t* end) {
    const std::size_t head = static_cast<std::size_t>(end - at) % 16;
    crc = slicedTables.extend(crc, at, at + head);
    at += head;
    // Reverses the bytes of a block, so that its first bit is the highest power of x.
    const __m128i reverse = _mm_set_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    const __m128i factors = _mm_set_epi64x(static_cast<long long>(powerOfX(192)),
                                           static_cast<long long>(powerOfX(128)));
    __m128i held = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at)), reverse);
    held = _mm_xor_si128(held, _mm_set_epi64x(static_cast<long long>(std::uint64_t{crc} << 48), 0));
    for (at += 16; at < end; at += 16) {
        const __m128i block =
            _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at)), reverse);
        held = _mm_xor_si128(_mm_xor_si128(_mm_clmulepi64_si128(held, factors, 0x11),
                                           _mm_clmulepi64_si128(held, factors, 0x00)),
                             block);
    }
    alignas(16) std::array<std::uint8_t, 16> last{};
    _mm_store_si128(reinterpret_cast<__m128i*>(last.data()), _mm_shuffle_epi8(held, reverse));
    return slicedTables.extend(0, last.data(), last.data() + last.size());
}

bool canFold() {
    static const bool supported =
        __builtin_cpu_supports("pclmul") != 0 && __builtin_cpu_supports("ssse3") != 0;
    return supported;
}
#endif

}  // namespace

std::uint16_t extendFlacCrc16(std::uint16_t crc, std::span<const std::uint8_t> bytes) {
    const std::uint8_t* at = bytes.data();
    const std::uint8_t* end = at + bytes.size();
#if defined(__x86_64__)
    if (bytes.size() >= foldingThreshold && canFold()) {
        return extendFolding(crc, at, end);
    }
#endif
    return slicedTables.extend(crc, at, end);
}

}  // namespace tenvik
