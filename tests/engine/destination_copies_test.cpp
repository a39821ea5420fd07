/*
 * Checks copying a dropped file into destination folders, first as a plan and then as carried out.
 * plannedCopiesOf turns folders into entries, marking a target that already exists as failed.
 * makeDestinationCopy then carries out one entry, and the tests compare the files on disk with the
 * journal lines it hands to its recorder.
 */
#include "engine/destination_copies.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "corvella/file_url.h"
#include "support/temp_tree.h"

namespace {

using testsupport::TempTree;

// An empty `onlyNamesWith` gives a folder without conditions; other text becomes its single
// condition.
BRVDestFolder destination(const std::string& path, const std::string& onlyNamesWith = {}) {
    BRVDestFolder folder{.destinationFolderUrl = corvella::FileUrl::fromPath(path)};
    if (!onlyNamesWith.empty()) {
        folder.isConditional = true;
        folder.conditionsList = {{.seekText = onlyNamesWith}};
    }
    return folder;
}

TEST(DestinationCopies, EachReceivingFolderGetsACopyAndAnExistingTargetIsPlannedAsFailed) {
    TempTree tree;
    const std::string dropped = tree.write("d/x.png");
    tree.write("full/x.png", "there");

    // "x.png" does not contain "thumb", so the conditional folder yields no entry at all, not a
    // failed one: three folders give two copies, in the order of the folders.
    const std::vector<CopyEntry> copies = plannedCopiesOf(
        dropped, {destination(tree.path("out")), destination(tree.path("thumbs"), "thumb"),
                  destination(tree.path("full"))});

    ASSERT_EQ(copies.size(), 2U);
    EXPECT_EQ(copies[0].to, tree.path("out/x.png"));
    EXPECT_EQ(copies[0].outcome, Outcome::planned);
    EXPECT_EQ(copies[1].to, tree.path("full/x.png"));
    EXPECT_EQ(copies[1].outcome, Outcome::failed);
    EXPECT_EQ(copies[1].reason, "the target already exists");
}

// Makes `planned` with the lines it records kept, in order, as their outcomes.
struct MadeCopy {
    corvella::FileResult result = corvella::FileResult::success();
    std::vector<std::string> lines;
    int foldersWrittenIn = 0;
};

// Both recorder callbacks append to the same list, so the order of `lines` is the order of the
// calls whichever one was used. `addFirst` also has to return a result; here it reports success,
// so recording is never what stops a copy.
MadeCopy make(const CopyEntry& planned) {
    MadeCopy made;
    made.result = makeDestinationCopy(
        planned, corvella::fu_fileFacts(planned.dropped, corvella::Links::followed),
        {.record = {
             .add = [&](const corvella::OrderedJson& line) { made.lines.push_back(line.toText()); },
             .addFirst =
                 [&](const corvella::OrderedJson& line) {
                     made.lines.push_back(line.toText());
                     return corvella::FileResult::success();
                 }},
         .writingIn = [&](int) { ++made.foldersWrittenIn; }});
    return made;
}

TEST(DestinationCopies, ACopyIsNotedBeforeItIsPlacedAndItsOutcomeAfter) {
    TempTree tree;
    const std::string dropped = tree.write("d/x.png", "new");

    // Neither `out` nor `out/sub` exists yet, so the copy has to create both.
    const MadeCopy made = make({.dropped = dropped, .to = tree.path("out/sub/x.png")});

    ASSERT_TRUE(made.result) << made.result.error();
    EXPECT_EQ(tree.read("out/sub/x.png"), "new");
    EXPECT_EQ(made.foldersWrittenIn, 1);
    ASSERT_EQ(made.lines.size(), 2U);
    EXPECT_NE(made.lines[0].find("\"outcome\":\"intended\""), std::string::npos) << made.lines[0];
    EXPECT_NE(made.lines[1].find("\"outcome\":\"done\""), std::string::npos) << made.lines[1];
}

TEST(DestinationCopies, ATargetThatAppearedSinceThePlanStaysAndTheFailureIsRecorded) {
    TempTree tree;
    const std::string dropped = tree.write("d/x.png", "new");
    tree.write("out/x.png", "theirs");

    // The entry is built by hand instead of by plannedCopiesOf, which would have marked it failed.
    // That puts the target in place as if it had appeared after planning.
    const MadeCopy made = make({.dropped = dropped, .to = tree.path("out/x.png")});

    EXPECT_FALSE(made.result);
    EXPECT_EQ(tree.read("out/x.png"), "theirs");
    // A lone x.png also shows that no temporary file stays behind in the folder.
    EXPECT_EQ(testsupport::namesIn(tree.path("out")), (std::vector<std::string>{"x.png"}));
    // Comparing the whole list proves that the failure is the sole line, with no "intended" line
    // before it, and that its reason is the very error returned to the caller.
    EXPECT_EQ(made.lines,
              (std::vector<std::string>{journalLine(CopyEntry{.dropped = dropped,
                                                              .to = tree.path("out/x.png"),
                                                              .outcome = Outcome::failed,
                                                              .reason = made.result.error()})
                                            .toText()}));
}

}  // namespace
