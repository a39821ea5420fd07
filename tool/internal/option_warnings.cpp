/*
 * Finds the command-line words that will have no effect and words a warning for each. A first pass
 * marks the first occurrence of each value-taking option together with the word after it. A second
 * pass walks the unmarked words beginning with a dash and sorts them into repeated options, words
 * that count only alone, and unknown ones. For unknown ones a suggestion is sought by comparing
 * names without their leading dashes and without regard to case.
 */
#include "tool/internal/option_warnings.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <span>
#include <string_view>

#include "tool/internal/options.h"

namespace tenvik {
namespace {

bool isOneOf(std::string_view word, std::span<const std::string_view> words) {
    return std::find(words.begin(), words.end(), word) != words.end();
}

bool equalIgnoringCase(std::string_view a, std::string_view b) {
    // The four-iterator form also compares lengths, so a mere prefix does not match.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        // std::tolower is undefined for negative values other than EOF, which a plain char may
        // hold; hence the casts.
        return std::tolower(static_cast<unsigned char>(x)) ==
               std::tolower(static_cast<unsigned char>(y));
    });
}

// What `word`, an unknown option, was probably meant to be: "--samples=4" gives "-samples 4",
// "-I" gives "-i", "--peaks" gives "-peaks"; absent when it resembles no option.
std::optional<std::string> likelyMeant(std::string_view word) {
    // For "--Samples=4" the name becomes "Samples" and the value "4". A word of dashes alone
    // leaves an empty name, which matches no option.
    const auto dashes = word.find_first_not_of('-');
    std::string_view name = dashes == std::string_view::npos ? "" : word.substr(dashes);
    std::string_view value;
    if (const auto equals = name.find('='); equals != std::string_view::npos) {
        value = name.substr(equals + 1);
        name = name.substr(0, equals);
    }
    for (const std::string_view option : valueOptions) {
        if (equalIgnoringCase(name, option.substr(option.find_first_not_of('-')))) {
            std::string meant(option);
            if (!value.empty()) {
                meant.append(" ").append(value);
            }
            return meant;
        }
    }
    for (const std::string_view option : flagOptions) {
        // A flag takes no value, so "--peaks=1" gets no suggestion.
        if (value.empty() &&
            equalIgnoringCase(name, option.substr(option.find_first_not_of('-')))) {
            return std::string(option);
        }
    }
    return std::nullopt;
}

std::string unknownOptionWarning(const std::string& word) {
    std::string line = "Tenvik: ignoring unknown option " + word;
    if (const auto meant = likelyMeant(word)) {
        line += " (did you mean " + *meant + "?)";
    }
    return line;
}

}  // namespace

std::vector<std::string> optionWarnings(const textutil::ArgumentList& arguments) {
    const std::vector<std::string>& words = arguments.getArgs();
    // Whether each index is an option the label search uses or that option's value.
    std::vector<bool> used(words.size(), false);
    for (const std::string_view option : valueOptions) {
        // The search starts after the program name; the min keeps the start within range when the
        // list is empty.
        const auto first =
            std::find(words.begin() + std::min<std::size_t>(1, words.size()), words.end(), option);
        if (first != words.end()) {
            const auto index = static_cast<std::size_t>(first - words.begin());
            // Options are searched independently, so a word can be marked both as a value and as
            // an option: in x -i -samples 4, words 1 to 3 are all marked.
            used[index] = true;
            if (index + 1 < words.size()) {
                used[index + 1] = true;
            }
        }
    }
    std::vector<std::string> warnings;
    for (std::size_t index = 1; index < words.size(); ++index) {
        const std::string& word = words[index];
        if (used[index] || !word.starts_with('-') || word == standardInputPath ||
            isOneOf(word, flagOptions)) {
            continue;
        }
        if (isOneOf(word, valueOptions)) {
            const std::string value = arguments.getArgument(static_cast<std::int64_t>(index + 1));
            warnings.push_back("Tenvik: ignoring " + word + (value.empty() ? "" : " " + value) +
                               ": the first " + word + " counts");
            // Steps over the repeated option's value, so that a value beginning with a dash does
            // not get a warning of its own.
            ++index;
        } else if (isOneOf(word, aloneOptions)) {
            warnings.push_back("Tenvik: ignoring " + word + ": it counts only on its own");
        } else {
            warnings.push_back(unknownOptionWarning(word));
        }
    }
    return warnings;
}

}  // namespace tenvik
