#include "cli/replace_command.h"

#include <memory>

#include "cli/batch_outcome.h"
#include "cli/batch_request.h"
#include "cli/console_reporter.h"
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
    if (parsed.words.empty() && !parsed.pathList.file) {
        return usageError("replace", "no file or folder to apply was given");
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
    workflow.id = corvella::KZId::newId();
    return finishCommand(
        "replace",
        askStore(store, {.unstored = std::move(workflow),
                         .carry = parsed.mode == BatchMode::dryRun ? BRVStore::Carry::planOnly
                                                                   : BRVStore::Carry::out,
                         .urls = std::move(urls),
                         .wideSearch = wideSearchOf(parsed.wideSearch)}),
        parsed.format, parsed.verbosity);
}
