/*
 * Checks how NameIndex pairs a list of file names with the files of a listing: which positions
 * each name gets, how Unicode spellings of one name compare, and how a skip callback filters the
 * hits. The helper listingOf turns absolute paths into a FileList, and positionsOf looks names up
 * in such a list with hashes made from that same list. The skipping test calls positionsIn itself,
 * so that it can record what the callback is asked. A result holds one vector per name, in the
 * order of the names, and its numbers are places in the listing.
 */
#include "engine/name_index.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "corvella/file_list.h"
#include "support/file_list_of.h"

namespace {

using corvella::FileList;

// A listing of `paths` (absolute paths of files), in that order, under the root.
std::shared_ptr<const FileList> listingOf(const std::vector<std::string>& paths) {
    std::vector<std::string> relative;
    for (const std::string& path : paths) {
        // The list is built relative to the root, so the leading slash goes: "/s/y.png" becomes
        // "s/y.png". An empty path would make substr throw.
        relative.push_back(path.substr(1));
    }
    return std::make_shared<const FileList>(testsupport::fileListOf("/", relative));
}

// The positions in `listing` found for each of `names`, with nothing skipped.
std::vector<std::vector<std::size_t>> positionsOf(const std::vector<std::string>& names,
                                                  const std::vector<std::string>& listing) {
    const auto shared = listingOf(listing);
    return NameIndex(names).positionsIn(*shared, *name_match::nameHashesOf(shared),
                                        [](const std::string&) { return false; });
}

const std::string kNfc = "caf\xC3\xA9.png";           // "café.png", é as one code point
const std::string kNfd = "cafe\xCC\x81.png";          // "café.png", e and a combining accent
// 0xE9 opens a three-byte sequence in UTF-8 and the dot cannot continue one, so the name is
// malformed. The dot also ends the hex escape; a hex digit there would be read as part of it.
const std::string kBroken = "caf\xE9.png";            // Latin-1 bytes, not UTF-8
const std::string kReplaced = "caf\xEF\xBF\xBD.png";  // the same with U+FFFD in place

TEST(NameIndex, MatchesWholeNamesWithCanonicallyEquivalentFormsEqual) {
    const struct {
        const char* what;
        std::string dropped;
        std::string listed;
        bool matches;
    } cases[] = {
        {"same ASCII name", "x.png", "x.png", true},
        {"letter case counts", "x.png", "X.png", false},
        {"extension counts", "x.png", "x.png.bak", false},
        {"part of a name", "x.png", "ax.png", false},
        {"NFC dropped, NFD listed", kNfc, kNfd, true},
        {"NFD dropped, NFC listed", kNfd, kNfc, true},
        {"bytes that are not UTF-8, same bytes", kBroken, kBroken, true},
        {"bytes that are not UTF-8 against their U+FFFD form", kBroken, kReplaced, false},
        {"U+FFFD form against bytes that are not UTF-8", kReplaced, kBroken, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The folders in front make a hit depend on the last path component. With one file listed,
        // 0 is the only position a match can give.
        const auto found = positionsOf({c.dropped}, {"/s/a/" + c.listed});
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0], c.matches ? std::vector<std::size_t>{0} : std::vector<std::size_t>{});
    }
}

TEST(NameIndex, MatchesKeepListingOrderAndRepeatedNamesShareThem) {
    const std::vector<std::string> listing = {"/s/1/x.png", "/s/y.png", "/s/2/x.png",
                                              "/s/3/" + kNfd};
    // x.png sits at 0 and 2, and the NFC name finds its NFD spelling at 3. z.png has no file but
    // still gets an empty entry, so results stay aligned with the names.
    const auto found = positionsOf({"x.png", kNfc, "x.png", "z.png"}, listing);
    const std::vector<std::vector<std::size_t>> expected = {{0, 2}, {3}, {0, 2}, {}};
    EXPECT_EQ(found, expected);

    // kNfd differs from kNfc in its bytes yet counts as its repeat, so the flags are true at 2 and
    // 3.
    const NameIndex index({"x.png", kNfc, "x.png", kNfd, "z.png"});
    const std::vector<bool> repeats = {false, false, true, true, false};
    for (std::size_t i = 0; i < repeats.size(); ++i) {
        EXPECT_EQ(index.repeatsAnEarlierName(i), repeats[i]) << i;
    }
}

// `skip` is asked about the whole path of each file named like one of the index's, and only
// about those.
TEST(NameIndex, SkippedPathsAreLeftOut) {
    const auto listing =
        listingOf({"/s/keep/x.png", "/s/skip/x.png", "/s/skip/y.png", "/s/other.png"});
    std::vector<std::string> asked;
    const auto found = NameIndex({"x.png", "y.png"})
                           .positionsIn(*listing, *name_match::nameHashesOf(listing),
                                        [&](const std::string& path) {
                                            asked.push_back(path);
                                            return path.starts_with("/s/skip/");
                                        });
    // The only y.png lies under the skipped folder, so its entry is there but empty.
    const std::vector<std::vector<std::size_t>> expected = {{0}, {}};
    EXPECT_EQ(found, expected);
    EXPECT_EQ(asked, (std::vector<std::string>{"/s/keep/x.png", "/s/skip/x.png", "/s/skip/y.png"}));
}

TEST(NameIndex, HashesAreKeptWithTheirListing) {
    const auto listing = listingOf({"/s/x.png"});
    // The two results are compared as returned, without the dereference that positionsIn needs, so
    // the test is about getting the same handle twice.
    EXPECT_EQ(name_match::nameHashesOf(listing), name_match::nameHashesOf(listing));
}

}  // namespace
