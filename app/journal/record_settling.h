#pragma once

#include <vector>

#include "corvella/ordered_json.h"
#include "journal/batch_record.h"

// What the disk tells of a record whose batch stopped without ending. Each change is written to
// the record as intended before it is made, so a batch killed at any point leaves at most a few
// intended actions without a line saying how they went; the disk settles each of them:
// - a replacement or destination copy is done when the file at its target is the one the batch
//   wrote (its identity, recorded with the intent), not made otherwise;
// - a used file moved to the trash or deleted is done when it is gone from where it was dropped,
//   one moved into its subfolder when it is there;
// - a name a copy had before it was renamed into place (a temporary file the batch killed
//   meanwhile left) is removed, and so is a backup folder that holds nothing but its mark.
// Gives the lines to add to the record, in its order: one per intended action.
//   settlingLines(record of a batch killed right after renaming /s/a/x.png into place)
//       == {R"({"kind":"replacement",...,"target":"/s/a/x.png",...,"outcome":"done"})"}
// With Leftovers::keep nothing is removed: the record is only read as the disk tells it.
enum class Leftovers { remove, keep };
[[nodiscard]] std::vector<corvella::OrderedJson> settlingLines(
    const BatchRecord& record, Leftovers leftovers = Leftovers::remove);
