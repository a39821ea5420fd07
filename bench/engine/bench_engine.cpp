// Two batches of the same job over the same tree, one after the other in one process, as when a
// user drops the same files twice: the second is answered from the cached listing. The first
// batch's backup folder stays until both are over, as it would. Prints both times and their ratio.
// With --one-batch, runs a single batch with its record kept in JOURNAL (none when it is "-") and
// prints its time alone: run.sh alternates such processes to measure what the record costs.
// Usage: bench_engine TREE | bench_engine --one-batch JOURNAL TREE   (TREE made by make_tree.py)
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>
#include <QCoreApplication>

#include "engine/kz_brevand.h"

namespace fs = std::filesystem;

namespace {

// Runs one batch and returns its time and backup folder.
std::pair<double, std::string> runBatch(const BRVWorkflow& workflow,
                                        const std::vector<std::string>& dropped,
                                        BatchEnvironment environment = {}) {
    KZBrevand batch("bench", workflow, dropped, std::move(environment));
    const auto start = std::chrono::steady_clock::now();
    batch.run({});
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    sync();  // not timed: the next batch does not pay for this one's pending writes
    return {elapsed.count(), batch.backupPath()};
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const bool oneBatch = argc == 4 && std::string(argv[1]) == "--one-batch";
    if (argc != 2 && !oneBatch) {
        std::fprintf(stderr, "usage: bench_engine TREE | bench_engine --one-batch JOURNAL TREE\n");
        return 2;
    }
    const fs::path tree = argv[argc - 1];
    BRVWorkflow workflow("bench");
    workflow.searchFolder = (tree / "search").string();
    std::vector<std::string> dropped;
    for (const auto& entry : fs::directory_iterator(tree / "drop")) {
        dropped.push_back(entry.path().string());
    }
    if (oneBatch) {
        const std::string journal = argv[2];
        const auto [time, backup] =
            runBatch(workflow, dropped, {.journalFolder = journal == "-" ? "" : journal});
        fs::remove_all(backup);
        sync();
        std::printf("%.4f\n", time);
        return 0;
    }
    const auto [first, firstBackup] = runBatch(workflow, dropped);
    const auto [second, secondBackup] = runBatch(workflow, dropped);
    for (const std::string& backup : {firstBackup, secondBackup}) {
        if (!backup.empty()) {
            fs::remove_all(backup);  // the next run starts from the same tree
        }
    }
    sync();
    std::printf("first batch %.4f s, second batch (cached listing) %.4f s, second/first %.3f\n",
                first, second, second / first);
    return 0;
}
