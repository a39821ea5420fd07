/*
 * Checks a store that packs names into blocks of fixed size and returns a 32-bit end position for
 * each. A name is read back from its own end and the end before it, so callers must keep the ends
 * in the order of adding.
 */
#include "corvella/internal/name_blocks.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace corvella::internal {
namespace {

// Adds every name, then reads each back from its end and the end before it.
std::vector<std::string> addedAndReadBack(const std::vector<std::string>& names) {
    NameBlocks blocks;
    std::vector<std::uint32_t> ends;
    for (const std::string& name : names) {
        ends.push_back(blocks.add(name));
    }
    std::vector<std::string> read;
    for (std::size_t i = 0; i < ends.size(); ++i) {
        read.emplace_back(blocks.between(i == 0 ? 0 : ends[i - 1], ends[i]));
    }
    return read;
}

TEST(NameBlocks, EveryNameReadsBackWholeAcrossBlocks) {
    constexpr std::size_t kBlock = NameBlocks::kBlockSize;
    // Leaves 3 bytes in the block: "123" fills them exactly, while "12345" does not fit and must
    // still read back whole, although the end before it lies in front of the unused bytes.
    const std::string almostABlock(kBlock - 3, 'a');
    const struct {
        const char* what;
        std::vector<std::string> names;
    } cases[] = {
        {"short names, an empty one among them", {"x.png", "", "b", std::string("n\0ul", 4)}},
        {"the next name does not fit in what is left", {almostABlock, "12345", "z"}},
        {"the next name fits exactly", {almostABlock, "123", "z"}},
        {"an empty name at a block's end", {almostABlock, "123", "", "next"}},
        {"names of a whole block each", {std::string(kBlock, 'b'), std::string(kBlock, 'c'), "d"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(addedAndReadBack(c.names), c.names) << c.what;
    }
}

TEST(NameBlocks, ANameLongerThanABlockIsRefused) {
    NameBlocks blocks;
    // A name of exactly kBlockSize is accepted in the cases above, so this is the first length
    // refused.
    EXPECT_THROW((void)blocks.add(std::string(NameBlocks::kBlockSize + 1, 'x')), std::length_error);
}

}  // namespace
}  // namespace corvella::internal
