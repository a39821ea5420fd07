#pragma once
// The words of Tenvik's command line.

#include <array>
#include <string_view>

namespace tenvik {

// The options that take a value, the argument right after them.
inline constexpr std::string_view inputOption = "-i";
inline constexpr std::string_view samplesOption = "-samples";
inline constexpr std::string_view filesFromOption = "--files-from";
inline constexpr std::string_view jobsOption = "-j";
inline constexpr std::array<std::string_view, 4> valueOptions = {inputOption, samplesOption,
                                                                 filesFromOption, jobsOption};

// The options that take no value: NUL-separated names in the --files-from list, a peak envelope
// instead of single values, and the track's format and length in each waveform's JSON object.
inline constexpr std::string_view nulSeparatedOption = "-0";
inline constexpr std::string_view peaksOption = "-peaks";
inline constexpr std::string_view infoOption = "--info";
inline constexpr std::array<std::string_view, 3> flagOptions = {nulSeparatedOption, peaksOption,
                                                                infoOption};

// The words that count only as the whole command line.
inline constexpr std::string_view helpOption = "--help";
inline constexpr std::string_view versionOption = "--version";
inline constexpr std::string_view shortHelpOption = "-h";
inline constexpr std::array<std::string_view, 3> aloneOptions = {helpOption, versionOption,
                                                                 shortHelpOption};

// The value of -i that names standard input.
inline constexpr std::string_view standardInputPath = "-";

}  // namespace tenvik
