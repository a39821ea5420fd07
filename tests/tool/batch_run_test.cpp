#include "tool/batch_run.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "support/temp_tree.h"
#include "tool/command_line.h"
#include "tool/internal/unique_descriptor.h"
#include "tool/waveform_json.h"
#include "tool_test_files.h"

namespace tenvik {
namespace {

using tenviktest::fixturePath;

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

}  // namespace
}  // namespace tenvik
