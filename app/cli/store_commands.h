#pragma once

#include <string>
#include <vector>

// brevand-cli commands on the stored workflows of the user (the same ones the desktop
// application shows). Each returns the exit status: 0 done, 2 a usage error or unknown workflow,
// 1 when the stored list cannot be read or a save wrote nothing (standard error says why, and
// nothing is claimed done).

// add NAME --search DIR [OPTIONS]: creates a workflow, saves it and prints its id; 1, printing
// nothing, when it could not be saved.
int runAddCommand(const std::vector<std::string>& arguments);
// list [--names | --json]: 1, printing nothing, when the stored list cannot be read; else one
// line per workflow: name, id, search folder, enabled, statistics;
// the search folder written as batch_texts::printable writes it (a byte that is not UTF-8 as
// "\xe9"). With --names only the names, one a line (for completion); with --json an array of
// objects with those fields (the search folder as it is stored, statistics as "stats").
int runListCommand(const std::vector<std::string>& arguments);
// run [--yes] [--dry-run [--json]] WORKFLOW PATH...: one batch of the workflow (a name or an
// id) through the store, waited for, its totals added to the workflow's statistics. A workflow
// searching the root or the home folder runs only with --yes ("--" ends the options). With
// --dry-run the batch is planned and shown (showPlan), and nothing changes.
int runRunCommand(const std::vector<std::string>& arguments);
// watch: keeps the store running so every active watch folder works, until Ctrl-C or SIGTERM,
// which end it once the batches in progress have ended;
// follows the stored list as other programs change it, and says how many watch folders it
// watches at the start and whenever that changes.
int runWatchCommand(const std::vector<std::string>& arguments);
