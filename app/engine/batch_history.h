#pragma once

#include <string>
#include <vector>

#include "corvella/ordered_json.h"
#include "engine/batch_result.h"
#include "journal/batch_record.h"

// How the history of batches is told, the same in brevand-cli history and the History sheet.

// Where the batch `record` kept the originals: its zip, its backup folder (when it kept one
// there), or nowhere ("").
std::string backupOf(const BatchRecord& record);

// The result the batch `record` left, as its record tells it.
BatchResult resultOf(const BatchRecord& record);

// The fields of the history's line for the batch `record`, `journal` being every record: id,
// start, workflow, what it did, failures, where the originals are kept, and whether it can be
// undone:
//   {"20261216-140102-00aa", "2026-12-16 14:01:02", "Site", "replaced 2 files (12 B)",
//    "0 failures", "backup: /s/Backup Files 20261216-140102", "undo: possible"}
std::vector<std::string> historyFields(const BatchRecord& record,
                                       const std::vector<BatchRecord>& journal);
// The same as a JSON object.
corvella::OrderedJson historyJson(const BatchRecord& record,
                                  const std::vector<BatchRecord>& journal);
