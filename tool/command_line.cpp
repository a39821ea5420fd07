/*
 * Turns a parsed command line into one run of the tool and its exit status. Help and version
 * requests are answered first, without opening a media file; otherwise the input path and then the
 * point count are checked before extraction starts. Extracted bytes go on to the JSON writer,
 * while a bad point count or a lack of memory is told on `err`.
 */
#include "tool/command_line.h"

#include <new>

#include "project_version.h"
#include "tool/extract_waveform.h"
#include "tool/waveform_json.h"

extern "C" {
#include <libavutil/log.h>
}

namespace tenvik {

namespace {

constexpr const char* helpText =
    "Usage: Tenvik -i PATH [-samples N]\n"
    "Prints the waveform of the first audio track of PATH as one line of JSON: a string holding\n"
    "the Base64 form of N one-byte points (default 1024), each a value's magnitude scaled so\n"
    "that the largest is 255.\n"
    "\n"
    "  -i PATH      the audio or video file to read (any container and codec FFmpeg decodes)\n"
    "  -samples N   how many points the waveform has: a whole number, at least 1\n"
    "  --help       print this help (alone on the command line)\n"
    "  --version    print the version (alone on the command line)\n"
    "\n"
    "Exit status: 0 when the waveform was printed, 1 otherwise: no -i, a -samples that is not\n"
    "a positive whole number, a file without a readable audio track (\"Failed to load audio\n"
    "track.\"), a damaged file (\"Failed to read audio data: 3\") or too little memory.\n";

}  // namespace

int runTenvik(const textutil::ArgumentList& arguments, std::ostream& out, std::ostream& err) {
    // --help and --version count only alone, so that every other command line keeps its meaning.
    if (arguments.getArgs().size() == 2 && arguments.getArgument(1) == "--help") {
        out << helpText;
        return 0;
    }
    // The size counts the program's path, so `Tenvik --version -i a.wav` has size 4 and goes on to
    // extraction.
    if (arguments.getArgs().size() == 2 && arguments.getArgument(1) == "--version") {
        out << "Tenvik " << projectVersion << '\n';
        return 0;
    }
    const auto input = arguments.getArgumentValue("-i");
    if (!input) {
        return 1;
    }
    const auto samples = arguments.getArgumentInt("-samples", defaultSampleCount);
    // A count of 0 passes this check; extractWaveform then returns nothing and the run ends with
    // 1, without a message.
    if (!samples) {
        err << "Tenvik: -samples needs a whole number of points, not \""
            << arguments.getArgumentValue("-samples", "") << "\"\n";
        return 1;
    }
    // The tool's only output is its own: FFmpeg's diagnostics stay silent.
    av_log_set_level(AV_LOG_QUIET);
    // A huge but valid count can exhaust memory; other exceptions pass through to the caller.
    try {
        const auto bytes = extractWaveform(*input, *samples, out);
        if (!bytes) {
            // Any message about the failure is already on `out`, which extractWaveform was given
            // for its messages.
            return 1;
        }
        writeWaveformJson(*bytes, out);
        out << '\n';
        return 0;
    } catch (const std::bad_alloc&) {
        err << "Tenvik: not enough memory for " << *samples << " points\n";
        return 1;
    }
}

}  // namespace tenvik
