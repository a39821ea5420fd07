#pragma once

#include <bitset>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "corvella/file_list.h"

// Names are compared whole, extension included, case-sensitive, with canonically equivalent
// Unicode forms equal: through their comparable form and its hash.
namespace name_match {

// The form names are compared in: NFC, which is the name itself for ASCII (and for bytes that are
// not UTF-8).
std::string comparableName(std::string_view fileName);

// The comparable-name hash of every file name of a listing, in listing order.
using NameHashes = std::vector<std::uint32_t>;

// The name hashes of `listing`, computed once per listing and kept while the listing lives, so
// every batch answered from one cached listing shares them. Safe to call from several threads.
std::shared_ptr<const NameHashes> nameHashesOf(
    const std::shared_ptr<const corvella::FileList>& listing);

}  // namespace name_match

// The names a batch looks for, indexed once; one pass over a listing's name hashes then finds
// the paths that bear each of them, whatever the number of names.
class NameIndex {
  public:
    explicit NameIndex(const std::vector<std::string>& fileNames);

    // For each name given to the index, in that order, the positions in `listing` (whose name
    // hashes are `hashes`) of the files named like it, in listing order, leaving out the files
    // whose path `skip` holds for. Only the paths of files so named are built.
    //   positionsIn({"/s/x.png", "/s/y.png", "/s/b/x.png"}, ..., skip "/s/b/...") for {"x.png"}
    //       == {{0}}
    std::vector<std::vector<std::size_t>> positionsIn(
        const corvella::FileList& listing, const name_match::NameHashes& hashes,
        const std::function<bool(const std::string&)>& skip) const;

    // True when the name given at `position` equals one given before it.
    bool repeatsAnEarlierName(std::size_t position) const { return repeats_[position]; }

  private:
    // Bits of the hash that tell at once that a listed name is none of the indexed ones.
    static constexpr std::size_t kFilterBits = 1 << 18;

    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const {
            return std::hash<std::string_view>{}(text);
        }
    };

    // Each distinct comparable name and its slot; the slot of every given name.
    std::unordered_map<std::string, std::size_t, Hash, std::equal_to<>> slots_;
    std::vector<std::size_t> slotOfName_;
    std::vector<bool> repeats_;
    std::bitset<kFilterBits> maybeIndexed_;
};
