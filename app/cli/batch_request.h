#pragma once

#include <memory>
#include <string>

#include "cli/workflow_options.h"
#include "engine/kz_brevand.h"
#include "store/brv_store.h"

// A batch asked of the store from the command line, and what it answered.
struct AnsweredBatch {
    BRVStore::BatchAnswer answer;
    // The batch's engine, once the store made one (none when refused first).
    std::shared_ptr<KZBrevand> engine;
};

// Asks `store` for `request` through its one way a batch starts and waits in the event loop for
// the answer, which always comes. A refusal is the command's to show (finishCommand), not an
// alert's.
//   askStore(store, {.workflowId = id, .urls = urls}).answer.result->files == 2
[[nodiscard]] AnsweredBatch askStore(BRVStore& store, BRVStore::BatchRequest request);

// What "--yes" lets a batch do on a wide folder: search it, or nothing (refused, with how to go
// ahead).
[[nodiscard]] BRVStore::WideSearch wideSearchOf(WideSearchConfirmation confirmation);

// The exit status and the output of an answered batch for `command`: the plan printed (a dry
// run), the closing line (a batch carried out; verbose, each action it carried out before it, as
// its record holds them; with --json, in their place, the object `history --json` gives for the
// batch), or the refusal as a usage error (status 2), a wide folder's with how to
// go ahead:
//   "brevand-cli run: The search folder / is the root folder: files named like the dropped ones
//    are overwritten anywhere on this computer; add --yes to go ahead"
[[nodiscard]] int finishCommand(const std::string& command, const AnsweredBatch& answered,
                                OutputFormat format, Verbosity verbosity);
