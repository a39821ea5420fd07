#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "program_runner.h"
#include "support/temp_tree.h"
#include "tool_test_files.h"

namespace {

// a.wav holds 0, 0.5, 1, -0.25 (bytes 0, 127, 255, 63); b.wav holds 1 (byte 255).
const std::string aJson = "\"AH\\/\\/Pw==\"\n";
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

TEST_P(TenvikCommandLine, PrintsAndExitsAsDocumented) {
    testsupport::TempTree tree;
    tree.write("work/a.wav", tenviktest::floatWav(std::vector<float>{0.0f, 0.5f, 1.0f, -0.25f}));
    tree.write("work/b.wav", tenviktest::floatWav(std::vector<float>{1.0f}));
    tree.write("work/empty.wav", tenviktest::floatWav({}));
    const auto result = tenviktest::runProgram(TENVIK_EXECUTABLE, GetParam().arguments,
                                               tree.path("work"), tree.path());
    EXPECT_EQ(result.exitStatus, GetParam().exitStatus);
    EXPECT_EQ(result.out, GetParam().out);
    EXPECT_EQ(!result.err.empty(), GetParam().complains) << result.err;
}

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
        CommandCase{"SamplesBadWithoutInput", {"-samples", "abc"}, 1, "", false}),
    [](const testing::TestParamInfo<CommandCase>& testCase) { return testCase.param.name; });

TEST(TenvikCommandLine, DecodesARealFileToOneLine) {
    testsupport::TempTree tree;
    const auto result = tenviktest::runProgram(
        TENVIK_EXECUTABLE, {"-i", tenviktest::fixturePath("stereo.flac"), "-samples", "300"},
        tree.path(), tree.path());
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(result.err, "");
    ASSERT_GE(result.out.size(), 3u);
    EXPECT_EQ(result.out.find('\n'), result.out.size() - 1);
    EXPECT_EQ(result.out.front(), '"');
}

}  // namespace
