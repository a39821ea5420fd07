#include "tool/internal/option_warnings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tenvik {
namespace {

struct WarningCase {
    std::vector<std::string> arguments;  // after the program's path
    std::vector<std::string> warnings;
};

TEST(TenvikOptionWarnings, EachArgumentPassedOverIsTold) {
    const WarningCase cases[] = {
        {{"-i", "a.wav", "-samples", "4"}, {}},
        {{}, {}},
        // The batch form's options, and its list's "-".
        {{"--files-from", "-", "-0", "-j", "4", "-samples", "8"}, {}},
        {{"-i", "a.wav", "--info"}, {}},
        // The peak envelope, in either form.
        {{"-i", "a.wav", "-peaks"}, {}},
        {{"-peaks", "--files-from", "-"}, {}},
        {{"-i", "a.wav", "--peaks"},
         {"Tenvik: ignoring unknown option --peaks (did you mean -peaks?)"}},
        {{"--files-from=list"},
         {"Tenvik: ignoring unknown option --files-from=list (did you mean --files-from list?)"}},
        // Words that are no option, and "-" alone, are passed over quietly.
        {{"x", "-i", "a.wav", "-", "y"}, {}},
        // An option's value is the word after it, even one that begins with "-".
        {{"-i", "-x", "-samples", "-5"}, {}},
        {{"--samples", "4", "-i", "a.wav"},
         {"Tenvik: ignoring unknown option --samples (did you mean -samples?)"}},
        {{"-samples=4", "-i", "a.wav"},
         {"Tenvik: ignoring unknown option -samples=4 (did you mean -samples 4?)"}},
        {{"--i=a.wav"}, {"Tenvik: ignoring unknown option --i=a.wav (did you mean -i a.wav?)"}},
        {{"-I", "a.wav"}, {"Tenvik: ignoring unknown option -I (did you mean -i?)"}},
        {{"-Samples"}, {"Tenvik: ignoring unknown option -Samples (did you mean -samples?)"}},
        {{"-n", "4", "-i", "a.wav"}, {"Tenvik: ignoring unknown option -n"}},
        {{"-i", "a.wav", "-o", "out.json"}, {"Tenvik: ignoring unknown option -o"}},
        {{"--", "-i", "a.wav"}, {"Tenvik: ignoring unknown option --"}},
        // The word after a repeated option is its value, not a further option.
        {{"-i", "a.wav", "-i", "-b.wav"}, {"Tenvik: ignoring -i -b.wav: the first -i counts"}},
        {{"-samples", "2", "-i", "a.wav", "-samples"},
         {"Tenvik: ignoring -samples: the first -samples counts"}},
        {{"-i", "a.wav", "--help", "-h", "--version"},
         {"Tenvik: ignoring --help: it counts only on its own",
          "Tenvik: ignoring -h: it counts only on its own",
          "Tenvik: ignoring --version: it counts only on its own"}},
        // The program's own path is never an argument.
        {{"-q", "-i", "a.wav", "-v"},
         {"Tenvik: ignoring unknown option -q", "Tenvik: ignoring unknown option -v"}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> words{"-program"};
        words.insert(words.end(), c.arguments.begin(), c.arguments.end());
        std::string line;
        for (const auto& word : c.arguments) {
            line += word + ' ';
        }
        SCOPED_TRACE(line);
        EXPECT_EQ(optionWarnings(textutil::ArgumentList(words)), c.warnings);
    }
}

}  // namespace
}  // namespace tenvik
