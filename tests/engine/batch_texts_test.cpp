/*
 * Checks the texts and numbers a batch shows while it runs: the progress value of a copy, the
 * phase lines, and the form in which a file name can be printed on one line. The functions are
 * called directly with fixed values, without running a batch.
 */
#include "engine/batch_texts.h"

#include <gtest/gtest.h>

namespace {

struct SpanCase {
    batch_texts::CopyProgressSpan span;
    // Chooses the function to ask: backupCopy() if true, replaceCopy() if false.
    bool backupCopy;
    double fraction;
    double expected;
};

// One dropped file with two matches and backup on: each copy's start and end.
TEST(CopyProgressSpan, WorkedExampleWithBackup) {
    // With one file and two copies a span is 1/3 wide. The backups run from 0 to 1/3 and from 1/6
    // to 1/2, the replacements from 1/2 to 5/6 and from 2/3 to 1. The last row has no backup: half
    // of a span that starts at 1/3 gives 1/2.
    const SpanCase cases[] = {
        {{1, 1, 1, 2, true}, true, 0.0, 0.0},
        {{1, 1, 1, 2, true}, true, 1.0, 1.0 / 3},
        {{1, 1, 1, 2, true}, false, 0.0, 0.5},
        {{1, 1, 1, 2, true}, false, 1.0, 5.0 / 6},
        {{1, 2, 1, 2, true}, true, 0.0, 1.0 / 6},
        {{1, 2, 1, 2, true}, true, 1.0, 0.5},
        {{1, 2, 1, 2, true}, false, 0.0, 4.0 / 6},
        {{1, 2, 1, 2, true}, false, 1.0, 1.0},
        {{2, 1, 2, 1, false}, false, 0.5, 1.0 / 3 + 0.5 / 3},
    };
    for (const SpanCase& c : cases) {
        const double value =
            c.backupCopy ? c.span.backupCopy(c.fraction) : c.span.replaceCopy(c.fraction);
        // Thirds and sixths have no exact double, hence the small tolerance.
        EXPECT_NEAR(value, c.expected, 1e-12)
            << "file " << c.span.fileCounter << " copy " << c.span.copyCounter;
    }
}

TEST(BatchTexts, PhasesAndSubPhases) {
    EXPECT_EQ(batch_texts::seekingPhase("Site"), "Seeking Folder:\nSite structure...");
    EXPECT_EQ(batch_texts::creatingBackupPhase("Backup Files 20261216-140102"),
              "Creating Backup Folder:\nBackup Files 20261216-140102");
    EXPECT_EQ(batch_texts::replacingPhase("x.png"), "Replacing:\nx.png");
    EXPECT_EQ(batch_texts::replacingSubPhase(1, 2, 3), "[1 of 2, 3 copies]");
    EXPECT_EQ(batch_texts::zippingPhase(4), "Zipping:\n4 Files...");
    // The first number can be the larger one, since one dropped file may replace several.
    EXPECT_EQ(batch_texts::donePhase(3, 2), "Done:\nReplaced 3 files of 2");
}

// Line breaks and tabs become letter escapes, other control characters and stray bytes two hex
// digits. A backslash stays as it is, so the result is for reading and cannot be turned back for
// certain.
TEST(BatchTexts, PrintableEscapesControlCharactersAndBytesThatAreNotUtf8) {
    const struct {
        std::string text;
        std::string line;
    } cases[] = {
        {"plain name.png", "plain name.png"},
        {"a\nb.png", "a\\nb.png"},
        {"tab\tcr\r", "tab\\tcr\\r"},
        {"\x1b[2J\x7f", "\\x1b[2J\\x7f"},
        {std::string("nul\0end", 7), "nul\\x00end"},
        {"caf\xC3\xA9 back\\slash", "caf\xC3\xA9 back\\slash"},
        {"Lat\xE9in", "Lat\\xe9in"},
        {"lone \x80 and cut \xE2\x9C", "lone \\x80 and cut \\xe2\\x9c"},
        {"\xE2\x9C\x93 \xF0\x9F\x98\x80", "\xE2\x9C\x93 \xF0\x9F\x98\x80"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(batch_texts::printable(c.text), c.line) << c.line;
    }
}

}  // namespace
