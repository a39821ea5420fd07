/*
 * Carries one run of the tool from its arguments to its exit status. runTenvik answers the help
 * and version words, checks the options, gathers them into a Request and passes it to printBatch
 * for a list of files or to printWaveform for a single one. Explanations go to streams.err, while
 * streams.out gets the results and the failure lines callers read. closeOutput takes the status of
 * the finished run and has the last word on it, since a write error may only be known once the
 * output is closed.
 */
#include "tool/command_line.h"

#include <algorithm>
#include <new>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <variant>

#include "project_version.h"
#include "tool/batch_lines.h"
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

// The default of 1024 points is spelled out here, while the code takes defaultSampleCount, so the
// two have to change together.
constexpr const char* helpText =
    "Usage: Tenvik -i PATH [-samples N] [-peaks] [--info]\n"
    "   or: Tenvik --files-from LIST [-0] [-j JOBS] [-samples N] [-peaks] [--info]\n"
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
    "  --info       each waveform's JSON object also gives \"sampleRate\", \"channels\",\n"
    "               \"frames\" (the values the waveform was computed over, every channel's)\n"
    "               and \"duration\" (seconds); with -i the output is that object\n"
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

// What every waveform of a run is asked for.
struct Request {
    // Positive by the time it is used: runTenvik refuses zero and negative counts before it builds
    // a Request.
    std::int64_t samples = defaultSampleCount;
    Envelope envelope = Envelope::samples;
    InfoFields info = InfoFields::omitted;
};

// The extraction of the file `input` names, standard input for "-" (read into a copy first),
// with its line written to `lines`.
Extraction extractInput(const std::string& input, const Request& request,
                        const TenvikStreams& streams, std::ostream& lines) {
    // Only the bare "-" means standard input; a file of that name can still be given as "./-".
    if (input != standardInputPath) {
        return extractWaveform(input, request.samples, lines, request.envelope);
    }
    // extractWaveform works from a path and may open it up to four times (the sparse attempt, one
    // or two reducing passes, the scaling pass), whereas a pipe can be read only once. The copy
    // has to live until that call returns.
    auto copy = SpooledInput::spool(streams.input, streams.temporaryFolder);
    // A copy that could not be made is reported like a track that could not be loaded: the usual
    // line on `lines`, the cause in the result's failure.
    if (const auto* why = std::get_if<std::string>(&copy)) {
        return unreadableTrack(*why, lines);
    }
    return extractWaveform(std::get<SpooledInput>(copy).path(), request.samples, lines,
                           request.envelope);
}

// The waveform of the file `input` names, printed as its JSON line on success; with
// InfoFields::included its batch line is printed instead, failure or not.
int printWaveform(const std::string& input, const Request& request, const TenvikStreams& streams) {
    if (input.empty()) {
        // The line callers look for stays; the reason has no file to name.
        static_cast<void>(unreadableTrack("no path after -i", streams.out));
        streams.err << "Tenvik: -i needs a path after it\n";
        return 1;
    }
    // With --info the extraction's line goes into the batch line.
    std::ostringstream printed;
    // Without --info a failure's line goes straight to streams.out during this call, so nothing is
    // left to print there afterwards for a failure.
    Extraction extraction = extractInput(
        input, request, streams, request.info == InfoFields::included ? printed : streams.out);
    // Taken before the extraction is moved into batchResult, because the exit status still depends
    // on it after that.
    const bool made = extraction.bytes.has_value();
    if (!made) {
        const std::string_view name =
            input == standardInputPath ? standardInputName : std::string_view(input);
        // This must stay ahead of the batchResult call below, which moves the failure text away.
        streams.err << "Tenvik: " << name << ": " << extraction.failure << '\n';
    }
    if (request.info == InfoFields::included) {
        // The name is passed as given, so standard input appears as "file": "-" here, though
        // messages call it "standard input". batchLine ends its line itself; the plain form below
        // adds its own newline.
        streams.out << batchLine(input, batchResult(std::move(extraction), printed.view()),
                                 request.info);
    } else if (made) {
        writeWaveformJson(*extraction.bytes, streams.out);
        streams.out << '\n';
    }
    return made ? 0 : 1;
}

// The batch form: every file the list `listPath` names.
int printBatch(const textutil::ArgumentList& arguments, const std::string& listPath,
               const Request& request, const TenvikStreams& streams) {
    // hardware_concurrency may return 0 when the number is not known; the max below then makes the
    // default one job.
    const auto processors = static_cast<std::int64_t>(std::thread::hardware_concurrency());
    const auto jobs = arguments.getArgumentInt(jobsOption, std::max<std::int64_t>(processors, 1));
    // The upper bound keeps the cast to int below in range and limits what runBatch sets up: it
    // starts a thread for each job and holds up to four names a job, so 1024 jobs mean at most
    // 4096 names.
    if (!jobs || *jobs <= 0 || *jobs > maxJobs) {
        streams.err << "Tenvik: -j needs a whole number of files from 1 to " << maxJobs
                    << ", not \"" << arguments.getArgumentValue(jobsOption, "") << "\"\n";
        return 1;
    }
    // With NUL as the separator, a name may itself contain a newline.
    const NameSeparator separator = arguments.isArgumentPresent(nulSeparatedOption)
                                        ? NameSeparator::nul
                                        : NameSeparator::newline;
    auto opened = openNameList(listPath, streams.input, separator);
    // A list that cannot be opened ends the run before any file is read; one that fails part way
    // is reported by runBatch, after the lines of the names already read.
    if (const auto* why = std::get_if<std::string>(&opened)) {
        streams.err << "Tenvik: " << listPath << ": " << *why << '\n';
        return 1;
    }
    // runBatch takes the list by reference and draws names from it as room appears, so `opened`
    // must outlive the call.
    return runBatch(std::get<NameList>(opened),
                    {.sampleCount = request.samples,
                     .jobs = static_cast<int>(*jobs),
                     .envelope = request.envelope,
                     .info = request.info},
                    streams.out, streams.err);
}

}  // namespace

int runTenvik(const textutil::ArgumentList& arguments, const TenvikStreams& streams) {
    // The first word is the program's path, so a size of 2 means exactly one argument.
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
    // Help that was not asked for by --help counts as a usage error, hence streams.err and status
    // 1. The size test also covers an empty argument list.
    if (words.size() <= 1 || (words.size() == 2 && words[1] == shortHelpOption)) {
        streams.err << helpText;
        return 1;
    }
    // Warnings do not stop the run, and they come before the checks below, so a passed-over
    // argument is named ahead of any error it led to.
    for (const std::string& warning : optionWarnings(arguments)) {
        streams.err << warning << '\n';
    }
    const auto input = arguments.getArgumentValue(inputOption);
    const auto list = arguments.getArgumentValue(filesFromOption);
    if (!input && !list) {
        streams.err << "Tenvik: no input file: give one with -i PATH (see Tenvik --help)\n";
        return 1;
    }
    // An absent option gives the default and an unreadable value gives nothing, so "-samples abc"
    // fails here and "-samples -5" at the next check, each with its own message.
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
    const Request request{
        .samples = *samples,
        .envelope = arguments.isArgumentPresent(peaksOption) ? Envelope::peaks : Envelope::samples,
        .info =
            arguments.isArgumentPresent(infoOption) ? InfoFields::included : InfoFields::omitted};
    // The tool's only output is its own: FFmpeg's diagnostics stay silent.
    av_log_set_level(AV_LOG_QUIET);
    if (list) {
        // Tested after the point count, so a command line wrong in both ways reports only
        // -samples.
        if (input) {
            streams.err << "Tenvik: give either -i or --files-from, not both\n";
            return 1;
        }
        return printBatch(arguments, *list, request, streams);
    }
    // Covers the single-file form; in a batch, readOne catches the same exception and makes it the
    // reason on that file's line, so the other files go on.
    try {
        return printWaveform(*input, request, streams);
    } catch (const std::bad_alloc&) {
        streams.err << "Tenvik: not enough memory for " << *samples << " points\n";
        return 1;
    }
}

int closeOutput(textutil::CheckedOutput& out, int status, std::ostream& err) {
    // A failed close overrides even a status of 0, since the waveform did not fully reach its
    // destination; a run that had already failed keeps its 1 either way.
    if (const std::error_code error = out.close()) {
        err << "Tenvik: writing the waveform: " << error.message() << '\n';
        return 1;
    }
    return status;
}

}  // namespace tenvik
