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

// Names are compared whole, extension included, with canonically equivalent Unicode forms equal,
// case-sensitive unless a workflow ignores case: through their comparable form and its hash.
namespace name_match {

// Whether two names that differ only in letter case are the same name.
enum class NameCase { significant, ignored };

// The form names are compared in: NFC, which is the name itself for ASCII; with case ignored, the
// caseless form (ICU's full default case folding, textutil::caselessForm), so "Logo.PNG" meets
// "logo.png", "STRASSE" meets "straße" and "ΣΟΦΟΣ" meets "σοφος". Bytes that are not UTF-8 are
// their own form either way.
//   comparableName("Logo.PNG", NameCase::ignored) == comparableName("LOGO.png", NameCase::ignored)
std::string comparableName(std::string_view fileName, NameCase nameCase);

// The comparable-name hash of every file name of a listing, in listing order.
using NameHashes = std::vector<std::uint32_t>;

// The name hashes of `listing` under `nameCase`, computed once per listing and case and kept while
// the listing lives, so every batch answered from one cached listing shares them (and the hashes
// of a case no batch asks for are never computed). Safe to call from several threads.
std::shared_ptr<const NameHashes> nameHashesOf(
    const std::shared_ptr<const corvella::FileList>& listing, NameCase nameCase);

}  // namespace name_match

// The names a batch looks for, indexed once; one pass over a listing's name hashes then finds
// the paths that bear each of them, whatever the number of names.
class NameIndex {
  public:
    NameIndex(const std::vector<std::string>& fileNames, name_match::NameCase nameCase);

    // For each name given to the index, in that order, the positions in `listing` of the files
    // named like it (under the index's NameCase, one lookup a listed name through its kept
    // hashes), in listing order, leaving out the files whose path `skip` holds for. Only the
    // paths of files so named are built.
    //   positionsIn({"/s/x.png", "/s/y.png", "/s/b/x.png"}, skip "/s/b/...") for {"x.png"}
    //       == {{0}}
    std::vector<std::vector<std::size_t>> positionsIn(
        const std::shared_ptr<const corvella::FileList>& listing,
        const std::function<bool(const std::string&)>& skip) const;

    // True when the name given at `position` equals one given before it (under the index's
    // NameCase: "A.png" repeats "a.png" when case is ignored).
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

    name_match::NameCase nameCase_;
    // Each distinct comparable name and its slot; the slot of every given name.
    std::unordered_map<std::string, std::size_t, Hash, std::equal_to<>> slots_;
    std::vector<std::size_t> slotOfName_;
    std::vector<bool> repeats_;
    std::bitset<kFilterBits> maybeIndexed_;
};
