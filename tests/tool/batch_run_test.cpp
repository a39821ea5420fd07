#include "tool/batch_run.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <span>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "program_runner.h"
#include "support/temp_tree.h"
#include "tool/command_line.h"
#include "tool/internal/unique_descriptor.h"
#include "tool/waveform_json.h"
#include "tool_test_files.h"

namespace tenvik {
namespace {

using tenviktest::fixturePath;

constexpr const char* strace = "/usr/bin/strace";

struct RunResult {
    int status = -1;
    std::string out;
    std::string err;
};

// Tenvik run in this process with `words` after the program's path, reading `input` for "-".
RunResult runWith(const std::vector<std::string>& words, int input = -1) {
    std::vector<std::string> arguments{"Tenvik"};
    arguments.insert(arguments.end(), words.begin(), words.end());
    std::ostringstream out;
    std::ostringstream err;
    const int status = runTenvik(textutil::ArgumentList(std::move(arguments)),
                                 {.out = out, .err = err, .input = input});
    return {status, out.str(), err.str()};
}

// The waveform the single-file form prints for `path`, without its newline.
std::string singleFileJson(const std::string& path, const std::string& samples) {
    const RunResult single = runWith({"-i", path, "-samples", samples});
    EXPECT_EQ(single.status, 0) << path << single.err;
    return single.out.substr(0, single.out.size() - 1);
}

const std::vector<std::string> goodFixtures = {"stereo.flac", "vbr.mp3", "pcm_s16.wav",
                                               "vorbis.ogg", "aac.m4a"};

// A list of good, missing and damaged files, and the lines the batch form gives for it.
struct MixedList {
    std::vector<std::string> names;
    std::string lines;
};

MixedList mixedList(testsupport::TempTree& tree) {
    MixedList list;
    const auto add = [&list](const std::string& name, const std::string& rest) {
        list.names.push_back(name);
        list.lines += "{\"file\": \"" + name + "\", " + rest + "}\n";
    };
    for (const std::string& fixture : goodFixtures) {
        const std::string path = fixturePath(fixture);
        add(path, "\"points\": " + singleFileJson(path, "16"));
        const std::string missing = tree.path("missing-" + fixture);
        add(missing,
            R"("error": "Failed to load audio track.", "reason": "No such file or directory")");
    }
    add(fixturePath("truncated.m4a"),
        R"("error": "Failed to read audio data: 3", "reason": "decoding failed: Invalid data found when processing input")");
    add(fixturePath("video_only.mkv"),
        R"("error": "Failed to load audio track.", "reason": "no audio stream")");
    return list;
}

std::string joined(const std::vector<std::string>& names, char separator) {
    std::string text;
    for (const std::string& name : names) {
        text += name + separator;
    }
    return text;
}

TEST(TenvikBatch, EveryFileGetsItsLineInTheListOrder) {
    testsupport::TempTree tree;
    const MixedList list = mixedList(tree);
    const std::string listPath = tree.write("list", joined(list.names, '\n'));
    for (const std::string jobs : {"1", "4", "32"}) {
        const RunResult run = runWith({"--files-from", listPath, "-samples", "16", "-j", jobs});
        EXPECT_EQ(run.out, list.lines) << "-j " << jobs;
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(run.status, 1);
    }
}

TEST(TenvikBatch, NulSeparatedAndStandardInputListsGiveTheSameLines) {
    testsupport::TempTree tree;
    const MixedList list = mixedList(tree);
    const std::string nulList = tree.write("list0", joined(list.names, '\0'));
    EXPECT_EQ(runWith({"--files-from", nulList, "-0", "-samples", "16"}).out, list.lines);
    UniqueDescriptor input(open(tree.write("list", joined(list.names, '\n')).c_str(), O_RDONLY));
    ASSERT_GE(input.get(), 0);
    const RunResult fromInput = runWith({"--files-from", "-", "-samples", "16"}, input.get());
    EXPECT_EQ(fromInput.out, list.lines);
    EXPECT_EQ(fromInput.err, "");
}

TEST(TenvikBatch, AllGoodIsStatusZeroAndNamesNotUtf8GiveTheirBytes) {
    testsupport::TempTree tree;
    const std::string odd = tree.path("caf\xe9.flac");  // Latin-1, not UTF-8
    std::filesystem::copy_file(fixturePath("stereo.flac"), odd);
    const std::string good = fixturePath("vbr.mp3");
    const RunResult run = runWith({"--files-from", tree.write("list", odd + "\n" + good + "\n")});
    EXPECT_EQ(run.status, 0) << run.err;
    const std::string oddBytes =
        R"({"bytes": ")" +
        encodeBase64(std::span(reinterpret_cast<const std::uint8_t*>(odd.data()), odd.size())) +
        "\"}";
    EXPECT_EQ(run.out, "{\"file\": " + oddBytes + ", \"points\": " + singleFileJson(odd, "1024") +
                           "}\n{\"file\": \"" + good +
                           "\", \"points\": " + singleFileJson(good, "1024") + "}\n");
}

// With -peaks each line holds the peak envelope the single-file form prints with -peaks, which
// differs from the point waveform.
TEST(TenvikBatch, PeaksGiveTheSingleFileFormsPeaks) {
    testsupport::TempTree tree;
    const std::vector<std::string> names = {
        fixturePath("peaks_tone_s16.wav"), fixturePath("peaks_stereo.flac"),
        fixturePath("peaks_impulse.mp3"), fixturePath("peaks_stereo.ogg"), tree.path("gone.wav")};
    const std::string list = tree.write("list", joined(names, '\n'));
    for (const char* jobs : {"1", "4"}) {
        const RunResult run =
            runWith({"--files-from", list, "-peaks", "-samples", "64", "-j", jobs});
        EXPECT_EQ(run.status, 1);
        std::string expected;
        for (std::size_t i = 0; i + 1 < names.size(); ++i) {
            const RunResult single = runWith({"-i", names[i], "-samples", "64", "-peaks"});
            ASSERT_EQ(single.status, 0) << single.err;
            EXPECT_NE(single.out, runWith({"-i", names[i], "-samples", "64"}).out) << names[i];
            expected += "{\"file\": \"" + names[i] +
                        "\", \"points\": " + single.out.substr(0, single.out.size() - 1) + "}\n";
        }
        expected += "{\"file\": \"" + names.back() +
                    "\", \"error\": \"Failed to load audio track.\", \"reason\": \"No such file or "
                    "directory\"}\n";
        EXPECT_EQ(run.out, expected) << jobs << " jobs";
    }
}

// Threads a Tenvik run started, as strace saw it; -1 when strace could not trace.
int threadsStarted(const std::vector<std::string>& words) {
    testsupport::TempTree tree;
    const std::string log = tree.path("clones");
    // LeakSanitizer cannot work under ptrace: a sanitizer build's leak check is off there.
    std::vector<std::string> arguments = {"ASAN_OPTIONS=detect_leaks=0",
                                          strace,
                                          "-f",
                                          "-qq",
                                          "-e",
                                          "trace=clone,clone3",
                                          "-o",
                                          log,
                                          TENVIK_EXECUTABLE};
    arguments.insert(arguments.end(), words.begin(), words.end());
    const auto result = tenviktest::runProgram("/usr/bin/env", arguments, tree.path(), tree.path());
    std::ifstream in(log);
    if (result.exitStatus != 0 || !in) {
        return -1;
    }
    int threads = 0;
    for (std::string line; std::getline(in, line);) {
        threads += line.find("clone") != std::string::npos ? 1 : 0;
    }
    return threads;
}

// With several jobs the other processors decode other files, so a whole decode gets one decoder
// thread: the WavPack fixture (decoded whole, by a decoder that takes as many threads as there
// are processors) starts the jobs' threads alone. One job keeps the decoder's own threads.
TEST(TenvikBatch, SeveralJobsDecodeEachFileOnOneThread) {
    if (!std::filesystem::exists(strace)) {
        GTEST_SKIP() << "strace is not installed, and it counts the threads";
    }
    testsupport::TempTree tree;
    const std::string wavpack = fixturePath("wavpack.wv");
    const std::string list = tree.write("list", wavpack + "\n" + wavpack + "\n");
    for (const char* envelope : {"-samples", "-peaks"}) {
        std::vector<std::string> words = {"--files-from", list, "-j", "2"};
        if (std::string(envelope) == "-peaks") {
            words.push_back(envelope);
        }
        const int threads = threadsStarted(words);
        if (threads < 0) {
            GTEST_SKIP() << "strace cannot trace here";
        }
        EXPECT_EQ(threads, 2) << envelope;
    }
    if (std::thread::hardware_concurrency() > 1) {
        EXPECT_GT(threadsStarted({"--files-from", list, "-j", "1"}), 1);
    }
}

TEST(TenvikBatch, BadListsAndJobCountsFailWithOneLine) {
    testsupport::TempTree tree;
    const std::string list = tree.write("list", fixturePath("vbr.mp3") + "\n");
    const struct {
        std::vector<std::string> words;
        std::string err;
    } cases[] = {
        {{"--files-from", tree.path("none")},
         "Tenvik: " + tree.path("none") + ": No such file or directory\n"},
        {{"--files-from", list, "-j", "0"},
         "Tenvik: -j needs a whole number of files from 1 to 1024, not \"0\"\n"},
        {{"--files-from", list, "-j", "many"},
         "Tenvik: -j needs a whole number of files from 1 to 1024, not \"many\"\n"},
        {{"--files-from", list, "-i", fixturePath("vbr.mp3")},
         "Tenvik: give either -i or --files-from, not both\n"},
        {{"--files-from", tree.mkdir("folder")}, "Tenvik: --files-from: Is a directory\n"},
    };
    for (const auto& c : cases) {
        const RunResult run = runWith(c.words);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, c.err);
    }
}

constexpr const char* ffprobe = "/usr/bin/ffprobe";

// What ffprobe says of a file's first audio stream, and the samples per channel its decoded frames
// hold in all.
struct Probed {
    int sampleRate = 0;
    int channels = 0;
    std::optional<double> duration;  // as the container states it
    std::int64_t decodedFrames = 0;
};

// The lines ffprobe prints for `arguments` then `path`.
std::vector<std::string> ffprobeLines(const std::vector<std::string>& arguments,
                                      const std::string& path, testsupport::TempTree& tree) {
    std::vector<std::string> words{"-v", "error", "-select_streams", "a:0"};
    words.insert(words.end(), arguments.begin(), arguments.end());
    words.push_back(path);
    const tenviktest::ProgramResult run =
        tenviktest::runProgram(ffprobe, words, tree.root(), tree.root());
    EXPECT_EQ(run.exitStatus, 0) << path << ": " << run.err;
    std::vector<std::string> lines;
    std::istringstream text(run.out);
    for (std::string line; std::getline(text, line);) {
        lines.push_back(line);
    }
    return lines;
}

Probed probe(const std::string& path, testsupport::TempTree& tree) {
    Probed probed;
    for (const std::string& line :
         ffprobeLines({"-show_entries", "stream=sample_rate,channels,duration", "-of",
                       "default=noprint_wrappers=1"},
                      path, tree)) {
        const std::size_t equals = line.find('=');
        const std::string key = line.substr(0, equals);
        const std::string value = line.substr(equals + 1);
        if (key == "sample_rate") {
            probed.sampleRate = std::stoi(value);
        } else if (key == "channels") {
            probed.channels = std::stoi(value);
        } else if (key == "duration" && value != "N/A") {
            probed.duration = std::stod(value);
        }
    }
    for (const std::string& samples :
         ffprobeLines({"-show_entries", "frame=nb_samples", "-of", "csv=p=0"}, path, tree)) {
        probed.decodedFrames += std::stoll(samples);
    }
    return probed;
}

// The number after "`key`": in a JSON line; absent when the line has no such field.
std::optional<std::string> numberField(const std::string& line, const std::string& key) {
    const std::string label = "\"" + key + "\": ";
    const std::size_t at = line.find(label);
    if (at == std::string::npos) {
        return std::nullopt;
    }
    const std::size_t from = at + label.size();
    return line.substr(from, line.find_first_of(",}", from) - from);
}

// The line of each fixture, with --info, against what ffprobe says of the same file: the format
// exactly, the frames exactly as the decoded frames hold them (every channel's), and the duration
// as those frames give it, within the encoder delay and padding of the container's own figure.
TEST(TenvikInfo, FieldsAgreeWithFfprobe) {
    if (!std::filesystem::exists(ffprobe)) {
        GTEST_SKIP() << "ffprobe is not installed at " << ffprobe;
    }
    const struct {
        const char* name;
        // How far the container's duration may lie from the decoded one, in seconds; absent
        // when the container misstates it.
        std::optional<double> tolerance;
    } fixtures[] = {
        {"pcm_u8.wav", 1e-6},
        {"pcm_s16.wav", 1e-6},
        {"pcm_s24.wav", 1e-6},
        {"pcm_f32.wav", 1e-6},
        {"stereo.flac", 1e-6},
        {"mono24.flac", 1e-6},
        {"vbr.mp3",
         2 * 1152 / 44100.0},           // the encoder's delay and padding, kept in the container's
        {"no_xing.mp3", std::nullopt},  // its length guessed from the first frame's bit rate
        {"vorbis.ogg", 1e-6},
        {"vorbis_clicks.ogg", 1e-6},
        {"opus.ogg", 312 / 48000.0 + 1e-6},  // the pre-skip, kept in the container's
        {"aac.m4a", 2 * 1024 / 44100.0},     // the priming and padding the decode keeps
    };
    testsupport::TempTree tree;
    std::string names;
    for (const auto& fixture : fixtures) {
        names += fixturePath(fixture.name) + '\n';
    }
    const std::string list = tree.write("list", names);
    const RunResult one = runWith({"--files-from", list, "--info", "-samples", "16", "-j", "1"});
    const RunResult four = runWith({"--files-from", list, "--info", "-samples", "16", "-j", "4"});
    EXPECT_EQ(one.status, 0) << one.err;
    EXPECT_EQ(four.out, one.out);
    std::istringstream lines(one.out);
    for (const auto& fixture : fixtures) {
        SCOPED_TRACE(fixture.name);
        const std::string path = fixturePath(fixture.name);
        std::string line;
        ASSERT_TRUE(std::getline(lines, line));
        const std::string points = singleFileJson(path, "16");
        ASSERT_EQ(line.rfind("{\"file\": \"" + path + "\", \"points\": " + points + ", ", 0), 0u)
            << line;
        const Probed probed = probe(path, tree);
        EXPECT_EQ(numberField(line, "sampleRate"), std::to_string(probed.sampleRate));
        EXPECT_EQ(numberField(line, "channels"), std::to_string(probed.channels));
        EXPECT_EQ(numberField(line, "frames"),
                  std::to_string(probed.decodedFrames * probed.channels));
        const double duration = std::stod(numberField(line, "duration").value_or("-1"));
        EXPECT_EQ(duration, static_cast<double>(probed.decodedFrames) / probed.sampleRate);
        if (fixture.tolerance) {
            ASSERT_TRUE(probed.duration.has_value());
            EXPECT_NEAR(duration, *probed.duration, *fixture.tolerance);
        }
        EXPECT_EQ(runWith({"-i", path, "-samples", "16", "--info"}).out, line + '\n');
    }
    // The peak envelope is computed over the same values, so its lines tell the same track.
    const RunResult peaks =
        runWith({"--files-from", list, "--info", "-peaks", "-samples", "16", "-j", "4"});
    EXPECT_EQ(peaks.status, 0) << peaks.err;
    std::istringstream plainLines(one.out);
    std::istringstream peakLines(peaks.out);
    const auto trackFields = [](const std::string& line) {
        return line.substr(std::min(line.size(), line.find(", \"sampleRate\"")));
    };
    for (const auto& fixture : fixtures) {
        SCOPED_TRACE(fixture.name);
        std::string plain;
        std::string peak;
        ASSERT_TRUE(std::getline(plainLines, plain));
        ASSERT_TRUE(std::getline(peakLines, peak));
        EXPECT_FALSE(trackFields(peak).empty()) << peak;
        EXPECT_EQ(trackFields(peak), trackFields(plain));
    }
}

// Our own files give lines known in full: a good file's with its fields, a failing file's as
// without --info.
TEST(TenvikInfo, GoodAndFailingFilesGiveTheseLines) {
    testsupport::TempTree tree;
    const std::vector<float> values{0.5f, -1.0f, 0.25f, 0.0f, 1.0f, -0.5f};
    const std::string stereo = tree.write("stereo.wav", tenviktest::floatWav(values, 2));
    const std::string missing = tree.path("missing.wav");
    const std::string text = tree.write("notes.txt", "hello\n");
    const std::string lines =
        "{\"file\": \"" + stereo +
        "\", \"points\": \"f\\/8\\/AP9\\/\", \"sampleRate\": 8000, \"channels\": 2, \"frames\": 6, "
        "\"duration\": 0.000375}\n"
        "{\"file\": \"" +
        missing +
        "\", \"error\": \"Failed to load audio track.\", \"reason\": \"No such file or "
        "directory\"}\n"
        "{\"file\": \"" +
        text +
        "\", \"error\": \"Failed to load audio track.\", \"reason\": \"Invalid data found when "
        "processing input\"}\n";
    const std::string list = tree.write("list", stereo + '\n' + missing + '\n' + text + '\n');
    for (const std::string jobs : {"1", "4"}) {
        const RunResult run = runWith({"--files-from", list, "--info", "-j", jobs});
        EXPECT_EQ(run.out, lines) << "-j " << jobs;
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(run.status, 1);
    }
}

}  // namespace
}  // namespace tenvik
