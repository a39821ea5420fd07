/*
 * Builds batch records in memory and checks the three ways they are printed: the lines of a plan,
 * the lines of a finished batch and the JSON document of a plan. All tests start from one shared
 * plan and change the fields they are about, so a change to that plan alters the expected text of
 * several tests.
 */
#include "cli/record_printer.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Holds at least one entry of each kind, with a copy that has already failed. No backup folder is
// set and no original is kept, which is what brings out the line "Undo needs backup".
BatchRecord planWithoutBackup() {
    // The size of the target before it is replaced feeds the total, hence "(5 bytes)" for the
    // single replacement.
    corvella::FileFacts before;
    before.size = 5;
    return {
        .header = {.workflowName = "Site",
                   .searchFolder = "/s",
                   .dropped = {"/d/x", "/d/y", "/d/z"}},
        .replacements = {{.dropped = "/d/x", .target = "/s/a/x", .before = before}},
        .copies = {{.dropped = "/d/y", .to = "/dest/y"},
                   {.dropped = "/d/z",
                    .to = "/dest/z",
                    .outcome = Outcome::failed,
                    .reason = "the target already exists"}},
        .usedFiles = {{.action = UsedFileEntry::Action::remove, .from = "/d/x"},
                      {.action = UsedFileEntry::Action::subfolder,
                       .from = "/d/y",
                       .to = "/d/Replaced Files/16Dec26_140102/y"}},
        .failures = {{"Could not replace /s/r", "it is read-only"}},
    };
}

TEST(RecordPrinter, PlanLinesTellEachActionThenTheTotals) {
    // The lines come by kind: replacements, copies, used files, failures, the note on undo, and
    // the totals last.
    EXPECT_EQ(planLines(planWithoutBackup()),
              (std::vector<std::string>{
                  "replace /s/a/x with /d/x",
                  "copy /d/y to /dest/y",
                  "cannot copy /d/z to /dest/z: the target already exists",
                  "delete /d/x",
                  "move /d/y to /d/Replaced Files/16Dec26_140102/y",
                  "Could not replace /s/r: it is read-only",
                  "Undo needs backup",
                  "dry run: would replace 1 files (5 bytes) for 3 dropped files; nothing was "
                  "changed",
              }));
    // The same plan with a backup: the replacement now names the backup folder, and the note on
    // undo must vanish.
    BatchRecord withBackup = planWithoutBackup();
    withBackup.header.backupFolder = "/s/Backup Files 20261216-140102";
    withBackup.replacements[0].kept = "/s/Backup Files 20261216-140102/a/x";
    const std::vector<std::string> lines = planLines(withBackup);
    EXPECT_EQ(lines[0],
              "replace /s/a/x with /d/x (original kept in /s/Backup Files 20261216-140102)");
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Undo needs backup"), 0);

    // What the workflow left is told before the totals, in the order every result tells it.
    BatchRecord withLeft = planWithoutBackup();
    withLeft.header.excludedMatches = 1;
    withLeft.header.upToDateMatches = 12;
    withLeft.header.newerMatches = 3;
    withLeft.header.ignoreNameCase = true;
    const std::vector<std::string> leftLines = planLines(withLeft);
    // Guards the step back from the end below, which needs at least five lines.
    ASSERT_GE(leftLines.size(), 5u);
    // Takes the four lines before the last one, which is the totals. The count of 1 gives the
    // singular "1 file".
    EXPECT_EQ(std::vector<std::string>(leftLines.end() - 5, leftLines.end() - 1),
              (std::vector<std::string>{"1 file of the same name excluded", "12 already up to date",
                                        "3 newer, left", "names compared ignoring case"}));
    EXPECT_NE(planJson(withLeft).toText().find(R"("excluded":1,"upToDate":12,"newer":3)"),
              std::string::npos);
    // These lines come from withBackup, where ignoreNameCase was not set, so the note must not
    // appear.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "names compared ignoring case"), 0);
}

// A finished batch tells what it did; what failed or was taken back is not among its actions.
TEST(RecordPrinter, DoneLinesTellEachActionCarriedOut) {
    BatchRecord record = planWithoutBackup();
    record.replacements[0].outcome = Outcome::done;
    record.replacements[0].kept = "/s/Backup Files 20261216-140102/a/x";
    // This replacement was undone again, so /s/b/x must not show up among the lines.
    record.replacements.push_back(
        {.dropped = "/d/x", .target = "/s/b/x", .outcome = Outcome::takenBack});
    record.copies[0].outcome = Outcome::done;
    // Deleting /d/x failed, so no line tells of it; the copy of /d/z is still failed from the
    // shared plan and is left out likewise.
    record.usedFiles[0].outcome = Outcome::failed;
    record.usedFiles[1].outcome = Outcome::done;
    record.usedFiles.push_back(
        {.action = UsedFileEntry::Action::trash, .from = "/d/z", .outcome = Outcome::done});
    // Four actions are done and four lines come out, with neither failures nor totals. The
    // original is named by its own kept path here, while a plan names only the backup folder.
    EXPECT_EQ(doneLines(record), (std::vector<std::string>{
                                     "replaced /s/a/x with /d/x (original kept as /s/Backup Files "
                                     "20261216-140102/a/x)",
                                     "copied /d/y to /dest/y",
                                     "moved /d/y to /d/Replaced Files/16Dec26_140102/y",
                                     "moved /d/z to the trash",
                                 }));
}

// Every path of the plan's document in the one output form: a path that is not UTF-8 as its
// bytes, in the header and in the entries alike.
TEST(RecordPrinter, PlanJsonWritesEachPathInTheOutputForm) {
    BatchRecord plan = planWithoutBackup();
    plan.header.searchFolder = "/s\xe9";
    plan.replacements[0].target = "/s\xe9/a/x";
    const std::string json = planJson(plan).toText();
    // The value is base64 of the raw bytes: 2F 73 E9 becomes "L3Pp".
    EXPECT_NE(json.find(R"("searchFolder":{"bytes":"L3Pp"})"), std::string::npos) << json;
    // The choice is made for each path by itself: the dropped path of the same entry is valid
    // UTF-8 and stays a plain string.
    EXPECT_NE(json.find(R"("dropped":"/d/x","target":{"bytes":"L3PpL2EveA=="})"), std::string::npos)
        << json;
    EXPECT_EQ(json.find("file://"), std::string::npos) << json;
}

}  // namespace
