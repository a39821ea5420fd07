#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "program_runner.h"
#include "support/temp_tree.h"

namespace {

// What Tenvik's completion offers for `words` (the last one being completed), asked as bash asks
// it: COMP_WORDS holds the words typed, COMP_CWORD the index of the last, in `folder`.
std::string offered(const std::vector<std::string>& words, const testsupport::TempTree& tree,
                    const std::string& folder) {
    std::vector<std::string> arguments{
        "-c",
        "source \"$0\"; COMP_WORDS=(Tenvik \"$@\"); COMP_CWORD=$#; _tenvik; "
        "printf '%s\\n' \"${COMPREPLY[@]}\"",
        TENVIK_COMPLETION_PATH};
    arguments.insert(arguments.end(), words.begin(), words.end());
    return tenviktest::runProgram("/bin/bash", arguments, folder, tree.path()).out;
}

TEST(TenvikCompletion, OffersTheOptionsAndTheFilesAfterDashI) {
    testsupport::TempTree tree;
    tree.mkdir("work/my dir");
    tree.write("work/my song.flac");
    tree.write("work/notes.txt");
    tree.write("work/my dir/a.wav");
    const std::string work = tree.path("work");
    const struct {
        std::vector<std::string> words;
        std::string offered;
    } cases[] = {
        {{"-"}, "-i\n-samples\n-peaks\n--files-from\n-0\n-j\n--info\n--help\n--version\n"},
        {{"--v"}, "--version\n"},
        {{"-i", "a.wav", "-s"}, "-samples\n"},
        {{"-samples", "16", ""}, "-i\n-samples\n-peaks\n--files-from\n-0\n-j\n--info\n"},
        {{"-i", "a.wav", "--in"}, "--info\n"},
        // Nothing to offer for a number.
        {{"-i", "a.wav", "-samples", ""}, "\n"},
        {{"--files-from", "list", "-j", ""}, "\n"},
        {{"--files-from", "n"}, "notes.txt\n"},
        // A name with a space is one word (bash quotes it, told by -o filenames).
        {{"-i", "my d"}, "my dir\n"},
        {{"-i", "n"}, "notes.txt\n"},
        {{"-samples", "8", "-i", "my"}, "my dir\nmy song.flac\n"},
        {{"-i", "my dir/"}, "my dir/a.wav\n"},
    };
    for (const auto& c : cases) {
        std::string line;
        for (const auto& word : c.words) {
            line += word + '|';
        }
        EXPECT_EQ(offered(c.words, tree, work), c.offered) << line;
    }
}

// -o filenames makes bash quote the names it inserts and end a folder with a slash; the
// lower-case command (the link tenvik) completes the same.
TEST(TenvikCompletion, IsRegisteredForFileNames) {
    testsupport::TempTree tree;
    const auto result = tenviktest::runProgram(
        "/bin/bash", {"-c", "source \"$0\"; complete -p Tenvik tenvik", TENVIK_COMPLETION_PATH},
        tree.path(), tree.path());
    EXPECT_EQ(result.out,
              "complete -o filenames -F _tenvik Tenvik\ncomplete -o filenames -F _tenvik tenvik\n");
}

}  // namespace
