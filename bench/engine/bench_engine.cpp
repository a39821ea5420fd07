// Two batches of the same job over the same tree, one after the other in one process: the
// second is answered from the cached listing. Prints both times and their ratio.
// Usage: bench_engine TREE   (TREE as made by make_tree.py)
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>
#include <QCoreApplication>

#include "engine/kz_brevand.h"

namespace fs = std::filesystem;

namespace {

double runBatch(const BRVWorkflow& workflow, const std::vector<std::string>& dropped) {
    KZBrevand batch("bench", workflow, dropped);
    const auto start = std::chrono::steady_clock::now();
    batch.run({});
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    if (!batch.backupPath().empty()) {
        fs::remove_all(batch.backupPath());  // not timed: the next batch starts from the same tree
    }
    sync();  // nor does it pay for this batch's pending writes
    return elapsed.count();
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: bench_engine TREE\n");
        return 2;
    }
    const fs::path tree = argv[1];
    BRVWorkflow workflow("bench");
    workflow.searchFolder = (tree / "search").string();
    std::vector<std::string> dropped;
    for (const auto& entry : fs::directory_iterator(tree / "drop")) {
        dropped.push_back(entry.path().string());
    }
    const double first = runBatch(workflow, dropped);
    const double second = runBatch(workflow, dropped);
    std::printf("first batch %.3f s, second batch (cached listing) %.3f s, second/first %.2f\n",
                first, second, second / first);
    return 0;
}
