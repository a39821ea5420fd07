/*
 * Runs the built Tenvik as a separate process and compares its exit status, standard output and
 * standard error with exact text. A table of command lines covers options, warnings and failures
 * on small WAV files written for each case; the tests after it use a shell for what arguments
 * alone can't set up, such as pipes, redirected output and a memory limit. Each run works in its
 * own temporary tree, so the tests share only constant strings. The waveform or the failure line
 * is expected on standard output, and the reasons and warnings on standard error.
 */
#include <sys/stat.h>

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
// The single byte ff is "/w==" in base64, with the slash escaped. This string and the one above
// keep the newline Tenvik ends its output with, so the --info cases cut off the last character
// before they put the waveform inside an object.
const std::string bJson = "\"\\/w==\"\n";
// Goes to standard output even though it tells of a failure; the reason goes to standard error.
const std::string noTrack = "Failed to load audio track.\n";

// The help, as --help prints it on standard output and a bare Tenvik or -h on standard error.
std::string helpText() {
    // The text comes from the program itself, so the test that compares against it doesn't have to
    // repeat the help in full.
    testsupport::TempTree tree;
    return tenviktest::runProgram(TENVIK_EXECUTABLE, {"--help"}, tree.path(), tree.path()).out;
}

struct CommandCase {
    std::string name;
    std::vector<std::string> arguments;
    int exitStatus;
    std::string out;
    std::string err;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// CommandCase. Without it a case would be printed as the raw bytes of the struct.
void PrintTo(const CommandCase& c, std::ostream* out) {
    *out << c.name;
}

class TenvikCommandLine : public testing::TestWithParam<CommandCase> {};

TEST_P(TenvikCommandLine, PrintsAndExitsAsDocumented) {
    testsupport::TempTree tree;
    // The expected bytes are the magnitude times 255 with the fraction dropped: 0.5 gives 127.5
    // and so 127, and -0.25 gives 63.75 and so 63.
    tree.write("work/a.wav", tenviktest::floatWav(std::vector<float>{0.0f, 0.5f, 1.0f, -0.25f}));
    tree.write("work/b.wav", tenviktest::floatWav(std::vector<float>{1.0f}));
    // A valid WAV that holds no values, which succeeds with an empty waveform. zero.wav below has
    // no bytes at all, not even a header, and is a failure.
    tree.write("work/empty.wav", tenviktest::floatWav({}));
    tree.write("work/notes.txt", "hello\n");
    tree.write("work/zero.wav", "");
    // The cases name their files by relative path, so the program has to start in the work folder.
    // "../work/./b.wav" also relies on that folder's name.
    const auto result = tenviktest::runProgram(TENVIK_EXECUTABLE, GetParam().arguments,
                                               tree.path("work"), tree.path());
    EXPECT_EQ(result.exitStatus, GetParam().exitStatus);
    EXPECT_EQ(result.out, GetParam().out);
    EXPECT_EQ(result.err, GetParam().err);
}

// Expected with an empty standard output, unlike a file that can't be loaded. Where a command line
// also earns a warning, the warning comes first and this line last.
const std::string noInput = "Tenvik: no input file: give one with -i PATH (see Tenvik --help)\n";

// The four values of a.wav show the effect of -samples: 2 gives the bytes 0 and 255 (the first and
// third values), 3 gives 0, 127 and 255, and 16 gives just the four there are. A mistyped option
// therefore shows in the output: "--samples 2" still yields all four points. A missing input is
// reported ahead of a bad point count, as SamplesBadWithoutInput shows. The function at the end
// turns each name into part of the test's name, so names have to be unique and hold only letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, TenvikCommandLine,
    testing::Values(
        CommandCase{"InputOnly", {"-i", "a.wav"}, 0, aJson, ""},
        CommandCase{"SamplesFirst", {"-samples", "16", "-i", "a.wav"}, 0, aJson, ""},
        CommandCase{"SamplesLast", {"-i", "a.wav", "-samples", "16"}, 0, aJson, ""},
        CommandCase{"OtherArgumentsIgnored",
                    {"x", "-i", "a.wav", "-v", "y"},
                    0,
                    aJson,
                    "Tenvik: ignoring unknown option -v\n"},
        CommandCase{"FirstInputCounts",
                    {"-i", "a.wav", "-i", "b.wav"},
                    0,
                    aJson,
                    "Tenvik: ignoring -i b.wav: the first -i counts\n"},
        CommandCase{"FirstSamplesCounts",
                    {"-samples", "2", "-i", "a.wav", "-samples", "1"},
                    0,
                    "\"AP8=\"\n",
                    "Tenvik: ignoring -samples 1: the first -samples counts\n"},
        CommandCase{"SignedSamples", {"-i", "a.wav", "-samples", "+3"}, 0, "\"AH\\/\\/\"\n", ""},
        CommandCase{"RelativePath", {"-i", "../work/./b.wav"}, 0, bJson, ""},
        CommandCase{"EmptyTrack", {"-i", "empty.wav"}, 0, "\"\"\n", ""},
        CommandCase{"CapitalI",
                    {"-I", "a.wav"},
                    1,
                    "",
                    "Tenvik: ignoring unknown option -I (did you mean -i?)\n" + noInput},
        CommandCase{"SamplesWithoutInput", {"-samples", "16"}, 1, "", noInput},
        CommandCase{"InputValueLooksLikeAnOption",
                    {"-i", "-x"},
                    1,
                    noTrack,
                    "Tenvik: -x: No such file or directory\n"},
        CommandCase{
            "InputIsLastArgument", {"-i"}, 1, noTrack, "Tenvik: -i needs a path after it\n"},
        CommandCase{"MissingFile",
                    {"-i", "nothing.wav"},
                    1,
                    noTrack,
                    "Tenvik: nothing.wav: No such file or directory\n"},
        CommandCase{"Folder", {"-i", "."}, 1, noTrack, "Tenvik: .: Is a directory\n"},
        CommandCase{"TextFile",
                    {"-i", "notes.txt"},
                    1,
                    noTrack,
                    "Tenvik: notes.txt: Invalid data found when processing input\n"},
        CommandCase{"EmptyFile", {"-i", "zero.wav"}, 1, noTrack, "Tenvik: zero.wav: empty file\n"},
        CommandCase{"ZeroSamples",
                    {"-i", "a.wav", "-samples", "0"},
                    1,
                    "",
                    "Tenvik: -samples needs at least 1 point, not 0\n"},
        CommandCase{"NegativeSamples",
                    {"-i", "a.wav", "-samples", "-5"},
                    1,
                    "",
                    "Tenvik: -samples needs at least 1 point, not -5\n"},
        CommandCase{"SamplesNotANumber",
                    {"-i", "a.wav", "-samples", "abc"},
                    1,
                    "",
                    "Tenvik: -samples needs a whole number of points, not \"abc\"\n"},
        CommandCase{"SamplesNotWhole",
                    {"-i", "a.wav", "-samples", "2.5"},
                    1,
                    "",
                    "Tenvik: -samples needs a whole number of points, not \"2.5\"\n"},
        CommandCase{"SamplesTooLarge",
                    {"-i", "a.wav", "-samples", "99999999999999999999"},
                    1,
                    "",
                    "Tenvik: -samples needs a whole number of points, not "
                    "\"99999999999999999999\"\n"},
        CommandCase{"SamplesIsLastArgument",
                    {"-i", "a.wav", "-samples"},
                    1,
                    "",
                    "Tenvik: -samples needs a whole number of points, not \"\"\n"},
        CommandCase{"SamplesBadWithoutInput", {"-samples", "abc"}, 1, "", noInput},
        CommandCase{
            "Version", {"--version"}, 0, std::string("Tenvik ") + projectVersion + "\n", ""},
        // --help and --version count only alone: among other arguments they are passed over.
        CommandCase{"HelpWithInput",
                    {"-i", "a.wav", "--help"},
                    0,
                    aJson,
                    "Tenvik: ignoring --help: it counts only on its own\n"},
        CommandCase{"VersionWithInput",
                    {"--version", "-i", "a.wav"},
                    0,
                    aJson,
                    "Tenvik: ignoring --version: it counts only on its own\n"},
        CommandCase{"HelpWithOtherWords",
                    {"--help", "x"},
                    1,
                    "",
                    "Tenvik: ignoring --help: it counts only on its own\n" + noInput},
        // Typos of the options: the waveform is still made as the command line reads, and the
        // word that was not understood is told.
        CommandCase{"DoubleDashSamples",
                    {"--samples", "2", "-i", "a.wav"},
                    0,
                    aJson,
                    "Tenvik: ignoring unknown option --samples (did you mean -samples?)\n"},
        CommandCase{"SamplesWithEquals",
                    {"-i", "a.wav", "-samples=2"},
                    0,
                    aJson,
                    "Tenvik: ignoring unknown option -samples=2 (did you mean -samples 2?)\n"},
        CommandCase{"ShortSamples",
                    {"-n", "2", "-i", "a.wav"},
                    0,
                    aJson,
                    "Tenvik: ignoring unknown option -n\n"},
        CommandCase{"OutputFileOption",
                    {"-i", "a.wav", "-o", "out.json"},
                    0,
                    aJson,
                    "Tenvik: ignoring unknown option -o\n"},
        // --info turns the output into the file's JSON object, the one --files-from writes.
        CommandCase{"Info",
                    {"-i", "a.wav", "--info"},
                    0,
                    "{\"file\": \"a.wav\", \"points\": " + aJson.substr(0, aJson.size() - 1) +
                        ", \"sampleRate\": 8000, \"channels\": 1, \"frames\": 4, \"duration\": "
                        "0.0005}\n",
                    ""},
        CommandCase{"InfoFirst",
                    {"--info", "-samples", "2", "-i", "b.wav"},
                    0,
                    "{\"file\": \"b.wav\", \"points\": " + bJson.substr(0, bJson.size() - 1) +
                        ", \"sampleRate\": 8000, \"channels\": 1, \"frames\": 1, \"duration\": "
                        "0.000125}\n",
                    ""},
        CommandCase{"InfoOnAnEmptyTrack",
                    {"-i", "empty.wav", "--info"},
                    0,
                    "{\"file\": \"empty.wav\", \"points\": \"\", \"sampleRate\": 8000, "
                    "\"channels\": 1, \"frames\": 0, \"duration\": 0}\n",
                    ""},
        CommandCase{"InfoOnATextFile",
                    {"-i", "notes.txt", "--info"},
                    1,
                    "{\"file\": \"notes.txt\", \"error\": \"Failed to load audio track.\", "
                    "\"reason\": \"Invalid data found when processing input\"}\n",
                    "Tenvik: notes.txt: Invalid data found when processing input\n"},
        CommandCase{"InfoWithoutInput", {"--info"}, 1, "", noInput},
        CommandCase{"InfoWithBadSamples",
                    {"-i", "a.wav", "--info", "-samples", "0"},
                    1,
                    "",
                    "Tenvik: -samples needs at least 1 point, not 0\n"}),
    [](const testing::TestParamInfo<CommandCase>& testCase) { return testCase.param.name; });

// With nothing to do, the help goes to standard error, where a person sees it, and the status
// is 1 as for any other command line without -i.
TEST(TenvikCommandLine, NoArgumentsOrDashHPrintTheHelpOnStandardError) {
    const std::string help = helpText();
    // Guards the comparison below: if --help printed nothing, an empty standard error would match
    // it and the test would pass for no reason.
    ASSERT_TRUE(help.starts_with("Usage: Tenvik -i PATH [-samples N] [-peaks] [--info]\n")) << help;
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{}, std::vector<std::string>{"-h"}}) {
        testsupport::TempTree tree;
        const auto result =
            tenviktest::runProgram(TENVIK_EXECUTABLE, arguments, tree.path(), tree.path());
        EXPECT_EQ(result.exitStatus, 1);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, help);
    }
}

// Asked for by name, the help is a success: it goes to standard output with status 0, the reverse
// of the test above.
TEST(TenvikCommandLine, HelpAloneTellsTheCommandLine) {
    testsupport::TempTree tree;
    const auto result =
        tenviktest::runProgram(TENVIK_EXECUTABLE, {"--help"}, tree.path(), tree.path());
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_TRUE(result.out.starts_with("Usage: Tenvik -i PATH [-samples N] [-peaks] [--info]\n"))
        << result.out;
    EXPECT_EQ(result.err, "");
}

TEST(TenvikCommandLine, DecodesARealFileToOneLine) {
    testsupport::TempTree tree;
    const auto result = tenviktest::runProgram(
        TENVIK_EXECUTABLE, {"-i", tenviktest::fixturePath("stereo.flac"), "-samples", "300"},
        tree.path(), tree.path());
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(result.err, "");
    // Two quotes and a newline are the least a successful run prints. Stopping here when there is
    // less keeps front() and size() - 1 below from working on an empty string.
    ASSERT_GE(result.out.size(), 3u);
    // The first newline is also the last character, so the output is exactly one line.
    EXPECT_EQ(result.out.find('\n'), result.out.size() - 1);
    EXPECT_EQ(result.out.front(), '"');
}

// Runs Tenvik through the shell `script`, which finds Tenvik in $0 and `arguments` in $1, $2, ...
tenviktest::ProgramResult runThroughShell(const std::string& script,
                                          const std::vector<std::string>& arguments,
                                          const testsupport::TempTree& tree) {
    // With "sh -c", the first word after the script becomes $0 and the following ones $1, $2 and
    // so on, which is why the executable stands directly after the script. Passing paths this way,
    // and quoting them in the scripts, spares the tests from escaping them.
    std::vector<std::string> shellArguments{"-c", script, TENVIK_EXECUTABLE};
    shellArguments.insert(shellArguments.end(), arguments.begin(), arguments.end());
    return tenviktest::runProgram("/bin/sh", shellArguments, tree.path(), tree.path());
}

// "-i -" reads standard input: from a pipe, which cannot seek, each kind of file gives what the
// file itself gives, and the copy it was read from leaves nothing behind in $TMPDIR.
TEST(TenvikStandardInput, APipeGivesWhatTheFileGives) {
    for (const char* name : {"stereo.flac", "pcm_s16.wav", "lame22k_tone.mp3", "aac.m4a"}) {
        SCOPED_TRACE(name);
        testsupport::TempTree tree;
        const std::string file = tenviktest::fixturePath(name);
        // The run on the file itself supplies the expected output, so the test needs no stored
        // waveform and holds for whatever the fixture contains.
        const auto direct = tenviktest::runProgram(
            TENVIK_EXECUTABLE, {"-i", file, "-samples", "300"}, tree.path(), tree.path());
        ASSERT_EQ(direct.exitStatus, 0);
        // TMPDIR is set for Tenvik alone, not for cat, and points to a new folder that is empty
        // before the run. The pipeline's status is that of its last command, so it is Tenvik's.
        const auto piped = runThroughShell("cat \"$1\" | TMPDIR=\"$2\" \"$0\" -i - -samples 300",
                                           {file, tree.mkdir("tmp")}, tree);
        EXPECT_EQ(piped.exitStatus, 0);
        EXPECT_EQ(piped.out, direct.out);
        EXPECT_EQ(piped.err, "");
        // Nothing else writes to this folder, so a name left in it could only be Tenvik's copy.
        EXPECT_EQ(testsupport::namesIn(tree.path("tmp")), std::vector<std::string>{});
    }
}

TEST(TenvikStandardInput, FailuresNameStandardInput) {
    testsupport::TempTree tree;
    // These are an input with no bytes, one that is not audio, and one that can't be copied
    // because the temporary folder doesn't exist. The last names the folder as well as the
    // system's reason.
    const struct {
        std::string script;
        std::string err;
    } cases[] = {
        {"\"$0\" -i - < /dev/null", "Tenvik: standard input: empty file\n"},
        {"echo hello | \"$0\" -i -",
         "Tenvik: standard input: Invalid data found when processing input\n"},
        {"echo hello | TMPDIR=/nonexistent/folder \"$0\" -i -",
         "Tenvik: standard input: cannot keep a copy in /nonexistent/folder: No such file or "
         "directory\n"},
    };
    for (const auto& c : cases) {
        const auto result = runThroughShell(c.script, {}, tree);
        EXPECT_EQ(result.exitStatus, 1) << c.script;
        EXPECT_EQ(result.out, noTrack) << c.script;
        EXPECT_EQ(result.err, c.err) << c.script;
    }
}

// With --info standard input is named "-", as it was given, in the object, and its failures
// are objects too.
TEST(TenvikStandardInput, InfoGivesTheObjectOfStandardInput) {
    testsupport::TempTree tree;
    const std::string file = tree.write("a.wav", tenviktest::floatWav(std::vector<float>{1.0f}));
    const auto piped = runThroughShell("cat \"$1\" | \"$0\" -i - --info", {file}, tree);
    EXPECT_EQ(piped.exitStatus, 0);
    // One value at 8000 Hz lasts 1 / 8000 = 0.000125 seconds.
    EXPECT_EQ(piped.out,
              "{\"file\": \"-\", \"points\": " + bJson.substr(0, bJson.size() - 1) +
                  ", \"sampleRate\": 8000, \"channels\": 1, \"frames\": 1, \"duration\": "
                  "0.000125}\n");
    EXPECT_EQ(piped.err, "");
    const auto empty = runThroughShell("\"$0\" -i - --info < /dev/null", {}, tree);
    EXPECT_EQ(empty.exitStatus, 1);
    // The object takes the place of the plain "Failed to load audio track." line on standard
    // output. Standard error keeps its usual wording, so the same input is "-" in one and
    // "standard input" in the other.
    EXPECT_EQ(empty.out,
              "{\"file\": \"-\", \"error\": \"Failed to load audio track.\", \"reason\": "
              "\"empty file\"}\n");
    EXPECT_EQ(empty.err, "Tenvik: standard input: empty file\n");
}

// A failed write to standard output is never a success: one line says why, and the status is 1.
TEST(TenvikOutput, AFullDeviceIsStatusOneWithTheReason) {
    testsupport::TempTree tree;
    const std::string file = tenviktest::fixturePath("stereo.flac");
    // Each write to /dev/full fails with "No space left on device". The exec replaces the shell
    // with Tenvik, so the status is Tenvik's own.
    const auto full = runThroughShell("exec \"$0\" -i \"$1\" > /dev/full", {file}, tree);
    EXPECT_EQ(full.exitStatus, 1);
    EXPECT_EQ(full.err, "Tenvik: writing the waveform: No space left on device\n");
    // Here the file can't be loaded either, and the failure line meant for standard output can't
    // be written. Both reasons are expected, in the order in which they arise.
    const auto failed = runThroughShell("exec \"$0\" -i \"$1\" > /dev/full", {"none.wav"}, tree);
    EXPECT_EQ(failed.exitStatus, 1);
    EXPECT_EQ(failed.err,
              "Tenvik: none.wav: No such file or directory\n"
              "Tenvik: writing the waveform: No space left on device\n");
}

// A reader that has gone away does not end Tenvik by SIGPIPE: the write fails and says so. The
// FIFO is opened for reading and writing, then its reading end closed, so no reader is left.
TEST(TenvikOutput, APipeWithoutReaderIsStatusOneNotASignal) {
    testsupport::TempTree tree;
    ASSERT_EQ(mkfifo(tree.path("fifo").c_str(), 0600), 0);
    // The order of the redirections matters. Opening a FIFO only for writing waits until it has a
    // reader, so descriptor 4 is opened for both directions first, which doesn't wait on Linux.
    // Descriptor 5 can then open at once, and closing 4 leaves it as a writer without a reader.
    const auto result =
        runThroughShell("exec 4<>\"$2\"; exec 5>\"$2\"; exec 4<&-; exec \"$0\" -i \"$1\" >&5",
                        {tenviktest::fixturePath("stereo.flac"), tree.path("fifo")}, tree);
    EXPECT_EQ(result.exitStatus, 1);
    // "Broken pipe" is the text of the write error, which a process sees only if SIGPIPE has not
    // ended it first.
    EXPECT_EQ(result.err, "Tenvik: writing the waveform: Broken pipe\n");
}

#if defined(__SANITIZE_ADDRESS__)
// GCC defines the macro in a build with -fsanitize=address. Holding the answer in a constant lets
// the test below be compiled in both kinds of build and skipped at run time.
constexpr bool addressSanitizer = true;
#else
constexpr bool addressSanitizer = false;
#endif

TEST(TenvikCommandLine, RunningOutOfMemoryIsOneLineAndStatusOne) {
    // The sanitizer reserves far more address space than the limit below allows, so the program
    // could not even start.
    if (addressSanitizer) {
        GTEST_SKIP() << "the address sanitizer cannot run under a memory limit";
    }
    testsupport::TempTree tree;
    // 300 million 8-bit values, all zeros (a sparse file), for a waveform of 300 MB.
    constexpr std::uint32_t valueCount = 300'000'000;
    // The header announces valueCount values while the data given is empty, so only the header is
    // written here.
    const std::string path = tree.write(
        "long.wav", tenviktest::wavFile({.formatTag = 1, .bitsPerSample = 8}, "", valueCount));
    // Adds the announced data. At 8 bits a value takes one byte, so the file grows by valueCount
    // bytes, which read as zeros and need not be stored on disk.
    std::filesystem::resize_file(path, std::filesystem::file_size(path) + valueCount);
    // A limit of 384 MiB on the address space: the libraries take about half of it.
    const auto result =
        tenviktest::runProgram("/bin/sh",
                               {"-c", "ulimit -v 393216 && exec \"$0\" \"$@\"", TENVIK_EXECUTABLE,
                                "-i", path, "-samples", "1000000000000"},
                               tree.path(), tree.path());
    // The limit is set in the shell, which exec then turns into Tenvik, so it binds that process
    // and not the test. The expected status is an ordinary 1, not the end by a signal that an
    // uncaught exception would bring.
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(result.out, "");
    // The line names the number of points asked for, not the 300 million the file has values for.
    EXPECT_EQ(result.err, "Tenvik: not enough memory for 1000000000000 points\n");
}

}  // namespace
