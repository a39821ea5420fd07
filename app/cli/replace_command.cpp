/*
 * Turns one command line into one batch on a workflow that exists only for this call: parse,
 * refuse, expand the dropped folders, then plan or run. Refusals return before any folder is
 * expanded or engine built, so a usage error leaves the files as they were. One ConsoleReporter
 * serves both the batch's environment and its delegate, and the closing line and exit status are
 * read from the engine once run has returned.
 */
#include "cli/replace_command.h"

#include <cstdio>
#include <memory>

#include <QDir>

#include "cli/batch_outcome.h"
#include "cli/console_reporter.h"
#include "cli/usage_error.h"
#include "cli/workflow_options.h"
#include "corvella/fu_list.h"
#include "corvella/kz_id.h"
#include "engine/dropped_paths.h"
#include "engine/kz_brevand.h"

int runReplaceCommand(const std::vector<std::string>& arguments) {
    const ParseResult result = parseWorkflowArguments(arguments, AcceptedOptions::all);
    if (!result.parsed) {
        return usageError("replace", result.error);
    }
    const ParsedArguments& parsed = *result.parsed;
    if (!parsed.options.searchFolder) {
        return usageError("replace", "--search DIR is required");
    }
    if (!corvella::FUList::isFolder(*parsed.options.searchFolder)) {
        return usageError("replace", "search folder not found: " + *parsed.options.searchFolder);
    }
    if (parsed.words.empty()) {
        return usageError("replace", "no file or folder to apply was given");
    }

    // The options must be applied before the two refusal checks below, since both are asked of
    // this workflow as it will run.
    BRVWorkflow workflow("brevand-cli");
    parsed.options.applyTo(workflow);
    if (const std::optional<std::string> refusal = workflow.dropRefusal(parsed.words)) {
        return usageError("replace", *refusal);
    }
    if (const std::optional<std::string> refusal =
            wideSearchRefusal(workflow, QDir::homePath().toStdString(), parsed.wideSearch)) {
        return usageError("replace", *refusal);
    }
    // The record of the batch names the dropped files wherever it is read.
    std::vector<std::string> paths;
    for (const std::string& word : parsed.words) {
        paths.push_back(absolutePath(word));
    }
    const DroppedPaths dropped = collectDroppedPaths(paths);
    // A dry run returns here: its engine gets no console environment or delegate, and run is not
    // called on it.
    if (parsed.mode == BatchMode::dryRun) {
        KZBrevand plan(corvella::KZId::newId(), workflow, dropped.files);
        return showPlan(plan.plan(dropped.folders), parsed.format);
    }
    const auto reporter = std::make_shared<ConsoleReporter>();
    KZBrevand batch(corvella::KZId::newId(), workflow, dropped.files, consoleEnvironment(reporter));
    batch.delegate = reporter;
    batch.run(dropped.folders);

    std::printf("%s\n", closingLine(batch).c_str());
    return exitStatusOf(batch);
}
