#include "cli/store_commands.h"

#include <csignal>
#include <cstdio>
#include <memory>

#include <sys/socket.h>
#include <unistd.h>
#include <QCoreApplication>
#include <QDir>
#include <QSocketNotifier>

#include "cli/batch_outcome.h"
#include "cli/console_reporter.h"
#include "cli/usage_error.h"
#include "cli/workflow_options.h"
#include "corvella/fu_files.h"
#include "corvella/fu_list.h"
#include "engine/batch_texts.h"
#include "store/brv_store.h"

namespace {

// The workflow whose id is `key`, else the only one named `key`; an error text otherwise.
struct Lookup {
    const BRVWorkflow* workflow = nullptr;
    std::string error;
};
Lookup findWorkflow(const BRVStore& store, const std::string& key) {
    if (const BRVWorkflow* byId = store.workflow(key)) {
        return {byId, {}};
    }
    const BRVWorkflow* found = nullptr;
    for (const BRVWorkflow& workflow : store.settingsList()) {
        if (workflow.name == key) {
            if (found != nullptr) {
                return {nullptr, "several workflows are named \"" + key + "\"; give its id"};
            }
            found = &workflow;
        }
    }
    if (found == nullptr) {
        return {nullptr, "no workflow named or with the id \"" + key + "\""};
    }
    return {found, {}};
}

// Ends the event loop on SIGINT or SIGTERM, through a socket the handler writes to.
class QuitOnSignal {
  public:
    QuitOnSignal() {
        if (socketpair(AF_UNIX, SOCK_STREAM, 0, sockets_) != 0) {
            return;
        }
        writeEnd = sockets_[0];
        notifier_ = std::make_unique<QSocketNotifier>(sockets_[1], QSocketNotifier::Read);
        QObject::connect(notifier_.get(), &QSocketNotifier::activated,
                         [] { QCoreApplication::quit(); });
        std::signal(SIGINT, &QuitOnSignal::handle);
        std::signal(SIGTERM, &QuitOnSignal::handle);
    }
    ~QuitOnSignal() {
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
    QuitOnSignal(const QuitOnSignal&) = delete;
    QuitOnSignal& operator=(const QuitOnSignal&) = delete;

  private:
    static void handle(int) {
        const char byte = 1;
        if (writeEnd >= 0) {
            [[maybe_unused]] const auto written = write(writeEnd, &byte, 1);
        }
    }

    static inline volatile std::sig_atomic_t writeEnd = -1;
    int sockets_[2] = {-1, -1};
    std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace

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
    const BRVWorkflow added = store.addWorkflow(parsed.words.front());
    store.updateWorkflow(added.id,
                         [&](BRVWorkflow& workflow) { parsed.options.applyTo(workflow); });
    store.save();
    std::printf("%s\n", added.id.c_str());
    return 0;
}

int runListCommand(const std::vector<std::string>& arguments) {
    if (!arguments.empty()) {
        return usageError("list", "takes no arguments");
    }
    const BRVStore store;
    for (const BRVWorkflow& workflow : store.settingsList()) {
        std::printf("%s\t%s\t%s\t%s\t%lld files, %s\n", workflow.name.c_str(), workflow.id.c_str(),
                    batch_texts::printable(workflow.searchFolder).c_str(),
                    workflow.enabled ? "enabled" : "disabled",
                    static_cast<long long>(workflow.stats.filesCount),
                    corvella::fu_getReadableFileSizeBySize(workflow.stats.totalSize).c_str());
    }
    return 0;
}

int runRunCommand(const std::vector<std::string>& arguments) {
    const ParseResult result = parseWorkflowArguments(arguments, AcceptedOptions::batchOptions);
    if (!result.parsed) {
        return usageError("run", result.error);
    }
    const std::vector<std::string>& words = result.parsed->words;
    if (words.size() < 2) {
        return usageError("run", "give a WORKFLOW (name or id) and at least one PATH");
    }
    const auto reporter = std::make_shared<ConsoleReporter>();
    BRVStore store(consoleEnvironment(reporter));
    const Lookup lookup = findWorkflow(store, words.front());
    if (lookup.workflow == nullptr) {
        return usageError("run", lookup.error);
    }
    const std::string id = lookup.workflow->id;
    // The record of the batch names the dropped files wherever it is read.
    std::vector<std::string> paths;
    for (auto word = words.begin() + 1; word != words.end(); ++word) {
        paths.push_back(absolutePath(*word));
    }
    if (const std::optional<std::string> refusal = lookup.workflow->dropRefusal(paths)) {
        return usageError("run", *refusal);
    }
    if (const std::optional<std::string> refusal = wideSearchRefusal(
            *lookup.workflow, QDir::homePath().toStdString(), result.parsed->wideSearch)) {
        return usageError("run", *refusal);
    }
    if (result.parsed->mode == BatchMode::dryRun) {
        const DroppedPaths dropped = collectDroppedPaths(paths);
        KZBrevand plan(id, *lookup.workflow, dropped.files);
        return showPlan(plan.plan(dropped.folders), result.parsed->format);
    }
    std::vector<corvella::FileUrl> urls;
    for (const std::string& path : paths) {
        urls.push_back(corvella::url(path));
    }

    store.setReportListener(reporter);
    QObject::connect(&store, &BRVStore::batchEnded, [&](const QString& workflowId) {
        if (workflowId.toStdString() == id) {
            QCoreApplication::quit();
        }
    });
    std::shared_ptr<KZBrevand> batch;
    store.startBatch({.workflowId = id,
                      .urls = std::move(urls),
                      .started = [&batch](const std::shared_ptr<KZBrevand>& engine,
                                          const DroppedPaths&) { batch = engine; },
                      // Checked above: a wide search folder got here only with --yes.
                      .wideSearch = BRVStore::WideSearch::confirmed});
    QCoreApplication::exec();
    std::printf("%s\n", closingLine(*batch).c_str());
    return exitStatusOf(*batch);
}

int runWatchCommand(const std::vector<std::string>& arguments) {
    if (!arguments.empty()) {
        return usageError("watch", "takes no arguments");
    }
    const auto reporter = std::make_shared<ConsoleReporter>();
    BRVStore store(consoleEnvironment(reporter));
    store.setReportListener(reporter);
    std::size_t active = 0;
    for (const BRVWorkflow& workflow : store.settingsList()) {
        active += workflow.watchFolder()->active() && workflow.watchFolder()->url() ? 1 : 0;
    }
    std::printf("Watching %zu active watch folders of %zu workflows; Ctrl-C stops.\n", active,
                store.settingsList().size());
    std::fflush(stdout);
    const QuitOnSignal quitOnSignal;
    QCoreApplication::exec();
    std::printf("Stopped watching.\n");
    return 0;
}
