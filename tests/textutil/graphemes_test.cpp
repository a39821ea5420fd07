/*
 * Checks how text is cut into the characters a reader sees, and how positions in characters map to
 * byte offsets and back. A Graphemes object is built from a text and then asked for its size,
 * single characters, slices and offsets. Positions outside the text are part of the contract: they
 * give empty text or are clamped.
 */
#include "textutil/graphemes.h"
#include "sample_texts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using textutil::Graphemes;

struct CountCase {
    std::string text;
    int characters;
};

TEST(Graphemes, CountsUserPerceivedCharacters) {
    // A CR LF pair counts as one character, but "\n\r" counts as two, because the order matters.
    const std::vector<CountCase> cases = {
        {"", 0},
        {"hello", 5},
        {"a" + samples::crlf + "b", 3},
        {"\n\r", 2},
        {samples::eAcuteComposed, 1},
        {samples::eAcuteDecomposed, 1},
        {samples::aWithTwoMarks + "b", 2},
        {samples::flagFrance + samples::flagFrance, 2},
        {samples::family, 1},
        {"x" + samples::family + "y", 3},
    };
    for (const CountCase& c : cases) {
        EXPECT_EQ(Graphemes(c.text).size(), c.characters) << c.text;
        EXPECT_EQ(textutil::characterCount(c.text), c.characters) << c.text;
    }
}

TEST(Graphemes, IllFormedBytesAreKeptAsCharactersOfTheirOwn) {
    // Bytes that are not valid UTF-8 must survive: the lone byte and the cut-off sequence each
    // form one character, so the full slice gives back the input unchanged.
    const std::string text = std::string("a\xFF") + "b\xE2\x82";
    const Graphemes chars(text);
    ASSERT_EQ(chars.size(), 4);
    EXPECT_EQ(chars.at(1), "\xFF");
    EXPECT_EQ(chars.at(3), "\xE2\x82");
    EXPECT_EQ(chars.slice(0, 4), text);
}

TEST(Graphemes, SlicesAndOffsetsClampIntoTheText) {
    const std::string text = "a" + samples::flagFrance + "b";
    const Graphemes chars(text);
    EXPECT_EQ(chars.at(1), samples::flagFrance);
    EXPECT_EQ(chars.at(-1), "");
    EXPECT_EQ(chars.at(3), "");
    EXPECT_EQ(chars.slice(-5, 2), "a" + samples::flagFrance);
    EXPECT_EQ(chars.slice(2, 99), "b");
    EXPECT_EQ(chars.slice(2, 1), "");
    // The flag takes eight bytes, so after the one-byte "a" position 2 starts at byte 9. Offset 3
    // falls inside the flag and maps back to its position, 1.
    EXPECT_EQ(chars.offset(2), 9u);
    EXPECT_EQ(chars.offset(99), text.size());
    EXPECT_EQ(chars.positionOfOffset(0), 0);
    EXPECT_EQ(chars.positionOfOffset(3), 1);
    EXPECT_EQ(chars.positionOfOffset(text.size()), 3);
    // The second number of a range is its end, not its length: the flag runs from byte 1 up to
    // byte 9.
    EXPECT_EQ((chars.byteRange(1, 2)), (textutil::TextRange{1, 9}));
}

TEST(Graphemes, CharactersListsEachCluster) {
    const std::vector<std::string> expected = {"x", samples::eAcuteDecomposed, samples::crlf,
                                               samples::family};
    EXPECT_EQ(
        textutil::characters("x" + samples::eAcuteDecomposed + samples::crlf + samples::family),
        expected);
}

TEST(Graphemes, ClampPositionStaysInsideBoundsForExtremeValues) {
    // The sum is 2147483653, which a 32-bit int cannot hold, so narrowing it before clamping would
    // give a wrong position.
    EXPECT_EQ(textutil::clampPosition(std::int64_t{5} - INT32_MIN, 0, 10), 10);
    EXPECT_EQ(textutil::clampPosition(-3, 0, 10), 0);
    EXPECT_EQ(textutil::clampPosition(4, 0, 10), 4);
}

}  // namespace
