#include "tool/checksums.h"

#include <array>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace tenvik {
namespace {

// A CRC of `Width` bits (16 or 32) with `polynomial` (its x^Width term left out), held in
// `Value`.
template <typename Value, int Width, std::uint32_t polynomial>
class MsbFirstCrc {
  public:
    static constexpr Value mask = static_cast<Value>(~Value{0});

    constexpr MsbFirstCrc() {
        for (unsigned byte = 0; byte < 256; ++byte) {
            std::uint64_t crc = std::uint64_t{byte} << (Width - 8);
            for (int bit = 0; bit < 8; ++bit) {
                crc = (crc >> (Width - 1)) != 0 ? ((crc << 1) ^ polynomial) & mask : crc << 1;
            }
            tables_[0][byte] = static_cast<Value>(crc);
        }
        for (std::size_t k = 1; k < tables_.size(); ++k) {
            for (unsigned byte = 0; byte < 256; ++byte) {
                const Value previous = tables_[k - 1][byte];
                tables_[k][byte] =
                    static_cast<Value>((previous << 8) ^ tables_[0][previous >> (Width - 8)]);
            }
        }
    }

    // x^power modulo the polynomial.
    static constexpr std::uint64_t powerOfX(int power) {
        std::uint64_t remainder = 1;
        for (int i = 0; i < power; ++i) {
            remainder = (remainder >> (Width - 1)) != 0 ? ((remainder << 1) ^ polynomial) & mask
                                                        : remainder << 1;
        }
        return remainder;
    }

    // Eight bytes at a time: table k holds each byte's CRC followed by k zero bytes, and the
    // CRC so far is added to the first Width bits.
    Value extend(Value crc, const std::uint8_t* at, const std::uint8_t* end) const {
        for (; end - at >= 8; at += 8) {
            Value next = 0;
            for (int i = 0; i < 8; ++i) {
                const unsigned held =
                    i < Width / 8 ? static_cast<unsigned>(crc >> (Width - 8 * (i + 1))) & 0xFFU
                                  : 0U;
                next ^= tables_[7 - i][at[i] ^ held];
            }
            crc = next;
        }
        for (; at < end; ++at) {
            crc = static_cast<Value>((crc << 8) ^ tables_[0][(crc >> (Width - 8)) ^ *at]);
        }
        return crc;
    }

  private:
    std::array<std::array<Value, 256>, 8> tables_{};
};

using FlacCrc16 = MsbFirstCrc<std::uint16_t, 16, 0x8005>;
using OggCrc32 = MsbFirstCrc<std::uint32_t, 32, 0x04C11DB7>;
constexpr FlacCrc16 flacCrc16;
constexpr OggCrc32 oggCrc32;

#if defined(__x86_64__)
// Runs shorter than this are quicker through the tables.
constexpr std::size_t foldingThreshold = 64;

bool canFold() {
    static const bool supported =
        __builtin_cpu_supports("pclmul") != 0 && __builtin_cpu_supports("ssse3") != 0;
    return supported;
}

// Folds 16 bytes at a time with carry-less multiplication: the 128 bits held so far, times
// x^128, are congruent to their high half times (x^192 mod P) plus their low half times
// (x^128 mod P), so each block adds two products (under 128 bits) and keeps the remainder. The
// last 128 bits then go through the tables. The CRC so far is added to the first bits.
template <typename Crc, typename Value, int Width>
__attribute__((target("pclmul,ssse3"))) Value extendFolding(const Crc& tables, Value crc,
                                                            const std::uint8_t* at,
                                                            const std::uint8_t* end) {
    const std::size_t head = static_cast<std::size_t>(end - at) % 16;
    crc = tables.extend(crc, at, at + head);
    at += head;
    // Reverses the bytes of a block, so that its first bit is the highest power of x.
    const __m128i reverse = _mm_set_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    const __m128i factors = _mm_set_epi64x(static_cast<long long>(Crc::powerOfX(192)),
                                           static_cast<long long>(Crc::powerOfX(128)));
    __m128i held = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at)), reverse);
    held = _mm_xor_si128(
        held, _mm_set_epi64x(static_cast<long long>(std::uint64_t{crc} << (64 - Width)), 0));
    for (at += 16; at < end; at += 16) {
        const __m128i block =
            _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at)), reverse);
        held = _mm_xor_si128(_mm_xor_si128(_mm_clmulepi64_si128(held, factors, 0x11),
                                           _mm_clmulepi64_si128(held, factors, 0x00)),
                             block);
    }
    alignas(16) std::array<std::uint8_t, 16> last{};
    _mm_store_si128(reinterpret_cast<__m128i*>(last.data()), _mm_shuffle_epi8(held, reverse));
    return tables.extend(0, last.data(), last.data() + last.size());
}
#endif

template <typename Crc, typename Value, int Width>
Value extendCrc(const Crc& tables, Value crc, std::span<const std::uint8_t> bytes) {
    const std::uint8_t* at = bytes.data();
    const std::uint8_t* end = at + bytes.size();
#if defined(__x86_64__)
    if (bytes.size() >= foldingThreshold && canFold()) {
        return extendFolding<Crc, Value, Width>(tables, crc, at, end);
    }
#endif
    return tables.extend(crc, at, end);
}

}  // namespace

std::uint16_t extendFlacCrc16(std::uint16_t crc, std::span<const std::uint8_t> bytes) {
    return extendCrc<FlacCrc16, std::uint16_t, 16>(flacCrc16, crc, bytes);
}

std::uint32_t extendOggCrc32(std::uint32_t crc, std::span<const std::uint8_t> bytes) {
    return extendCrc<OggCrc32, std::uint32_t, 32>(oggCrc32, crc, bytes);
}

}  // namespace tenvik
