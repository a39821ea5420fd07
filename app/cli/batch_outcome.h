#pragma once

#include <string>

#include "cli/workflow_options.h"
#include "engine/kz_brevand.h"
#include "journal/batch_record.h"

// How a finished batch ends a brevand-cli command.

// The line printed last, without its line break, with the failures when there were any:
//   closingLine(batch) == "replaced 2 files (8 bytes) for 1 dropped files"
//   closingLine(batch) == "replaced 0 files (0 bytes) for 1 dropped files, 1 failure"
std::string closingLine(const KZBrevand& batch);

// The command's exit status: 0 when every file operation succeeded, 1 when one failed.
int exitStatusOf(const KZBrevand& batch);

// Prints the plan of a batch (--dry-run) on standard output, as lines (planLines, escaped) or as
// one JSON document, and gives the exit status: 0, or 1 when the batch would refuse something.
int showPlan(const BatchRecord& plan, OutputFormat format);
