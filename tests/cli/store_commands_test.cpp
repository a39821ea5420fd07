#include <string>

#include <gtest/gtest.h>

#include "cli_shell.h"

namespace {

using clitest::ShellResult;

// brevand-cli's list and run, with a home folder of their own.
class StoreCommandsTest : public clitest::CliShellTest {
  protected:
    // The id `add` printed for a workflow, without its line break.
    std::string added(const std::string& script) {
        const ShellResult result = shell(script);
        EXPECT_EQ(result.status, 0) << result.err;
        return result.out.substr(0, result.out.find('\n'));
    }
};

// A name holding a line break and an escape sequence is one line of the list, the sequence
// written out, not sent to the terminal.
TEST_F(StoreCommandsTest, ListWritesEveryNameEscaped) {
    tree.mkdir("search");
    const std::string id =
        added("\"$0\" add \"$(printf 'Evil\\nname\\033[2J')\" --search search --no-backup");
    const ShellResult lines = shell("\"$0\" list");
    EXPECT_EQ(lines.status, 0) << lines.err;
    EXPECT_EQ(lines.out, "Evil\\nname\\x1b[2J\t" + id + "\t" + tree.path("search") +
                             "\tenabled\t0 files, 0 bytes\n");
    EXPECT_EQ(shell("\"$0\" list --names").out, "Evil\\nname\\x1b[2J\n");
    // JSON holds the name as it is.
    EXPECT_EQ(shell("\"$0\" list --json").out,
              R"([{"name":"Evil\u000aname\u001b[2J","id":")" + id + R"(","searchFolder":")" +
                  tree.path("search") +
                  R"(","enabled":true,"stats":{"filesCount":0,"totalSize":0}}])"
                  "\n");
}

// A search folder that is not UTF-8 is its bytes in Base64 in the JSON list, and escaped in the
// lines.
TEST_F(StoreCommandsTest, ListWritesAPathThatIsNotUtf8AsItsBytes) {
    const std::string id = added(
        "mkdir \"$(printf 'Lat\\351in')\" && \"$0\" add Old --search \"$(printf "
        "'Lat\\351in')\"");
    const std::string base64 = [this] {
        const ShellResult encoded = shell("printf '%s/Lat\\351in' \"$(pwd)\" | base64 -w0");
        return encoded.out;
    }();
    ASSERT_FALSE(base64.empty());
    EXPECT_EQ(shell("\"$0\" list --json").out,
              R"([{"name":"Old","id":")" + id + R"(","searchFolder":{"bytes":")" + base64 +
                  R"("},"enabled":true,"stats":{"filesCount":0,"totalSize":0}}])"
                  "\n");
    EXPECT_EQ(shell("\"$0\" list").out,
              "Old\t" + id + "\t" + tree.path() + "/Lat\\xe9in\tenabled\t0 files, 0 bytes\n");
}

}  // namespace
