#pragma once
// Tenvik's command line: "-i PATH" (required; "-" reads standard input) and "-samples N" (default
// 1024), in any order; or "--help" or "--version" alone.

#include <filesystem>
#include <ostream>

#include <unistd.h>

#include "textutil/checked_output.h"
#include "textutil/kz_args.h"

namespace tenvik {

// Where one run of Tenvik reads and writes.
struct TenvikStreams {
    std::ostream& out;  // the JSON line, the help, the version and the failure lines callers read
    std::ostream& err;  // warnings, usage and why a run failed, one line each
    int input = STDIN_FILENO;                        // what "-i -" reads
    std::filesystem::path temporaryFolder = "/tmp";  // where "-i -" keeps its copy
};

// Runs Tenvik on `arguments` (the program's path first) and returns the exit status:
// 0 after printing the help or the version line ("Tenvik 2.0.0") on `out` for "--help" or
// "--version" given alone, or after printing the waveform's JSON line on `out`; 1 otherwise. With
// no arguments or "-h" alone the help goes to `err`. Each argument passed over gives a warning
// line on `err` (see optionWarnings). When "-i" is missing, "-samples" is not a positive whole
// number, or the waveform does not fit in memory, one line on `err` and nothing on `out`. When no
// waveform was extracted, the extraction's line (if any) on `out` and on `err` one line naming the
// file and why: "Tenvik: bad.wav: no audio stream".
int runTenvik(const textutil::ArgumentList& arguments, const TenvikStreams& streams);

// Closes `out` (standard output) at the end of a run that gave `status`: `status` when everything
// was written; otherwise 1, after "Tenvik: writing the waveform: No space left on device" (the
// reason of the first failed write) on `err`.
[[nodiscard]] int closeOutput(textutil::CheckedOutput& out, int status, std::ostream& err);

}  // namespace tenvik
