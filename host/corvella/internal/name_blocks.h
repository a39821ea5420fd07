#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace corvella::internal {

// Names kept one after another in blocks of a fixed size, each name whole in one block: adding a
// name never moves the ones before it, so a list of millions of names grows without ever holding
// two copies of them. A name is told by where it ends and where the one before it ended.
//   NameBlocks names;
//   const std::uint32_t a = names.add("a.png"), b = names.add("b.png");
//   names.between(0, a) == "a.png", names.between(a, b) == "b.png"
class NameBlocks {
  public:
    // The most bytes one name may have (a file name has at most 255).
    static constexpr std::uint32_t kBlockSize = std::uint32_t{1} << 20;

    // Adds `name` after the others; returns where it ends. Throws std::length_error for a name
    // longer than kBlockSize, or when the names would outgrow 4 GiB.
    [[nodiscard]] std::uint32_t add(std::string_view name);
    // The name that ends at `end`, added right after the one that ends at `previousEnd` (0 for
    // the first); valid until the next add.
    [[nodiscard]] std::string_view between(std::uint32_t previousEnd, std::uint32_t end) const;

  private:
    std::vector<std::string> blocks_;
};

}  // namespace corvella::internal
