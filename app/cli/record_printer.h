#pragma once

#include <string>
#include <vector>

#include "corvella/ordered_json.h"
#include "journal/batch_record.h"

// How brevand-cli shows a planned batch (--dry-run). Lines are given without their line break
// and as the record holds them; the caller prints them escaped (batch_texts::printable).

// Each action of a planned batch in order, then each refusal as the run would tell it, then
// "Undo needs backup" when the batch replaces files without one, then the totals:
//   "replace /s/a/x.png with /d/x.png (original kept in /s/Backup Files 20261216-140102)"
//   "copy /d/y.png to /dest/y.png"
//   "cannot copy /d/z.png to /dest/z.png: the target already exists"
//   "move /d/x.png to the trash"
//   "Could not replace /s/r.png: it is read-only (...)"
//   "2 files of the same name excluded (the workflow's exclusion patterns)"
//   "12 already up to date", "3 newer, left"
//   "dry run: would replace 1 files (5 bytes) for 3 dropped files; nothing was changed"
std::vector<std::string> planLines(const BatchRecord& plan);
// Each action a finished batch carried out: its replacements in the order of their paths, then
// its copies and used-file actions in the order of its record (what failed is told among the
// failures instead):
//   "replaced /s/a/x.png with /d/x.png (original kept as /s/Backup Files 20261216-140102/a/x.png)"
//   "copied /d/y.png to /dest/y.png"
//   "moved /d/x.png to the trash"
std::vector<std::string> doneLines(const BatchRecord& record);
// The planned batch as one JSON document: the workflow, the search and backup folders, each
// action as its record line would write it (outcome "planned", or "failed" with the reason),
// the refusals and the totals; its paths as every JSON output writes them (json_paths.h).
corvella::OrderedJson planJson(const BatchRecord& plan);
// The batch `record` as one JSON object, `journal` being every record: what `history --json`
// prints for it, and `replace --json` and `run --json` for the batch they carried out (its id,
// workflow, start and end, totals, failures, backup, whether it can be undone); its paths as
// every JSON output writes them (json_paths.h).
corvella::OrderedJson batchJson(const BatchRecord& record, const std::vector<BatchRecord>& journal);
