// The headline of a batch's or an undo's result names each kind of change it made.
#include "engine/batch_result.h"

#include <string>

#include <gtest/gtest.h>

namespace {

using Kind = BatchResult::Kind;

// The count of files is told even when it is 0, the other kinds only above 0: {.newer = 1} gives
// "Replaced 0 files (0 bytes), 1 newer, left". The bytes come from written, not size, as the first
// row shows with 3 against 900. Each noun follows its own count, as in "5 files" beside "1 dropped
// file".
TEST(BatchResult, SummaryNamesEachKindOfChange) {
    const struct {
        BatchResult result;
        std::string summary;
    } cases[] = {
        {{.files = 1, .size = 900, .written = 3}, "Replaced 1 file (3 bytes)"},
        {{.files = 0}, "Replaced 0 files (0 bytes)"},
        {{.files = 5, .written = 100, .copies = 3, .trashed = 1},
         "Replaced 5 files (100 bytes), copied 3 to destination folders, moved 1 dropped file to "
         "the Trash"},
        {{.files = 2, .written = 6, .deleted = 2},
         "Replaced 2 files (6 bytes), deleted 2 dropped files"},
        {{.files = 0, .copies = 1, .filedAway = 1},
         "Replaced 0 files (0 bytes), copied 1 to destination folders, moved 1 dropped file into "
         "their subfolder"},
        {{.files = 1, .written = 3, .upToDate = 12, .newer = 3},
         "Replaced 1 file (3 bytes), 12 already up to date, 3 newer, left"},
        {{.newer = 1}, "Replaced 0 files (0 bytes), 1 newer, left"},
        {{.files = 2,
          .written = 6,
          .excluded = 1,
          .notChosen = 1,
          .ignoredNameCase = true,
          .stopped = true},
         "Replaced 2 files (6 bytes), 1 file of the same name excluded, 1 file not chosen, names "
         "compared ignoring case, stopped by you"},
        {{.kind = Kind::undo, .files = 1}, "Took back 1 file"},
        {{.kind = Kind::undo, .files = 5, .copies = 3, .broughtBack = 1},
         "Took back 5 files, removed 3 copies from destination folders, brought back 1 dropped "
         "file"},
        {{.kind = Kind::undo, .files = 0, .copies = 1, .broughtBack = 2},
         "Took back 0 files, removed 1 copy from destination folders, brought back 2 dropped "
         "files"},
    };
    // EXPECT rather than ASSERT, so one wrong row does not hide the rows after it.
    for (const auto& c : cases) {
        EXPECT_EQ(summaryOf(c.result), c.summary);
    }
}

// Replaced files count only with a backup path: files = 1 alone gives false, the same with a
// backup gives true. Copies, and dropped files moved to the Trash or a subfolder, count without
// one, since they can be removed or moved back; a deleted file cannot.
TEST(BatchResult, SomethingToTakeBackIsAKeptOriginalACopyOrAMovedDroppedFile) {
    const struct {
        const char* description;
        BatchResult result;
        bool left;
    } cases[] = {
        {"replaced with a backup", {.files = 1, .backup = "/s/Backup Files 1"}, true},
        {"replaced without a backup", {.files = 1}, false},
        {"a copy only", {.copies = 1}, true},
        {"a dropped file trashed", {.trashed = 1}, true},
        {"a dropped file put in its subfolder", {.filedAway = 1}, true},
        {"a dropped file deleted", {.deleted = 1}, false},
        {"nothing at all", {}, false},
    };
    for (const auto& c : cases) {
        // The rows differ only in a bool, so the description is what tells which one failed.
        EXPECT_EQ(c.result.leftSomethingToTakeBack(), c.left) << c.description;
    }
}

}  // namespace
