/*
 * Checks how dropped names are paired with the files of a listing. A `NameIndex` is built from the
 * names and a case mode, and `positionsIn` then gives, for each name in order, the listing
 * positions of the files whose last path component equals it. Names are compared in the form
 * `comparableName` gives them, which evens out Unicode composition and, on request, letter case.
 * `nameHashesOf` keeps hashes per listing and case mode, which one test checks directly.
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
        // The root is "/", so the leading slash must go: "/s/1/x.png" becomes "s/1/x.png". An
        // empty path would make `substr` throw.
        relative.push_back(path.substr(1));
    }
    return std::make_shared<const FileList>(testsupport::fileListOf("/", relative));
}

using name_match::NameCase;

// The positions in `listing` found for each of `names`, with nothing skipped.
std::vector<std::vector<std::size_t>> positionsOf(const std::vector<std::string>& names,
                                                  const std::vector<std::string>& listing,
                                                  NameCase nameCase = NameCase::significant) {
    return NameIndex(names, nameCase).positionsIn(listingOf(listing), [](const std::string&) {
        return false;
    });
}

// The hex escape ends at the dot, since a dot is no hex digit.
const std::string kNfc = "caf\xC3\xA9.png";           // "café.png", é as one code point
const std::string kNfd = "cafe\xCC\x81.png";          // "café.png", e and a combining accent
// 0xE9 opens a three-byte UTF-8 sequence, but a dot follows instead of a continuation byte.
const std::string kBroken = "caf\xE9.png";            // Latin-1 bytes, not UTF-8
const std::string kReplaced = "caf\xEF\xBF\xBD.png";  // the same with U+FFFD in place

TEST(NameIndex, MatchesWholeNamesWithCanonicallyEquivalentFormsEqual) {
    // Each row gives the expected answer for both case modes. The sharp s literals are split
    // because a hex escape takes in every hex digit that follows, and the "e" would become part of
    // it. Case folding turns "straße" into "strasse" and both sigmas into one letter, but leaves
    // the dotless i apart from "i".
    const struct {
        const char* what;
        std::string dropped;
        std::string listed;
        bool matches;
        bool matchesIgnoringCase;
    } cases[] = {
        {"same ASCII name", "x.png", "x.png", true, true},
        {"letter case", "x.png", "X.png", false, true},
        {"letter case of the extension", "Logo.PNG", "logo.png", false, true},
        {"extension counts", "x.png", "x.png.bak", false, false},
        {"part of a name", "x.png", "ax.png", false, false},
        {"NFC dropped, NFD listed", kNfc, kNfd, true, true},
        {"NFD dropped, NFC listed", kNfd, kNfc, true, true},
        {"NFC upper dropped, NFD listed", "CAF\xC3\x89.png", kNfd, false, true},
        {"sharp s and SS",
         "stra\xC3\x9F"
         "e.png",
         "STRASSE.png", false, true},
        {"final and capital sigma", "\xCE\xA3.png", "\xCF\x82.png", false, true},
        {"dotless i and I", "\xC4\xB1.png", "I.png", false, false},
        {"bytes that are not UTF-8, same bytes", kBroken, kBroken, true, true},
        {"bytes that are not UTF-8, other case", kBroken, "CAF\xC9.png", false, false},
        {"bytes that are not UTF-8 against their U+FFFD form", kBroken, kReplaced, false, false},
        {"U+FFFD form against bytes that are not UTF-8", kReplaced, kBroken, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const NameCase nameCase : {NameCase::significant, NameCase::ignored}) {
            const bool matches = nameCase == NameCase::ignored ? c.matchesIgnoringCase : c.matches;
            // The listed name sits two folders deep, so a match shows that the folders play no
            // part in the comparison.
            const auto found = positionsOf({c.dropped}, {"/s/a/" + c.listed}, nameCase);
            ASSERT_EQ(found.size(), 1u);
            // The listing holds one file, so a match can only be position 0.
            EXPECT_EQ(found[0], matches ? std::vector<std::size_t>{0} : std::vector<std::size_t>{})
                << (nameCase == NameCase::ignored ? "ignoring case" : "with case");
        }
    }
}

TEST(NameIndex, MatchesKeepListingOrderAndRepeatedNamesShareThem) {
    const std::vector<std::string> listing = {"/s/1/x.png", "/s/y.png", "/s/2/x.png",
                                              "/s/3/" + kNfd};
    const auto found = positionsOf({"x.png", kNfc, "x.png", "z.png"}, listing);
    // Both x.png entries get positions 0 and 2, the composed name finds its decomposed form at 3,
    // and z.png keeps an empty entry so that results stay aligned with the names.
    const std::vector<std::vector<std::size_t>> expected = {{0, 2}, {3}, {0, 2}, {}};
    EXPECT_EQ(found, expected);

    const NameIndex index({"x.png", kNfc, "x.png", kNfd, "z.png", "X.PNG"}, NameCase::significant);
    // The decomposed name at index 3 repeats the composed one at index 1, while "X.PNG" is a new
    // name because case counts here.
    const std::vector<bool> repeats = {false, false, true, true, false, false};
    for (std::size_t i = 0; i < repeats.size(); ++i) {
        EXPECT_EQ(index.repeatsAnEarlierName(i), repeats[i]) << i;
    }
}

// Ignoring case, names that differ only in case find the same files and repeat one another.
TEST(NameIndex, NamesDifferingInCaseAreOneNameWhileCaseIsIgnored) {
    const std::vector<std::string> listing = {"/s/1/logo.png", "/s/2/LOGO.PNG", "/s/3/x.png",
                                              "/s/4/Logo.png"};
    const std::vector<std::string> names = {"Logo.png", "x.png", "LOGO.png", "X.PNG"};
    // "Logo.png" and "LOGO.png" both compare as "logo.png", so each takes positions 0, 1 and 3,
    // whatever the spelling in the listing.
    const std::vector<std::vector<std::size_t>> expected = {{0, 1, 3}, {2}, {0, 1, 3}, {2}};
    EXPECT_EQ(positionsOf(names, listing, NameCase::ignored), expected);
    const NameIndex index(names, NameCase::ignored);
    // The first spelling of a name is never a repeat; the later ones are, even where their letters
    // differ in case.
    const std::vector<bool> repeats = {false, false, true, true};
    for (std::size_t i = 0; i < repeats.size(); ++i) {
        EXPECT_EQ(index.repeatsAnEarlierName(i), repeats[i]) << i;
    }
}

// `skip` is asked about the whole path of each file named like one of the index's, and only
// about those.
TEST(NameIndex, SkippedPathsAreLeftOut) {
    const auto listing =
        listingOf({"/s/keep/x.png", "/s/skip/x.png", "/s/skip/y.png", "/s/other.png"});
    // Records the calls to `skip` in order, so the test can tell which files were asked about as
    // well as which were left out.
    std::vector<std::string> asked;
    const auto found = NameIndex({"x.png", "y.png"}, NameCase::significant)
                           .positionsIn(listing, [&](const std::string& path) {
                               asked.push_back(path);
                               return path.starts_with("/s/skip/");
                           });
    // The only y.png is skipped, which leaves that name an empty entry rather than removing it.
    const std::vector<std::vector<std::size_t>> expected = {{0}, {}};
    EXPECT_EQ(found, expected);
    // "/s/other.png" is absent because no dropped name matches it, and the rest come in listing
    // order.
    EXPECT_EQ(asked, (std::vector<std::string>{"/s/keep/x.png", "/s/skip/x.png", "/s/skip/y.png"}));
}

// Each case's hashes are kept apart: a batch that ignores case never gets a case-sensitive
// batch's hashes, nor makes that one compute its own.
TEST(NameIndex, HashesAreKeptWithTheirListingForEachCase) {
    // The capital matters: this name's form changes to "x.png" when case is ignored, so the two
    // sets of hashes can differ.
    const auto listing = listingOf({"/s/X.png"});
    const auto withCase = name_match::nameHashesOf(listing, NameCase::significant);
    const auto ignoringCase = name_match::nameHashesOf(listing, NameCase::ignored);
    // Both modes are asked for before either is asked for again, so this would fail if the second
    // had displaced the first.
    EXPECT_EQ(name_match::nameHashesOf(listing, NameCase::significant), withCase);
    EXPECT_EQ(name_match::nameHashesOf(listing, NameCase::ignored), ignoringCase);
    EXPECT_NE(*withCase, *ignoringCase);
}

TEST(NameIndex, ComparableNames) {
    EXPECT_EQ(name_match::comparableName("Logo.PNG", NameCase::ignored), "logo.png");
    EXPECT_EQ(name_match::comparableName("Logo.PNG", NameCase::significant), "Logo.PNG");
    // Composition is evened out even when case counts: the decomposed name comes back composed.
    EXPECT_EQ(name_match::comparableName(kNfd, NameCase::significant), kNfc);
    // Bytes that are not UTF-8 come back unchanged, even when case is ignored.
    EXPECT_EQ(name_match::comparableName(kBroken, NameCase::ignored), kBroken);
    // Both sides are folded, so the test requires them to agree without fixing the common
    // spelling.
    EXPECT_EQ(name_match::comparableName("STRASSE", NameCase::ignored),
              name_match::comparableName("Stra\xC3\x9F"
                                         "e",
                                         NameCase::ignored));
}

}  // namespace
