/*
 * Runs one batch for a workflow that exists only for this command. The arguments are checked
 * first, each failure ending in usageError; then the options fill a BRVWorkflow, the paths become
 * URLs, and both move into one request that askStore hands to the store. finishCommand turns the
 * answer into the exit status. When each match is to be asked about, a plan-only copy of the
 * request goes first and the answers to it are put into the real one.
 */
#include "cli/replace_command.h"

#include <iostream>
#include <memory>
#include <string_view>

#include <unistd.h>

#include "cli/batch_outcome.h"
#include "cli/batch_request.h"
#include "cli/console_output.h"
#include "cli/console_reporter.h"
#include "cli/match_questions.h"
#include "cli/path_list.h"
#include "cli/usage_error.h"
#include "cli/workflow_options.h"
#include "corvella/kz_id.h"
#include "engine/dropped_paths.h"
#include "engine/kz_brevand.h"
#include "store/brv_store.h"

int runReplaceCommand(const std::vector<std::string>& arguments) {
    const ParseResult result = parseWorkflowArguments(arguments, AcceptedOptions::all);
    if (!result.parsed) {
        return usageError("replace", result.error);
    }
    const ParsedArguments& parsed = *result.parsed;
    if (!parsed.options.searchFolder) {
        return usageError("replace", "--search DIR is required");
    }
    // A path list file counts as input of its own, so no words are needed when one is named.
    if (parsed.words.empty() && !parsed.pathList.file) {
        return usageError("replace", "no file or folder to apply was given");
    }
    // Tested before the store is made, so this refusal comes before any planning.
    if (parsed.asking == MatchAsking::eachMatch && isatty(STDIN_FILENO) == 0) {
        return usageError("replace",
                          "--interactive asks on a terminal, and standard input is not one");
    }
    // The record of the batch names the dropped files wherever it is read.
    const PathListResult paths = droppedPathsOf(parsed.words, parsed.pathList);
    if (!paths.paths) {
        return usageError("replace", paths.error);
    }

    BRVWorkflow workflow("brevand-cli");
    parsed.options.applyTo(workflow);
    std::vector<corvella::FileUrl> urls;
    for (const std::string& path : *paths.paths) {
        urls.push_back(corvella::url(path));
    }
    // The workflow of the options is none of the stored ones; its batch starts as theirs do,
    // under the same rules.
    const auto reporter =
        std::make_shared<ConsoleReporter>(ConsoleReporter::Setup{.verbosity = parsed.verbosity});
    BRVStore store(consoleEnvironment(reporter));
    store.setReportListener(reporter);
    // Set before the workflow moves into the request below; after that `workflow` must not be read
    // or changed.
    workflow.id = corvella::KZId::newId();
    BRVStore::BatchRequest request{.unstored = std::move(workflow),
                                   .carry = parsed.mode == BatchMode::dryRun
                                                ? BRVStore::Carry::planOnly
                                                : BRVStore::Carry::out,
                                   .urls = std::move(urls),
                                   .wideSearch = wideSearchOf(parsed.wideSearch)};
    if (parsed.asking == MatchAsking::eachMatch) {
        // Every answer is given before anything changes; then one batch replaces the files
        // chosen, matching them again as it goes.
        BRVStore::BatchRequest planOnly = request;
        planOnly.carry = BRVStore::Carry::planOnly;
        const AnsweredBatch planned = askStore(store, std::move(planOnly));
        // Without a plan there is nothing to ask about: the store's answer is reported as it
        // stands and the second batch is not started.
        if (!planned.answer.plan) {
            return finishCommand("replace", planned, parsed.format, parsed.verbosity);
        }
        // The questions go to standard error, which keeps them out of a redirected standard
        // output.
        request.chosenMatches = askAboutMatches(
            *planned.answer.plan, {.answers = std::cin, .write = [](std::string_view text) {
                                       standardError().write(text);
                                   }});
    }
    return finishCommand("replace", askStore(store, std::move(request)), parsed.format,
                         parsed.verbosity);
}
