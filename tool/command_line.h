#pragma once
// Tenvik's command line: "-i PATH" (required) and "-samples N" (default 1024), in any order;
// or "--help" or "--version" alone.

#include <ostream>

#include "textutil/kz_args.h"

namespace tenvik {

// Runs Tenvik on `arguments` (the program's path first) and returns the exit status:
// 0 after printing the help or the version line ("Tenvik 2.0.0") on `out` for "--help" or
// "--version" given alone, or after printing the waveform's JSON line on `out`; 1 when "-i" is
// missing (nothing printed), when "-samples" is not a whole number or the waveform does not fit in
// memory (a line on `err`), or when no waveform was extracted (the extraction's message, if any, on
// `out`).
int runTenvik(const textutil::ArgumentList& arguments, std::ostream& out, std::ostream& err);

}  // namespace tenvik
