#include "tool/command_line.h"

#include <algorithm>
#include <new>
#include <optional>
#include <string>
#include <thread>
#include <variant>

#include "project_version.h"
#include "tool/batch_run.h"
#include "tool/extract_waveform.h"
#include "tool/internal/option_warnings.h"
#include "tool/internal/options.h"
#include "tool/spooled_input.h"
#include "tool/waveform_json.h"

extern "C" {
#include <libavutil/log.h>
}

namespace tenvik {

namespace {

constexpr const char* helpText =
    "Usage: Tenvik -i PATH [-samples N]\n"
    "   or: Tenvik --files-from LIST [-0] [-j JOBS] [-samples N]\n"
    "Prints the waveform of the first audio track of PATH as one line of JSON: a string holding\n"
    "the Base64 form of N one-byte points (default 1024), each a value's magnitude scaled so\n"
    "that the largest is 255.\n"
    "\n"
    "  -i PATH      the audio or video file to read (any container and codec FFmpeg decodes);\n"
    "               - reads standard input\n"
    "  -samples N   how many points the waveform has: a whole number, at least 1\n"
    "  -peaks       each point is the largest magnitude over its own stretch of values, not\n"
    "               the one value at its position (every value is read)\n"
    "  --files-from LIST\n"
    "               read every file LIST names, one a line (- reads the list from standard\n"
    "               input), and print one JSON object a file, in the list's order:\n"
    "               {\"file\": NAME, \"points\": WAVEFORM} or {\"file\": NAME, \"error\": LINE,\n"
    "               \"reason\": WHY}; a name that is not UTF-8 is {\"bytes\": BASE64}\n"
    "  -0           the names in LIST are separated by NUL characters, not newlines\n"
    "  -j JOBS      how many files --files-from reads at once (default: the processors)\n"
    "  --help       print this help (alone on the command line)\n"
    "  --version    print the version (alone on the command line)\n"
    "\n"
    "Errors and warnings go to standard error, one line each, naming the file and the reason.\n"
    "\n"
    "Exit status: 0 when the waveform was printed, 1 otherwise: no -i, a -samples that is not\n"
    "a positive whole number, a file without a readable audio track (\"Failed to load audio\n"
    "track.\"), a damaged file (\"Failed to read audio data: 3\"), too little memory or a\n"
    "failed write to standard output. With --files-from: 0 when every file gave its\n"
    "waveform, 1 otherwise.\n";

// What -i names in messages: the path as given, or "standard input" for "-".
constexpr std::string_view standardInputName = "standard input";

// The most files a batch reads at once.
constexpr std::int64_t maxJobs = 1024;

// The waveform of the file `input` names, printed as its JSON line on success.
int printWaveform(const std::string& input, std::int64_t samples, Envelope envelope,
                  const TenvikStreams& streams) {
    const std::string_view name =
        input == standardInputPath ? standardInputName : std::string_view(input);
    const auto failed = [&](const std::string& why) {
        streams.err << "Tenvik: " << name << ": " << why << '\n';
        return 1;
    };
    if (input.empty()) {
        // The line callers look for stays; the reason has no file to name.
        static_cast<void>(unreadableTrack("no path after -i", streams.out));
        streams.err << "Tenvik: -i needs a path after it\n";
        return 1;
    }
    std::optional<SpooledInput> spooled;
    if (input == standardInputPath) {
        auto copy = SpooledInput::spool(streams.input, streams.temporaryFolder);
        if (const auto* why = std::get_if<std::string>(&copy)) {
            return failed(unreadableTrack(*why, streams.out).failure);
        }
        spooled.emplace(std::move(std::get<SpooledInput>(copy)));
    }
    const Extraction extraction = extractWaveform(
        spooled ? spooled->path() : std::filesystem::path(input), samples, streams.out, envelope);
    if (!extraction.bytes) {
        return failed(extraction.failure);
    }
    writeWaveformJson(*extraction.bytes, streams.out);
    streams.out << '\n';
    return 0;
}

// The batch form: every file the list `listPath` names.
int printBatch(const textutil::ArgumentList& arguments, const std::string& listPath,
               std::int64_t samples, Envelope envelope, const TenvikStreams& streams) {
    const auto processors = static_cast<std::int64_t>(std::thread::hardware_concurrency());
    const auto jobs = arguments.getArgumentInt(jobsOption, std::max<std::int64_t>(processors, 1));
    if (!jobs || *jobs <= 0 || *jobs > maxJobs) {
        streams.err << "Tenvik: -j needs a whole number of files from 1 to " << maxJobs
                    << ", not \"" << arguments.getArgumentValue(jobsOption, "") << "\"\n";
        return 1;
    }
    const NameSeparator separator = arguments.isArgumentPresent(nulSeparatedOption)
                                        ? NameSeparator::nul
                                        : NameSeparator::newline;
    auto opened = openNameList(listPath, streams.input, separator);
    if (const auto* why = std::get_if<std::string>(&opened)) {
        streams.err << "Tenvik: " << listPath << ": " << *why << '\n';
        return 1;
    }
    return runBatch(std::get<NameList>(opened),
                    {.sampleCount = samples, .jobs = static_cast<int>(*jobs), .envelope = envelope},
                    streams.out, streams.err);
}

}  // namespace

int runTenvik(const textutil::ArgumentList& arguments, const TenvikStreams& streams) {
    const auto& words = arguments.getArgs();
    // --help and --version count only alone, so that every other command line keeps its meaning.
    if (words.size() == 2 && words[1] == helpOption) {
        streams.out << helpText;
        return 0;
    }
    if (words.size() == 2 && words[1] == versionOption) {
        streams.out << "Tenvik " << projectVersion << '\n';
        return 0;
    }
    if (words.size() <= 1 || (words.size() == 2 && words[1] == shortHelpOption)) {
        streams.err << helpText;
        return 1;
    }
    for (const std::string& warning : optionWarnings(arguments)) {
        streams.err << warning << '\n';
    }
    const auto input = arguments.getArgumentValue(inputOption);
    const auto list = arguments.getArgumentValue(filesFromOption);
    if (!input && !list) {
        streams.err << "Tenvik: no input file: give one with -i PATH (see Tenvik --help)\n";
        return 1;
    }
    const auto samples = arguments.getArgumentInt(samplesOption, defaultSampleCount);
    if (!samples) {
        streams.err << "Tenvik: -samples needs a whole number of points, not \""
                    << arguments.getArgumentValue(samplesOption, "") << "\"\n";
        return 1;
    }
    if (*samples <= 0) {
        streams.err << "Tenvik: -samples needs at least 1 point, not " << *samples << '\n';
        return 1;
    }
    const Envelope envelope =
        arguments.isArgumentPresent(peaksOption) ? Envelope::peaks : Envelope::samples;
    // The tool's only output is its own: FFmpeg's diagnostics stay silent.
    av_log_set_level(AV_LOG_QUIET);
    if (list) {
        if (input) {
            streams.err << "Tenvik: give either -i or --files-from, not both\n";
            return 1;
        }
        return printBatch(arguments, *list, *samples, envelope, streams);
    }
    try {
        return printWaveform(*input, *samples, envelope, streams);
    } catch (const std::bad_alloc&) {
        streams.err << "Tenvik: not enough memory for " << *samples << " points\n";
        return 1;
    }
}

int closeOutput(textutil::CheckedOutput& out, int status, std::ostream& err) {
    if (const std::error_code error = out.close()) {
        err << "Tenvik: writing the waveform: " << error.message() << '\n';
        return 1;
    }
    return status;
}

}  // namespace tenvik
