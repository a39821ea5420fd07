// The rule for the names of the folders a batch makes: one path component, nothing that leads
// out of the folder it is made in.
#include "model/folder_name.h"

#include <optional>
#include <string>

#include <gtest/gtest.h>

namespace {

using namespace std::string_literals;

// Every refusal row pins the whole message, so a change of wording, of quoting or of the reason
// given fails here even when the name is still refused.
TEST(FolderName, OnlyASinglePathComponentIsTaken) {
    const struct {
        // A std::string can hold a NUL byte, and the s suffix on those rows keeps the bytes from
        // the NUL on, where a plain literal would end before it.
        std::string name;
        std::optional<std::string> refusal;  // for "--backup-name"; none: taken
    } cases[] = {
        {"Backup", std::nullopt},
        {"Backup Files", std::nullopt},
        {"Replaced Files", std::nullopt},
        {".hidden", std::nullopt},
        {"...", std::nullopt},
        {"..x", std::nullopt},
        {"a\\b", std::nullopt},
        {"Sicherung \xc3\xa4", std::nullopt},
        {"", "--backup-name needs a single folder name, not \"\" (it is empty)"},
        {".", "--backup-name needs a single folder name, not \".\" (\".\" is the folder itself)"},
        {"..", "--backup-name needs a single folder name, not \"..\" (\"..\" is the folder above)"},
        {"a/b", "--backup-name needs a single folder name, not \"a/b\" (it holds \"/\")"},
        {"../../escaped",
         "--backup-name needs a single folder name, not \"../../escaped\" (it holds \"/\")"},
        {"/", "--backup-name needs a single folder name, not \"/\" (it holds \"/\")"},
        {"/tmp", "--backup-name needs a single folder name, not \"/tmp\" (it holds \"/\")"},
        {"Backup/", "--backup-name needs a single folder name, not \"Backup/\" (it holds \"/\")"},
        {"a\0b"s, "--backup-name needs a single folder name, not \"a\0b\" (it holds a NUL byte)"s},
        {"\0"s, "--backup-name needs a single folder name, not \"\0\" (it holds a NUL byte)"s},
    };
    for (const auto& c : cases) {
        // PrintToString quotes and escapes the name, which keeps the empty name and the NUL rows
        // readable in a failure.
        SCOPED_TRACE(testing::PrintToString(c.name));
        // The yes/no answer and the message are held to the same row, so the two functions cannot
        // drift apart.
        EXPECT_EQ(isSinglePathComponent(c.name), !c.refusal.has_value());
        EXPECT_EQ(folderNameRefusal("--backup-name", c.name), c.refusal);
    }
}

}  // namespace
