/*
 * Adds, lists, runs and watches the stored workflows, each command opening its own BRVStore once
 * its arguments have been accepted. Add, list and run finish their work with the store and return
 * an exit status. Watch instead stays in the Qt event loop, where signals of the store and a stop
 * signal work on shared local state: the counts last told, the ids of the batches in flight and
 * the flag that a stop was asked for. The loop ends only when that flag is set and no batch is in
 * flight.
 */
#include "cli/store_commands.h"

#include <csignal>
#include <functional>
#include <memory>
#include <set>
#include <utility>

#include <sys/socket.h>
#include <unistd.h>
#include <QCoreApplication>
#include <QSocketNotifier>

#include "cli/batch_outcome.h"
#include "cli/batch_request.h"
#include "cli/console_output.h"
#include "cli/console_reporter.h"
#include "cli/internal/option_reader.h"
#include "cli/json_paths.h"
#include "cli/path_list.h"
#include "cli/usage_error.h"
#include "cli/workflow_lookup.h"
#include "cli/workflow_options.h"
#include "corvella/fu_files.h"
#include "corvella/fu_list.h"
#include "corvella/ordered_json.h"
#include "engine/batch_result.h"
#include "engine/batch_texts.h"
#include "store/brv_store.h"

namespace {

// Calls `stop` on the main thread on SIGINT or SIGTERM, through a socket the handler writes to.
class OnStopSignal {
  public:
    // The handlers are installed last, when the write end and the notifier are both ready for
    // them. When no socket pair can be made the constructor returns early: no handler is
    // installed, `stop` is never called, and the signals keep the effect they had before.
    explicit OnStopSignal(std::function<void()> stop) {
        if (socketpair(AF_UNIX, SOCK_STREAM, 0, sockets_) != 0) {
            return;
        }
        writeEnd = sockets_[0];
        notifier_ = std::make_unique<QSocketNotifier>(sockets_[1], QSocketNotifier::Read);
        QObject::connect(notifier_.get(), &QSocketNotifier::activated, std::move(stop));
        std::signal(SIGINT, &OnStopSignal::handle);
        std::signal(SIGTERM, &OnStopSignal::handle);
    }
    // The order matters: the default actions come back first so that no new signal enters the
    // handler, then the notifier goes while its socket is still open, and the two descriptors are
    // closed last. The signals get SIG_DFL, not whatever handler was there before this object.
    ~OnStopSignal() {
        std::signal(SIGINT, SIG_DFL);
        std::signal(SIGTERM, SIG_DFL);
        notifier_.reset();
        writeEnd = -1;
        for (const int socket : sockets_) {
            if (socket >= 0) {
                close(socket);
            }
        }
    }
    OnStopSignal(const OnStopSignal&) = delete;
    OnStopSignal& operator=(const OnStopSignal&) = delete;

  private:
    // Static because std::signal takes a plain function pointer. It does no more than write one
    // byte, since write may be called inside a signal handler, while the printing and container
    // work of `stop` may not; that work runs later, from the event loop.
    static void handle(int) {
        const char byte = 1;
        if (writeEnd >= 0) {
            [[maybe_unused]] const auto written = write(writeEnd, &byte, 1);
        }
    }

    // Shared by the whole class because the handler has no object to ask, so only one OnStopSignal
    // can be in use at a time. volatile sig_atomic_t is the type a handler may read while the main
    // code sets it; -1 means there is nowhere to write.
    static inline volatile std::sig_atomic_t writeEnd = -1;
    int sockets_[2] = {-1, -1};
    std::unique_ptr<QSocketNotifier> notifier_;
};

// The active watch folders with a folder set, and the workflows, of the stored list.
std::pair<std::size_t, std::size_t> watchedCounts(const BRVStore& store) {
    std::size_t active = 0;
    for (const BRVWorkflow& workflow : store.settingsList()) {
        active += workflow.watchFolder.watches() ? 1 : 0;
    }
    return {active, store.settingsList().size()};
}

// "Watching 1 active watch folders of 3 workflows"
std::string watchingLine(const std::pair<std::size_t, std::size_t>& counts) {
    return "Watching " + std::to_string(counts.first) + " active watch folders of " +
           std::to_string(counts.second) + " workflows";
}

}  // namespace

// Checks the words and the search folder before opening the store, so a mistyped command leaves
// the stored list alone. The workflow is then saved twice, first by name and then with its options
// applied, and its id is printed only after both saves.
int runAddCommand(const std::vector<std::string>& arguments) {
    const ParseResult result = parseWorkflowArguments(arguments, AcceptedOptions::workflowOptions);
    if (!result.parsed) {
        return usageError("add", result.error);
    }
    const ParsedArguments& parsed = *result.parsed;
    if (parsed.words.size() != 1) {
        return usageError("add", "give exactly one workflow NAME");
    }
    if (!parsed.options.searchFolder) {
        return usageError("add", "--search DIR is required");
    }
    if (!corvella::FUList::isFolder(*parsed.options.searchFolder)) {
        return usageError("add", "search folder not found: " + *parsed.options.searchFolder);
    }
    BRVStore store;
    // The store's alert has said on standard error why a save failed.
    const BRVStore::SavedChange added = store.addWorkflow(parsed.words.front());
    if (!added.saved) {
        return 1;
    }
    // The new workflow is found again by the id the first save returned, not by its name.
    const BRVStore::SavedChange edited = store.editWorkflow(
        added.workflowId, [&](BRVWorkflow& workflow) { parsed.options.applyTo(workflow); });
    if (!edited.saved) {
        return 1;
    }
    standardOutput().line(added.workflowId);
    return 0;
}

int runListCommand(const std::vector<std::string>& arguments) {
    const CommandArgumentsResult given = readCommandArguments(arguments, OptionsOf::list);
    if (!given.read) {
        return usageError("list", given.error);
    }
    if (!given.read->words.empty()) {
        return usageError("list",
                          "takes --names or --json, not \"" + given.read->words.front() + "\"");
    }
    // --names is tested before --json, so the names are listed if both are set.
    enum class Listing { lines, names, json };
    const Listing listing = given.read->namesOnly                      ? Listing::names
                            : given.read->format == OutputFormat::json ? Listing::json
                                                                       : Listing::lines;
    const BRVStore store;
    // The store has said on standard error why the list cannot be read.
    if (!store.storedListRead()) {
        return 1;
    }
    // Filled only for the JSON listing, which is printed as one document after the loop; the other
    // two listings print a line as each workflow is reached.
    corvella::OrderedJson list = corvella::OrderedJson::array();
    for (const BRVWorkflow& workflow : store.settingsList()) {
        switch (listing) {
            case Listing::lines:
                // Five fields parted by tabs. The last is itself text with a comma in it, the file
                // count followed by the readable size, so a reader should split on tabs alone.
                standardOutput().line(
                    batch_texts::printable(workflow.name) + "\t" +
                    batch_texts::printable(workflow.id) + "\t" +
                    batch_texts::printable(workflow.searchFolder) + "\t" +
                    (workflow.enabled ? "enabled" : "disabled") + "\t" +
                    std::to_string(workflow.stats.filesCount) + " files, " +
                    corvella::fu_getReadableFileSizeBySize(workflow.stats.totalSize));
                break;
            case Listing::names:
                standardOutput().line(batch_texts::printable(workflow.name));
                break;
            case Listing::json:
                list.append(corvella::OrderedJson::object()
                                .set("name", workflow.name)
                                .set("id", workflow.id)
                                .set("searchFolder", outputPath(workflow.searchFolder))
                                .set("enabled", workflow.enabled)
                                .set("stats", workflow.stats.toJson()));
                break;
        }
    }
    if (listing == Listing::json) {
        standardOutput().line(list.toText());
    }
    return 0;
}

// Takes the first word as the workflow and the rest as paths. The workflow is looked up before the
// batch is requested, so an unknown name ends as a usage error with exit status 2 and no batch
// begins.
int runRunCommand(const std::vector<std::string>& arguments) {
    const ParseResult result = parseWorkflowArguments(arguments, AcceptedOptions::batchOptions);
    if (!result.parsed) {
        return usageError("run", result.error);
    }
    const std::vector<std::string>& words = result.parsed->words;
    // With a path list file the workflow alone is enough: one word and no file is refused, one
    // word with a file goes on. The test for no words at all also guards `words.begin() + 1` and
    // `words.front()` below.
    if (words.empty() || (words.size() < 2 && !result.parsed->pathList.file)) {
        return usageError("run", "give a WORKFLOW (name or id) and at least one PATH");
    }
    // The record of the batch names the dropped files wherever it is read.
    const PathListResult paths =
        droppedPathsOf({words.begin() + 1, words.end()}, result.parsed->pathList);
    if (!paths.paths) {
        return usageError("run", paths.error);
    }
    const auto reporter = std::make_shared<ConsoleReporter>(
        ConsoleReporter::Setup{.verbosity = result.parsed->verbosity});
    BRVStore store(consoleEnvironment(reporter));
    const WorkflowLookup lookup = findWorkflow(store, words.front());
    if (lookup.workflow == nullptr) {
        return usageError("run", lookup.error);
    }
    // Copied out of the lookup, so the pointer is not needed once the batch runs and the store
    // updates the workflow's totals.
    const std::string id = lookup.workflow->id;
    std::vector<corvella::FileUrl> urls;
    for (const std::string& path : *paths.paths) {
        urls.push_back(corvella::url(path));
    }
    store.setReportListener(reporter);
    const bool dryRun = result.parsed->mode == BatchMode::dryRun;
    // The store judges the request and answers once, refused or done.
    return finishCommand(
        "run",
        askStore(store, {.workflowId = id,
                         .carry = dryRun ? BRVStore::Carry::planOnly : BRVStore::Carry::out,
                         .urls = std::move(urls),
                         .wideSearch = wideSearchOf(result.parsed->wideSearch)}),
        result.parsed->format, result.parsed->verbosity);
}

// Sets up everything before the event loop starts: the store and its reporter, the handlers for
// the store's signals, then the stop signal. From there on, work happens only in those handlers
// until quitWhenIdle ends the loop.
int runWatchCommand(const std::vector<std::string>& arguments) {
    const CommandArgumentsResult given = readCommandArguments(arguments, OptionsOf::watch);
    if (!given.read) {
        return usageError("watch", given.error);
    }
    if (!given.read->words.empty()) {
        return usageError("watch", "takes no arguments");
    }
    // For a log (the journal of the user service): one line per batch and one per failure, on
    // standard error; a progress bar only on a terminal.
    const auto reporter = std::make_shared<ConsoleReporter>(
        ConsoleReporter::Setup{.out = &standardError(), .verbosity = Verbosity::quiet});
    // Only `watch` works the watch folders; the other commands would handle their files a
    // second time beside a running application.
    BRVStore store(consoleEnvironment(reporter), BRVStore::Watching::on);
    store.setReportListener(reporter);
    // What is watched, told at the start and again whenever the stored list changes it.
    std::pair<std::size_t, std::size_t> told = watchedCounts(store);
    standardOutput().line(watchingLine(told) + "; Ctrl-C stops.");
    QObject::connect(&store, &BRVStore::settingsListChanged, [&store, &told] {
        // Only a change of the two numbers is told. Going from 1 of 3 to 2 of 3 prints a line;
        // renaming a workflow, or switching one folder off and another on in a single change,
        // leaves the pair equal and prints nothing.
        if (const auto counts = watchedCounts(store); counts != told) {
            told = counts;
            standardOutput().line(watchingLine(told) + ".");
        }
    });
    // A stop waits for the batches in progress: each ends whole, its record and totals saved. A
    // batch is in flight from its start (its workflow performing) to its result, the last thing
    // it tells (after its totals are saved), which is then written as the batch's line.
    std::set<std::string> inFlight;
    bool stopping = false;
    // Called both when a stop is asked for and after each result, as either can be the last
    // condition to come true. With a stop asked for and two batches in flight, the first result
    // leaves one id and the loop goes on; the second empties the set and quits.
    const auto quitWhenIdle = [&stopping, &inFlight] {
        if (stopping && inFlight.empty()) {
            QCoreApplication::quit();
        }
    };
    QObject::connect(&store, &BRVStore::settingsListChanged, [&store, &inFlight] {
        for (const BRVWorkflow& workflow : store.settingsList()) {
            if (workflow.performing.performing) {
                inFlight.insert(workflow.id);
            }
        }
    });
    QObject::connect(&store, &BRVStore::resultReady,
                     [&store, &inFlight, &quitWhenIdle, reporter](const QString& workflowId) {
                         const std::string id = workflowId.toStdString();
                         const BatchResult* result = store.result(id);
                         const BRVWorkflow* workflow = store.workflow(id);
                         // The line needs both the result and the workflow's name. If either is
                         // gone the line is left out, but the id is still erased below, as an id
                         // left behind would keep a stop waiting forever.
                         if (result != nullptr && workflow != nullptr) {
                             std::string line = workflow->name + ": " + summaryOf(*result);
                             if (!result->failures.empty()) {
                                 line += ", " + failuresText(result->failures.size());
                             }
                             reporter->printResult(line);
                         }
                         inFlight.erase(id);
                         quitWhenIdle();
                     });
    // Made after the state it refers to and just before the loop. A signal that comes before exec
    // starts leaves its byte in the socket, and the notifier delivers it once the loop runs.
    const OnStopSignal onStop([&stopping, &inFlight, &quitWhenIdle] {
        // Told once, at the first call, and only when there is something to wait for; when idle
        // the loop quits without this line.
        if (!stopping && !inFlight.empty()) {
            standardOutput().line("Stopping once the batches in progress end.");
        }
        stopping = true;
        quitWhenIdle();
    });
    QCoreApplication::exec();
    standardOutput().line("Stopped watching.");
    return 0;
}
