#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "journal/batch_record.h"

// What a batch, or the undo of one, leaves to show the person who started it once it is over.
struct BatchResult {
    enum class Kind { batch, undo };
    Kind kind = Kind::batch;
    // The workflow the batch ran for.
    std::string workflowId{};
    // Its record in the journal; empty when none was kept (it cannot be undone then).
    std::string recordId{};
    // The files replaced (a batch) or put back and removed (an undo).
    std::int64_t files = 0;
    // Bytes of the files replaced, before they were (what the statistics count); of an undo,
    // those of the originals it put back (what it takes back out of the statistics).
    std::int64_t size = 0;
    // Of a batch: the bytes it wrote over the matches, the copies it made into destination
    // folders, and the dropped files the used-file policy moved to the Trash, deleted or put into
    // their subfolder. Of an undo: the copies it removed and the dropped files it brought back
    // (`files` being the originals it put back).
    std::int64_t written = 0;
    std::int64_t copies = 0;
    std::int64_t trashed = 0;
    std::int64_t deleted = 0;
    std::int64_t filedAway = 0;
    std::int64_t broughtBack = 0;
    // Of a batch: the files of a dropped file's name that the workflow's exclusion patterns left
    // out.
    std::int64_t excluded = 0;
    // Of a batch: the matches the workflow left as they were, already holding the dropped file's
    // bytes ("Leave Identical Files") or not older than it ("Only Replace Older Files").
    std::int64_t upToDate = 0;
    std::int64_t newer = 0;
    // Of a batch: the matches the person did not choose to replace (left as they were).
    std::int64_t notChosen = 0;
    // Of a batch: names were matched ignoring letter case (the workflow's "Ignore Case in Names").
    bool ignoredNameCase = false;
    // Each failed file operation, as it was told.
    std::vector<FailureEntry> failures{};
    // Where the batch kept the originals: its backup folder or the zip it became; empty without.
    std::string backup{};
    // The person stopped it before it was done.
    bool stopped = false;

    // Of a batch: whether it left anything an undo could take back (an original kept in a
    // backup, a destination copy, a dropped file moved away).
    bool leftSomethingToTakeBack() const;

    friend bool operator==(const BatchResult&, const BatchResult&) = default;
};

// The count of `result` that a dropped file handled by the used-file action `action` adds to.
//   ++usedFilesCount(result, UsedFileEntry::Action::trash) counts one more in result.trashed
[[nodiscard]] std::int64_t& usedFilesCount(BatchResult& result, UsedFileEntry::Action action);

// The result's headline: each kind of change the batch or undo made, the size of what a batch
// wrote.
//   summaryOf({.files = 2, .written = 12}) == "Replaced 2 files (12 bytes)"
//   summaryOf({.files = 5, .written = 100, .copies = 3, .trashed = 1}) ==
//       "Replaced 5 files (100 bytes), copied 3 to destination folders, moved 1 dropped file to
//        the Trash"
//   summaryOf({.kind = BatchResult::Kind::undo, .files = 1}) == "Took back 1 file"
//   summaryOf({.kind = BatchResult::Kind::undo, .files = 5, .copies = 3, .broughtBack = 1}) ==
//       "Took back 5 files, removed 3 copies from destination folders, brought back 1 dropped
//        file"
std::string summaryOf(const BatchResult& result);
// What a batch's result tells of the files of its dropped names it left alone, and of how it
// matched names, in this order (each only when it applies):
//   leftMatchTexts({.excluded = 1, .upToDate = 12, .ignoredNameCase = true}) ==
//       {"1 file of the same name excluded", "12 already up to date",
//        "names compared ignoring case"}
std::vector<std::string> leftMatchTexts(const BatchResult& result);
// The files of the dropped files' names the exclusion patterns left out, as results tell them.
//   excludedText(3) == "3 files of the same name excluded"
std::string excludedText(std::int64_t count);
// The matches left as they were, as results tell them.
//   upToDateText(12) == "12 already up to date", newerLeftText(3) == "3 newer, left"
std::string upToDateText(std::int64_t count);
std::string newerLeftText(std::int64_t count);
// The matches left as they were because the person did not choose them, as results tell them.
//   notChosenText(2) == "2 files not chosen"
std::string notChosenText(std::int64_t count);
// How many files, as the window tells them.
//   filesText(1) == "1 file", filesText(3) == "3 files"
std::string filesText(std::int64_t count);
// How many failures, as the window tells them.
//   failuresText(1) == "1 failure", failuresText(2) == "2 failures"
std::string failuresText(std::size_t count);
