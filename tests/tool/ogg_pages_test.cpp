/*
 * Tests the check that an Ogg file consists wholly of intact pages of one stream. Each case makes
 * a file's bytes, mostly by cutting, changing or extending a fixture, and the test writes them to
 * a temporary tree and compares the verdict. A page with another serial number needs a new CRC, so
 * a helper rebuilds it; one case proves that helper by remaking a page unchanged.
 */
#include "tool/ogg_pages.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include "support/temp_tree.h"
#include "tool_test_files.h"

namespace tenvik {
namespace {

using tenviktest::fixtureBytes;

// The first page of `ogg` with its serial number set to `serial` and its CRC made anew
// (polynomial 0x04C11DB7, most significant bit first, CRC field zero while computed).
std::string firstPageWithSerial(const std::string& ogg, std::uint32_t serial) {
    // Byte 26 counts the segments and the table of their sizes starts at byte 27. One segment of
    // 30 bytes makes a page of 27 + 1 + 30 = 58. The casts to unsigned matter: where char is
    // signed, a segment size of 255 would otherwise count as -1.
    const std::size_t segments = static_cast<std::uint8_t>(ogg[26]);
    std::size_t size = 27 + segments;
    for (std::size_t i = 27; i < 27 + segments; ++i) {
        size += static_cast<std::uint8_t>(ogg[i]);
    }
    std::string page = ogg.substr(0, size);
    for (int i = 0; i < 4; ++i) {
        // Serial number and CRC are both stored lowest byte first. The serial must be in place,
        // and the old CRC cleared, before the sum below is taken.
        page[14 + i] = static_cast<char>(serial >> (8 * i));
        page[22 + i] = 0;
    }
    std::uint32_t crc = 0;
    for (const char byte : page) {
        crc ^= std::uint32_t{static_cast<std::uint8_t>(byte)} << 24;
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc & 0x80000000U) != 0 ? (crc << 1) ^ 0x04C11DB7U : crc << 1;
        }
    }
    for (int i = 0; i < 4; ++i) {
        page[22 + i] = static_cast<char>(crc >> (8 * i));
    }
    return page;
}

// Reads the serial number from its highest byte down: bytes 01 02 00 00 give 0x0201. The string
// must begin with a page.
std::uint32_t serialOf(const std::string& ogg) {
    std::uint32_t serial = 0;
    for (int i = 3; i >= 0; --i) {
        serial = serial << 8 | static_cast<std::uint8_t>(ogg[14 + i]);
    }
    return serial;
}

struct PagesCase {
    std::string name;
    // A function, so that fixtures are read when the case runs and not when the cases are
    // registered.
    std::function<std::string()> file;
    // Cases that must be refused leave this out.
    bool intact = false;
};

void PrintTo(const PagesCase& c, std::ostream* out) {
    *out << c.name;
}

class OggPages : public testing::TestWithParam<PagesCase> {};

TEST_P(OggPages, AreIntactOnlyWhenEveryByteIsInACheckedPageOfOneStream) {
    testsupport::TempTree tree;
    EXPECT_EQ(oggPagesIntact(tree.write("file.ogg", GetParam().file())), GetParam().intact);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OggPages,
    testing::Values(
        PagesCase{"Vorbis", [] { return fixtureBytes("vorbis.ogg"); }, true},
        PagesCase{"Opus", [] { return fixtureBytes("opus.ogg"); }, true},
        // Cut where a page ends: what is left is whole pages.
        PagesCase{"CutBetweenPages",
                  [] {
                      const auto ogg = fixtureBytes("vorbis.ogg");
                      // The last "OggS" marks the start of the last page, which is dropped whole.
                      return ogg.substr(0, ogg.rfind("OggS"));
                  },
                  true},
        // The page made anew with its own serial is the page itself.
        PagesCase{"FirstPageRemade",
                  [] {
                      const auto ogg = fixtureBytes("vorbis.ogg");
                      const auto page = firstPageWithSerial(ogg, serialOf(ogg));
                      // The remade page is as long as the old one, so the rest of the file follows
                      // it unmoved.
                      return page + ogg.substr(page.size());
                  },
                  true},
        PagesCase{"Empty", [] { return std::string(); }},
        PagesCase{"NotOgg", [] { return fixtureBytes("pcm_s16.wav"); }},
        PagesCase{"OneByteChanged",
                  [] {
                      auto ogg = fixtureBytes("vorbis.ogg");
                      // Flips a single bit, leaving the length as it was.
                      ogg[ogg.size() / 2] = static_cast<char>(ogg[ogg.size() / 2] ^ 0x10);
                      return ogg;
                  }},
        PagesCase{"CutInAPage",
                  [] {
                      const auto ogg = fixtureBytes("vorbis.ogg");
                      return ogg.substr(0, ogg.size() - 100);
                  }},
        PagesCase{"BytesAfterTheLastPage", [] { return fixtureBytes("vorbis.ogg") + "tail"; }},
        PagesCase{"BytesBeforeTheFirstPage", [] { return "ID3" + fixtureBytes("vorbis.ogg"); }},
        PagesCase{"ASecondStream",
                  [] {
                      const auto ogg = fixtureBytes("vorbis.ogg");
                      // The added page has a right CRC and a serial number one higher, so the
                      // change of stream is what must be noticed.
                      return ogg + firstPageWithSerial(ogg, serialOf(ogg) + 1);
                  }}),
    [](const testing::TestParamInfo<PagesCase>& testCase) { return testCase.param.name; });

}  // namespace
}  // namespace tenvik
