/*
 * Runs the built program as a separate process on small WAV files in a temporary tree and checks
 * exit status, standard output and standard error. The table of CommandCase values covers argument
 * handling, and separate tests cover the help text, a compressed file and a lack of memory. Output
 * is a JSON string of Base64 on one line, with each slash escaped. The failure to load a track is
 * expected on standard output, whereas a malformed -samples value is reported on standard error.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "program_runner.h"
#include "project_version.h"
#include "support/temp_tree.h"
#include "tool_test_files.h"

namespace {

// a.wav holds 0, 0.5, 1, -0.25 (bytes 0, 127, 255, 63); b.wav holds 1 (byte 255).
const std::string aJson = "\"AH\\/\\/Pw==\"\n";
// The single byte 255 is "/w==" in Base64, and the slash is written as \/ in the JSON.
const std::string bJson = "\"\\/w==\"\n";
const std::string noTrack = "Failed to load audio track.\n";

struct CommandCase {
    std::string name;
    std::vector<std::string> arguments;
    int exitStatus;
    std::string out;
    bool complains;  // whether a message goes to standard error
};

void PrintTo(const CommandCase& c, std::ostream* out) {
    *out << c.name;
}

class TenvikCommandLine : public testing::TestWithParam<CommandCase> {};

// Each case gets fresh files. The arguments name them relative to the work folder, so the program
// has to run there.
TEST_P(TenvikCommandLine, PrintsAndExitsAsDocumented) {
    testsupport::TempTree tree;
    tree.write("work/a.wav", tenviktest::floatWav(std::vector<float>{0.0f, 0.5f, 1.0f, -0.25f}));
    tree.write("work/b.wav", tenviktest::floatWav(std::vector<float>{1.0f}));
    tree.write("work/empty.wav", tenviktest::floatWav({}));
    const auto result = tenviktest::runProgram(TENVIK_EXECUTABLE, GetParam().arguments,
                                               tree.path("work"), tree.path());
    EXPECT_EQ(result.exitStatus, GetParam().exitStatus);
    EXPECT_EQ(result.out, GetParam().out);
    // Just the presence of a message is compared, so its wording can change without touching the
    // table.
    EXPECT_EQ(!result.err.empty(), GetParam().complains) << result.err;
}

// Without a usable -i the program exits with 1 and says nothing, even when the -samples value is
// malformed. The word after -i is taken as the path whatever it looks like, so "-x" fails as a
// file and not as an option. Zero and negative counts parse as numbers and fail silently, while
// "abc", "2.5" and a value too large for 64 bits bring a message. In FirstSamplesCounts two points
// give the bytes 0 and 255, which is "AP8=".
INSTANTIATE_TEST_SUITE_P(
    Cases, TenvikCommandLine,
    testing::Values(
        CommandCase{"NoArguments", {}, 1, "", false},
        CommandCase{"InputOnly", {"-i", "a.wav"}, 0, aJson, false},
        CommandCase{"SamplesFirst", {"-samples", "16", "-i", "a.wav"}, 0, aJson, false},
        CommandCase{"SamplesLast", {"-i", "a.wav", "-samples", "16"}, 0, aJson, false},
        CommandCase{"OtherArgumentsIgnored", {"x", "-i", "a.wav", "-v", "y"}, 0, aJson, false},
        CommandCase{"FirstInputCounts", {"-i", "a.wav", "-i", "b.wav"}, 0, aJson, false},
        CommandCase{"FirstSamplesCounts",
                    {"-samples", "2", "-i", "a.wav", "-samples", "1"},
                    0,
                    "\"AP8=\"\n",
                    false},
        CommandCase{"SignedSamples", {"-i", "a.wav", "-samples", "+3"}, 0, "\"AH\\/\\/\"\n", false},
        CommandCase{"RelativePath", {"-i", "../work/./b.wav"}, 0, bJson, false},
        CommandCase{"EmptyTrack", {"-i", "empty.wav"}, 0, "\"\"\n", false},
        CommandCase{"CapitalI", {"-I", "a.wav"}, 1, "", false},
        CommandCase{"SamplesWithoutInput", {"-samples", "16"}, 1, "", false},
        CommandCase{"InputValueLooksLikeAnOption", {"-i", "-x"}, 1, noTrack, false},
        CommandCase{"InputIsLastArgument", {"-i"}, 1, noTrack, false},
        CommandCase{"MissingFile", {"-i", "nothing.wav"}, 1, noTrack, false},
        CommandCase{"Folder", {"-i", "."}, 1, noTrack, false},
        CommandCase{"ZeroSamples", {"-i", "a.wav", "-samples", "0"}, 1, "", false},
        CommandCase{"NegativeSamples", {"-i", "a.wav", "-samples", "-5"}, 1, "", false},
        CommandCase{"SamplesNotANumber", {"-i", "a.wav", "-samples", "abc"}, 1, "", true},
        CommandCase{"SamplesNotWhole", {"-i", "a.wav", "-samples", "2.5"}, 1, "", true},
        CommandCase{
            "SamplesTooLarge", {"-i", "a.wav", "-samples", "99999999999999999999"}, 1, "", true},
        CommandCase{"SamplesIsLastArgument", {"-i", "a.wav", "-samples"}, 1, "", true},
        CommandCase{"SamplesBadWithoutInput", {"-samples", "abc"}, 1, "", false},
        CommandCase{
            "Version", {"--version"}, 0, std::string("Tenvik ") + projectVersion + "\n", false},
        // --help and --version count only alone: among other arguments they are ignored.
        CommandCase{"HelpWithInput", {"-i", "a.wav", "--help"}, 0, aJson, false},
        CommandCase{"VersionWithInput", {"--version", "-i", "a.wav"}, 0, aJson, false},
        CommandCase{"HelpWithOtherWords", {"--help", "x"}, 1, "", false}),
    [](const testing::TestParamInfo<CommandCase>& testCase) { return testCase.param.name; });

// Just the first line of the help is fixed, so the text below it is free to grow.
TEST(TenvikCommandLine, HelpAloneTellsTheCommandLine) {
    testsupport::TempTree tree;
    const auto result =
        tenviktest::runProgram(TENVIK_EXECUTABLE, {"--help"}, tree.path(), tree.path());
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_TRUE(result.out.starts_with("Usage: Tenvik -i PATH [-samples N]\n")) << result.out;
    EXPECT_EQ(result.err, "");
}

TEST(TenvikCommandLine, DecodesARealFileToOneLine) {
    testsupport::TempTree tree;
    const auto result = tenviktest::runProgram(
        TENVIK_EXECUTABLE, {"-i", tenviktest::fixturePath("stereo.flac"), "-samples", "300"},
        tree.path(), tree.path());
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(result.err, "");
    // The shortest valid output is two quotes and a line feed. Checking the size first also keeps
    // front() and size() - 1 valid.
    ASSERT_GE(result.out.size(), 3u);
    // The first line feed has to be the last byte, which proves that there is exactly one line.
    EXPECT_EQ(result.out.find('\n'), result.out.size() - 1);
    EXPECT_EQ(result.out.front(), '"');
}

#if defined(__SANITIZE_ADDRESS__)
// GCC defines the macro above when it builds with the address sanitizer, which reserves far more
// address space than the limit in the next test allows.
constexpr bool addressSanitizer = true;
#else
constexpr bool addressSanitizer = false;
#endif

TEST(TenvikCommandLine, RunningOutOfMemoryIsOneLineAndStatusOne) {
    if (addressSanitizer) {
        GTEST_SKIP() << "the address sanitizer cannot run under a memory limit";
    }
    testsupport::TempTree tree;
    // 300 million 8-bit values, all zeros (a sparse file), for a waveform of 300 MB.
    constexpr std::uint32_t valueCount = 300'000'000;
    // The header states 300 million data bytes, but no data is written yet.
    const std::string path = tree.write(
        "long.wav", tenviktest::wavFile({.formatTag = 1, .bitsPerSample = 8}, "", valueCount));
    // Growing the file to header plus data adds zeros without writing them. In the command that
    // follows, ulimit -v counts KiB, and 393216 / 1024 is 384 MiB. The word after the script
    // becomes $0, here the program, and the rest become "$@".
    std::filesystem::resize_file(path, std::filesystem::file_size(path) + valueCount);
    // A limit of 384 MiB on the address space: the libraries take about half of it.
    const auto result =
        tenviktest::runProgram("/bin/sh",
                               {"-c", "ulimit -v 393216 && exec \"$0\" \"$@\"", TENVIK_EXECUTABLE,
                                "-i", path, "-samples", "1000000000000"},
                               tree.path(), tree.path());
    // exec replaces the shell with the program, so this status is the program's own. The empty
    // output shows that no partial waveform was printed before the failure.
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "Tenvik: not enough memory for 1000000000000 points\n");
}

}  // namespace
