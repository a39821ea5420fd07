/*
 * Checks that a list of file names is split at newlines or NUL bytes, whether it comes from a
 * named file or from a descriptor given for "-". Opening yields either a NameList or the reason it
 * failed; names are then drawn one by one until none comes. The tests gather these into one vector
 * whose last element tells how reading ended, so names and outcome are compared at once.
 */
#include "tool/name_list.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/temp_tree.h"
#include "tool/internal/unique_descriptor.h"

namespace tenvik {
namespace {

// Every name of `list`, then its failure ("" at a clean end) as the last element.
std::vector<std::string> readAll(NameList& list) {
    std::vector<std::string> names;
    for (;;) {
        NameList::Next next = list.next();
        // A missing name means the end, clean or not, and only `failure` tells which. The result
        // therefore has at least one element, even for an empty list.
        if (!next.name) {
            names.push_back(next.failure);
            return names;
        }
        names.push_back(*next.name);
    }
}

struct ListCase {
    std::string name;
    std::string content;
    NameSeparator separator;
    std::vector<std::string> names;  // then "" for the clean end
};

void PrintTo(const ListCase& c, std::ostream* out) {
    *out << c.name;
}

class NameListFile : public testing::TestWithParam<ListCase> {};

TEST_P(NameListFile, GivesTheNamesInOrder) {
    testsupport::TempTree tree;
    // The descriptor is -1 because a list with a path of its own does not need the input meant for
    // "-".
    auto opened = openNameList(tree.write("list", GetParam().content), -1, GetParam().separator);
    ASSERT_TRUE(std::holds_alternative<NameList>(opened));
    EXPECT_EQ(readAll(std::get<NameList>(opened)), GetParam().names);
}

// Built by length, since the literal "\0" converted to a string would be empty.
const std::string nul(1, '\0');

// The last name counts even without a separator after it, and with NUL as the separator a newline
// is an ordinary part of a name.
INSTANTIATE_TEST_SUITE_P(
    Cases, NameListFile,
    testing::Values(
        ListCase{"Lines", "a.wav\nb c.flac\n", NameSeparator::newline, {"a.wav", "b c.flac", ""}},
        ListCase{"LastLineUnended", "a.wav\nb.wav", NameSeparator::newline, {"a.wav", "b.wav", ""}},
        ListCase{"EmptyLinesPassedOver", "\n\na.wav\n\n", NameSeparator::newline, {"a.wav", ""}},
        ListCase{"Empty", "", NameSeparator::newline, {""}},
        ListCase{"NulSeparated",
                 "a\nb.wav" + nul + "c.wav" + nul,
                 NameSeparator::nul,
                 {"a\nb.wav", "c.wav", ""}},
        ListCase{
            "NulLastUnended", "a.wav" + nul + "b.wav", NameSeparator::nul, {"a.wav", "b.wav", ""}},
        // More than one read's worth: names cut by a read's end still come whole.
        ListCase{"LongNames",
                 std::string(70000, 'x') + "\n" + std::string(70000, 'y'),
                 NameSeparator::newline,
                 {std::string(70000, 'x'), std::string(70000, 'y'), ""}}),
    [](const testing::TestParamInfo<ListCase>& testCase) { return testCase.param.name; });

TEST(NameList, DashReadsTheGivenInput) {
    int ends[2] = {-1, -1};
    ASSERT_EQ(pipe(ends), 0);
    UniqueDescriptor readEnd(ends[0]);
    {
        // The write end lives only in this block. A pipe reports its end only once no write end is
        // open, so keeping it longer would leave readAll waiting after "two.wav".
        UniqueDescriptor writeEnd(ends[1]);
        const std::string names = "one.wav\ntwo.wav\n";
        // Nothing reads yet, but these 16 bytes fit in the pipe's buffer, so the write does not
        // block.
        ASSERT_EQ(write(writeEnd.get(), names.data(), names.size()),
                  static_cast<ssize_t>(names.size()));
    }
    auto opened = openNameList("-", readEnd.get(), NameSeparator::newline);
    ASSERT_TRUE(std::holds_alternative<NameList>(opened));
    EXPECT_EQ(readAll(std::get<NameList>(opened)),
              (std::vector<std::string>{"one.wav", "two.wav", ""}));
}

// Failures show up in two places: a missing file at opening, as the string alternative, and a
// folder at the first read, as the list's closing element with no name before it.
TEST(NameList, FailuresSayWhy) {
    testsupport::TempTree tree;
    auto missing = openNameList(tree.path("missing"), -1, NameSeparator::newline);
    ASSERT_TRUE(std::holds_alternative<std::string>(missing));
    EXPECT_EQ(std::get<std::string>(missing), "No such file or directory");
    // A folder opens but cannot be read.
    auto folder = openNameList(tree.mkdir("folder"), -1, NameSeparator::newline);
    ASSERT_TRUE(std::holds_alternative<NameList>(folder));
    EXPECT_EQ(readAll(std::get<NameList>(folder)), std::vector<std::string>{"Is a directory"});
}

}  // namespace
}  // namespace tenvik
