// Times FUList::getFiles on a tree against `find TREE -type f > /dev/null`, interleaved, and
// prints both medians and their ratio. With --make, first builds the fixture tree when missing:
// 200,000 empty files in 20,000 folders (100 top folders of 199 subfolders, 10 files in each of
// the 20,000 folders).
// Usage: bench_listing [--make] TREE [ROUNDS]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include "corvella/fu_list.h"

// POSIX leaves this declaration to the program; timeFind passes the environment on to find.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kTopFolders = 100;
constexpr int kSubfoldersPerTop = 199;
constexpr int kFilesPerFolder = 10;
// The + 1 counts the top folder itself, which holds files too: 100 * (199 + 1) * 10 = 200,000.
constexpr std::size_t kExpectedFiles =
    static_cast<std::size_t>(kTopFolders) * (kSubfoldersPerTop + 1) * kFilesPerFolder;

// Missing parents are created as well, so the first call also makes the tree's root. Each
// temporary stream creates an empty file and closes it at once.
void writeFiles(const fs::path& folder) {
    fs::create_directories(folder);
    for (int file = 0; file < kFilesPerFolder; ++file) {
        std::ofstream(folder / ("file_" + std::to_string(file) + ".dat"));
    }
}

// Builds the tree once; a marker beside it says it is complete.
void makeTree(const fs::path& tree) {
    // For "/tmp/t" the marker is "/tmp/t.complete", outside the tree, so it does not add to the
    // number of files listed.
    const fs::path marker = tree.string() + ".complete";
    if (fs::exists(marker)) {
        return;
    }
    // Without a marker, whatever stands at this path is deleted first, such as a tree whose
    // building was cut short; leftovers would spoil the expected count.
    fs::remove_all(tree);
    for (int top = 0; top < kTopFolders; ++top) {
        const fs::path topFolder = tree / ("top_" + std::to_string(top));
        writeFiles(topFolder);
        for (int sub = 0; sub < kSubfoldersPerTop; ++sub) {
            writeFiles(topFolder / ("sub_" + std::to_string(sub)));
        }
    }
    // Written last, so an interrupted build leaves no marker and is started over by the next run.
    std::ofstream{marker};
}

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Hidden folders are included because find enters them too; otherwise the two would walk different
// trees. The count goes back to the caller for the report.
double timeListing(const std::string& tree, std::size_t& count) {
    const auto start = Clock::now();
    count = corvella::FUList::getFiles(tree, {.searchInHiddenFolders = true}).files.size();
    return secondsSince(start);
}

// Runs `find TREE -type f` with its output going to /dev/null.
double timeFind(const std::string& tree) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    // argv takes pointers to writable characters, so the arguments live in named strings that last
    // until the call is over.
    std::string program = "find";
    std::string root = tree;
    std::string type = "-type";
    std::string file = "f";
    char* argv[] = {program.data(), root.data(), type.data(), file.data(), nullptr};
    // The clock runs from before the spawn until find has ended, so starting the process is part
    // of its time.
    const auto start = Clock::now();
    pid_t pid = 0;
    int status = 0;
    // A nonzero status also ends the benchmark: find reports one when it could not read part of
    // the tree, and such a time would not be comparable.
    if (posix_spawnp(&pid, "find", &actions, nullptr, argv, environ) != 0 ||
        waitpid(pid, &status, 0) != pid || status != 0) {
        std::fprintf(stderr, "find failed\n");
        std::exit(1);
    }
    const double seconds = secondsSince(start);
    posix_spawn_file_actions_destroy(&actions);
    return seconds;
}

// Sorts its own copy, so printTimes can still print the times in the order of the rounds. An even
// count takes the mean of the middle two: 1, 2, 4, 9 gives 3. `values` must not be empty.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

void printTimes(const char* label, const std::vector<double>& times) {
    std::printf("%s median %.4f s  (", label, median(times));
    for (std::size_t i = 0; i < times.size(); ++i) {
        std::printf(i == 0 ? "%.4f" : " %.4f", times[i]);
    }
    std::printf(")\n");
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    const bool make = !args.empty() && args.front() == "--make";
    if (make) {
        args.erase(args.begin());
    }
    if (args.empty()) {
        std::fprintf(stderr, "usage: bench_listing [--make] TREE [ROUNDS]\n");
        return 2;
    }
    const std::string tree = fs::absolute(args[0]).lexically_normal().string();
    // atoi gives 0 for text that is not a number; the floor of 1 keeps at least one time for
    // median.
    const int rounds = args.size() > 1 ? std::max(1, std::atoi(args[1].c_str())) : 7;
    if (make) {
        makeTree(tree);
    }

    std::size_t count = 0;
    timeListing(tree, count);  // warm the cache
    timeFind(tree);
    std::vector<double> listing;
    std::vector<double> find;
    for (int round = 0; round < rounds; ++round) {
        listing.push_back(timeListing(tree, count));
        find.push_back(timeFind(tree));
    }
    // The count is checked only with --make, as a tree supplied by the user may hold any number of
    // files.
    std::printf("tree: %s, %zu files listed%s\n", tree.c_str(), count,
                make && count != kExpectedFiles ? " (expected 200000: remove the tree)" : "");
    printTimes("FUList::getFiles:", listing);
    printTimes("find -type f:    ", find);
    std::printf("ratio getFiles/find = %.2f (goal at most 1.2)\n", median(listing) / median(find));
    return 0;
}
