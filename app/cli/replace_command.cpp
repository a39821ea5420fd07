#include "cli/replace_command.h"

#include <cstdio>
#include <memory>

#include "cli/batch_outcome.h"
#include "cli/console_reporter.h"
#include "cli/workflow_options.h"
#include "corvella/fu_list.h"
#include "corvella/kz_id.h"
#include "engine/dropped_paths.h"
#include "engine/kz_brevand.h"

int runReplaceCommand(const std::vector<std::string>& arguments) {
    const ParseResult result = parseWorkflowArguments(arguments);
    if (!result.parsed) {
        std::fprintf(stderr, "brevand-cli replace: %s\n", result.error.c_str());
        return 2;
    }
    const ParsedArguments& parsed = *result.parsed;
    if (!parsed.options.searchFolder) {
        std::fprintf(stderr, "brevand-cli replace: --search DIR is required\n");
        return 2;
    }
    if (!corvella::FUList::isFolder(*parsed.options.searchFolder)) {
        std::fprintf(stderr, "brevand-cli replace: search folder not found: %s\n",
                     parsed.options.searchFolder->c_str());
        return 2;
    }
    if (parsed.words.empty()) {
        std::fprintf(stderr, "brevand-cli replace: no file or folder to apply was given\n");
        return 2;
    }

    BRVWorkflow workflow("brevand-cli");
    parsed.options.applyTo(workflow);
    if (const std::optional<std::string> refusal = workflow.dropRefusal(parsed.words)) {
        std::fprintf(stderr, "brevand-cli replace: %s\n", refusal->c_str());
        return 2;
    }
    const DroppedPaths dropped = collectDroppedPaths(parsed.words);
    const auto reporter = std::make_shared<ConsoleReporter>();
    KZBrevand batch(corvella::KZId::newId(), workflow, dropped.files, consoleEnvironment(reporter));
    batch.delegate = reporter;
    batch.run(dropped.folders);

    std::printf("%s\n", closingLine(batch).c_str());
    return exitStatusOf(batch);
}
