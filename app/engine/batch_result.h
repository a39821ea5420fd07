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
    // Bytes of the files replaced, before they were.
    std::int64_t size = 0;
    // Each failed file operation, as it was told.
    std::vector<FailureEntry> failures{};
    // Where the batch kept the originals: its backup folder or the zip it became; empty without.
    std::string backup{};

    friend bool operator==(const BatchResult&, const BatchResult&) = default;
};

// The result's headline.
//   summaryOf({.files = 2, .size = 12}) == "Replaced 2 files (12 bytes)"
//   summaryOf({.kind = BatchResult::Kind::undo, .files = 1}) == "Took back 1 file"
std::string summaryOf(const BatchResult& result);
// How many files, as the window tells them.
//   filesText(1) == "1 file", filesText(3) == "3 files"
std::string filesText(std::int64_t count);
// How many failures, as the window tells them.
//   failuresText(1) == "1 failure", failuresText(2) == "2 failures"
std::string failuresText(std::size_t count);
