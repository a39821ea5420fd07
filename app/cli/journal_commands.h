#pragma once

#include <optional>
#include <string>
#include <vector>

#include "corvella/ordered_json.h"

// brevand-cli commands on the journal of batches (journal_folder.h). Each returns the exit
// status.

// history [WORKFLOW] [--json]: the recorded batches, newest first (of the workflow named so or
// with that id, when given), one line each (historyFields, separated by tabs), or one JSON array of
// batchJson objects. Records of batches that stopped without ending are first marked interrupted.
// 0, or 2 for a usage error.
int runHistoryCommand(const std::vector<std::string>& arguments);
// The object `history --json` prints for the batch `id` (batchJson); none when the journal holds
// no record of that id (a batch that could keep none).
[[nodiscard]] std::optional<corvella::OrderedJson> recordedBatchJson(const std::string& id);
// undo BATCH | undo --last WORKFLOW: takes back the batch with that id, or the last batch of
// the workflow (name or id) that is no undo (BatchUndo): prints each file left alone or not
// taken back, then "took back N files of BATCH". 0 done, 1 something was left as it is, 2 a
// usage error, no such batch, or a batch that cannot be undone (and why).
int runUndoCommand(const std::vector<std::string>& arguments);
