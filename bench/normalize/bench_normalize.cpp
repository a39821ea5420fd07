// Times the balancing of twenty line lists of LINES lines at width 40.
// Usage: bench_normalize remembered|recursive LINES
// Prints "LINES SECONDS CHECKSUM": the time to balance all twenty lists (remembered: the median of
// several rounds; recursive: one round) and the sum of the balanced ratios, the same for both
// forms when their results agree.

#include "textutil/line_balance.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace textutil;

constexpr int width = 40;
constexpr unsigned textCount = 20;

// A ragged line list, as a caller hands lines wrapped elsewhere: each line holds 1 to 20 words
// of 1 to 3 letters, so that many single moves lower the ratio one after the other. The greedy
// fill of elegantSplitInLines leaves far less to balance.
LineList raggedLines(int count, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> wordCount(1, 20);
    std::uniform_int_distribution<int> wordLength(1, 3);
    LineList lines(static_cast<std::size_t>(count));
    for (WordList& line : lines) {
        for (int w = wordCount(random); w > 0; --w) {
            line.emplace_back(static_cast<std::size_t>(wordLength(random)), 'w');
        }
    }
    return lines;
}

// Seconds to balance every text, and the sum of the balanced ratios.
std::pair<double, double> balanceAll(LineList (*balance)(const LineList&, int),
                                     const std::vector<LineList>& texts) {
    double checksum = 0;
    const auto start = std::chrono::steady_clock::now();
    for (const LineList& lines : texts) {
        checksum += variance(balance(lines, width));
    }
    const auto stop = std::chrono::steady_clock::now();
    return {std::chrono::duration<double>(stop - start).count(), checksum};
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: bench_normalize remembered|recursive LINES\n", stderr);
        return 2;
    }
    const std::string_view form = argv[1];
    const int count = std::atoi(argv[2]);
    std::vector<LineList> texts;
    for (unsigned seed = 0; seed < textCount; ++seed) {
        texts.push_back(raggedLines(count, seed));
    }
    std::pair<double, double> result;
    if (form == "recursive") {
        result = balanceAll(normalizeRecursively, texts);
    } else {
        std::vector<std::pair<double, double>> rounds;
        for (int round = 0; round < 9; ++round) {
            rounds.push_back(balanceAll(normalize, texts));
        }
        std::sort(rounds.begin(), rounds.end());
        result = rounds[rounds.size() / 2];
    }
    std::printf("%d %.6f %.4f\n", count, result.first, result.second);
    return 0;
}
