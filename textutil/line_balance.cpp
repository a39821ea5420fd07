/*
 * Evens out the line lengths of a wrapped text by moving last words down to the next line for as
 * long as that lowers the ratio of longest to shortest. normalize works on word counts per line
 * through Arrangements, which measures the words once and remembers solved arrangements, and
 * builds real lines again at the end. normalizeRecursively does the same search on the lines
 * themselves with shiftLastWord and variance.
 */
#include "textutil/line_balance.h"

#include "textutil/graphemes.h"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <limits>
#include <optional>
#include <unordered_map>
#include <utility>

namespace textutil {

namespace {

// The ratio of the longest to the shortest of some line lengths (see variance).
double lengthRatio(const std::vector<int>& lengths) {
    if (lengths.empty()) {
        return std::numeric_limits<double>::quiet_NaN();
    }
    const auto [shortest, longest] = std::minmax_element(lengths.begin(), lengths.end());
    if (*shortest == 0) {
        return *longest == 0 ? std::numeric_limits<double>::quiet_NaN()
                             : std::numeric_limits<double>::infinity();
    }
    return static_cast<double>(*longest) / static_cast<double>(*shortest);
}

// How many words each line holds.
using WordCounts = std::vector<int>;

// The hash depends on the order of the counts, so {2, 1} and {1, 2} are mixed differently.
// Collisions do no harm, as the map still compares the vectors.
struct WordCountsHash {
    std::size_t operator()(const WordCounts& counts) const {
        std::size_t hash = counts.size();
        for (int count : counts) {
            hash = hash * 1000003u ^ static_cast<std::size_t>(count);
        }
        return hash;
    }
};

// A balanced arrangement and its ratio.
struct Balanced {
    WordCounts counts;
    double ratio = 0;
};

// The arrangements of one word sequence over a fixed number of lines, each told by its word
// counts: moving last words never changes the sequence, only where its lines break.
class Arrangements {
  public:
    explicit Arrangements(const LineList& lines) {
        for (const WordList& line : lines) {
            initial_.push_back(static_cast<int>(line.size()));
            for (const std::string& word : line) {
                wordLengths_.push_back(characterCount(word));
            }
        }
    }

    const WordCounts& initial() const { return initial_; }

    // Tries the moves that lower the ratio, balances their results by recursion and keeps the
    // best. It ends because an accepted move strictly lowers the ratio. The returned reference
    // stays valid while deeper calls add entries, since std::unordered_map does not move its
    // elements.
    const Balanced& balance(const WordCounts& counts) {
        if (const auto known = memory_.find(counts); known != memory_.end()) {
            return known->second;
        }
        std::vector<int> lengths = lineLengths(counts);
        const double ratio = lengthRatio(lengths);
        std::optional<Balanced> best;
        WordCounts candidate = counts;
        for (std::size_t i = 0; i + 1 < counts.size(); ++i) {
            if (counts[i] == 0) {
                continue;  // nothing moves, so the ratio stays
            }
            const std::vector<int> moved = lengthsAfterMove(counts, lengths, i);
            // Written as a negated "<" so that a ratio that is not a number is skipped as well.
            if (!(lengthRatio(moved) < ratio)) {
                continue;
            }
            --candidate[i];
            ++candidate[i + 1];
            const Balanced& result = balance(candidate);
            // The strict comparison leaves the earlier move in place on a tie, which is the order
            // normalizeRecursively gets from its stable sort.
            if (!best || result.ratio < best->ratio) {
                best = result;
            }
            // The move is undone so that the next one starts from counts again.
            ++candidate[i];
            --candidate[i + 1];
        }
        Balanced outcome = best ? std::move(*best) : Balanced{counts, ratio};
        return memory_.emplace(counts, std::move(outcome)).first->second;
    }

    // The source must hold the words the object was built from, in the same order, since counts
    // says just how many to take. A count of 0 gives an empty line, so the number of lines is
    // kept.
    LineList lines(const LineList& source, const WordCounts& counts) const {
        std::vector<const std::string*> words;
        for (const WordList& line : source) {
            for (const std::string& word : line) {
                words.push_back(&word);
            }
        }
        LineList result;
        std::size_t next = 0;
        for (int count : counts) {
            WordList& line = result.emplace_back();
            for (int k = 0; k < count; ++k) {
                line.push_back(*words[next++]);
            }
        }
        return result;
    }

  private:
    std::vector<int> lineLengths(const WordCounts& counts) const {
        std::vector<int> lengths;
        std::size_t word = 0;
        for (int count : counts) {
            // One space between neighbours: three words start at 2. Without the test an empty line
            // would have length -1.
            int length = count > 0 ? count - 1 : 0;
            for (int k = 0; k < count; ++k) {
                length += wordLengths_[word++];
            }
            lengths.push_back(length);
        }
        return lengths;
    }

    // The lengths once the last word of line i has moved to line i + 1.
    std::vector<int> lengthsAfterMove(const WordCounts& counts, std::vector<int> lengths,
                                      std::size_t i) const {
        std::size_t lastOfLine = 0;
        for (std::size_t j = 0; j <= i; ++j) {
            lastOfLine += static_cast<std::size_t>(counts[j]);
        }
        // Take "aa bb cc" over "d": counts {3, 1}, lengths {8, 1}. The first line ends before word
        // 3, so word 2, "cc", moves. A space goes with it if words remain, and one is added if the
        // next line had words: 8 - 3 = 5 and 1 + 3 = 4, lowering the ratio from 8 to 1.25.
        const int moving = wordLengths_[lastOfLine - 1];
        lengths[i] -= moving + (counts[i] > 1 ? 1 : 0);
        lengths[i + 1] += moving + (counts[i + 1] > 0 ? 1 : 0);
        return lengths;
    }

    WordCounts initial_;
    std::vector<int> wordLengths_;
    std::unordered_map<WordCounts, Balanced, WordCountsHash> memory_;
};

}  // namespace

int joinedlength(const WordList& words) {
    if (words.empty()) {
        return 0;
    }
    int length = static_cast<int>(words.size()) - 1;
    for (const std::string& word : words) {
        length += characterCount(word);
    }
    return length;
}

WordList appending(const WordList& words, std::string word) {
    WordList result = words;
    result.push_back(std::move(word));
    return result;
}

double variance(const LineList& lines) {
    std::vector<int> lengths;
    lengths.reserve(lines.size());
    for (const WordList& line : lines) {
        lengths.push_back(joinedlength(line));
    }
    return lengthRatio(lengths);
}

LineList shiftLastWord(const LineList& lines, int ofLine) {
    LineList result = lines;
    // The sign is tested before the cast, and adding 1 on the left avoids size() - 1, which would
    // wrap round for an empty list.
    if (ofLine < 0 || static_cast<std::size_t>(ofLine) + 1 >= lines.size()) {
        return result;
    }
    const auto i = static_cast<std::size_t>(ofLine);
    if (result[i].empty()) {
        return result;
    }
    // Appended, then rotated to the front: inserting at the front of a vector that may be empty
    // makes GCC 12 at -O3 see a null pointer in the string move (-Wnull-dereference).
    WordList& next = result[i + 1];
    next.push_back(std::move(result[i].back()));
    std::rotate(next.begin(), std::prev(next.end()), next.end());
    // Moving the string out left its place in the line, so it has to be removed as well.
    result[i].pop_back();
    return result;
}

LineList normalize(const LineList& lines, int /*maxCharPerLine*/) {
    if (lines.size() < 2) {
        return lines;
    }
    Arrangements arrangements(lines);
    const WordCounts counts = arrangements.balance(arrangements.initial()).counts;
    return arrangements.lines(lines, counts);
}

LineList normalizeRecursively(const LineList& lines, int maxCharPerLine) {
    if (lines.size() < 2) {
        return lines;
    }
    const double ratio = variance(lines);
    std::vector<std::pair<double, LineList>> retained;
    for (int i = 0; i + 1 < static_cast<int>(lines.size()); ++i) {
        LineList candidate = shiftLastWord(lines, i);
        // An empty line has no word to give; its candidate equals lines and fails this test, so
        // the recursion cannot repeat itself.
        if (variance(candidate) < ratio) {
            LineList balanced = normalizeRecursively(candidate, maxCharPerLine);
            const double balancedRatio = variance(balanced);
            retained.emplace_back(balancedRatio, std::move(balanced));
        }
    }
    if (retained.empty()) {
        return lines;
    }
    // Ratios that are not numbers did not pass the test above, so the order is well defined.
    // Stability keeps the move of the lowest line first among equals.
    std::stable_sort(retained.begin(), retained.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    return retained.front().second;
}

}  // namespace textutil
