#include "corvella/internal/name_blocks.h"

#include <cstddef>
#include <stdexcept>

namespace corvella::internal {
namespace {

// Blocks that 32-bit ends can reach.
constexpr std::size_t kMostBlocks = (std::size_t{1} << 32) / NameBlocks::kBlockSize;

}  // namespace

std::uint32_t NameBlocks::add(std::string_view name) {
    if (name.size() > kBlockSize) {
        throw std::length_error("a name in a file list has at most 1 MiB");
    }
    if (blocks_.empty() || blocks_.back().size() + name.size() > kBlockSize) {
        // The last block's room left goes unused: a name never straddles two blocks.
        if (blocks_.size() == kMostBlocks) {
            throw std::length_error("a file list holds at most 4 GiB of names");
        }
        blocks_.emplace_back().reserve(kBlockSize);
    }
    std::string& block = blocks_.back();
    block.append(name);
    const std::size_t end = (blocks_.size() - 1) * kBlockSize + block.size();
    if (end > UINT32_MAX) {
        throw std::length_error("a file list holds at most 4 GiB of names");
    }
    return static_cast<std::uint32_t>(end);
}

std::string_view NameBlocks::between(std::uint32_t previousEnd, std::uint32_t end) const {
    if (end == previousEnd) {
        return {};
    }
    // A name that did not fit in the block of the one before it begins a block of its own.
    const std::uint32_t block = (end - 1) / kBlockSize;
    const std::uint32_t blockStart = block * kBlockSize;
    const std::uint32_t begin = previousEnd > blockStart ? previousEnd : blockStart;
    return std::string_view(blocks_[block]).substr(begin - blockStart, end - begin);
}

}  // namespace corvella::internal
