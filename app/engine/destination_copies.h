#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "corvella/file_facts.h"
#include "corvella/file_result.h"
#include "corvella/ordered_json.h"
#include "engine/record_lines.h"
#include "journal/batch_record.h"
#include "model/brv_dest_folder.h"

// The copies of a dropped file that matched nothing into the workflow's destination folders.

// The copies of the dropped file at `dropped` into each of `destinations` that receives its name,
// in their order (Outcome::planned). A copy never replaces a file: one whose target exists is
// planned as Outcome::failed, "the target already exists".
//   plannedCopiesOf("/d/x.png", {"/out" receiving *.png}) == {{.dropped = "/d/x.png",
//                                                             .to = "/out/x.png"}}
[[nodiscard]] std::vector<CopyEntry> plannedCopiesOf(
    const std::string& dropped, const std::vector<BRVDestFolder>& destinations);

// Where a copy tells what it does.
struct CopyRecording {
    // The lines for the batch's record: the copy is placed only once its intent is written.
    RecordLines record;
    // Told of the open destination folder before anything is written into it.
    std::function<void(int folder)> writingIn;
};

// Makes the copy `planned` (its folder made when missing, reached through real folders only),
// from its dropped file as it was found when planned (`expected`), and records the outcome
// (Outcome::done, or Outcome::failed with the reason). Tried even when planned as failed: the
// place may have changed since. The answer is the copy's result.
[[nodiscard]] corvella::FileResult makeDestinationCopy(
    const CopyEntry& planned, const std::optional<corvella::FileFacts>& expected,
    const CopyRecording& recording);
