#pragma once
// The arguments Tenvik passes over, each told in a warning line so that a typo is not silent.

#include <string>
#include <vector>

#include "textutil/kz_args.h"

namespace tenvik {

// One line (without its newline) for each argument at index 1 or later that begins with "-" and is
// neither the first "-i", "-samples", "--files-from" or "-j" nor the value right after one, nor
// "-0" or "--info"; the word after a repeated
// option counts as its value. Words that do not begin with "-" (and "-" alone) are passed over
// quietly. For the arguments x -i a.wav --samples=4 -i b.wav -n:
//   "Tenvik: ignoring unknown option --samples=4 (did you mean -samples 4?)"
//   "Tenvik: ignoring -i b.wav: the first -i counts"
//   "Tenvik: ignoring unknown option -n"
// "--help", "--version" and "-h" among other arguments: "Tenvik: ignoring --help: it counts only
// on its own".
[[nodiscard]] std::vector<std::string> optionWarnings(const textutil::ArgumentList& arguments);

}  // namespace tenvik
