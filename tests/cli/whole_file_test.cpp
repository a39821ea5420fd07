/*
 * Checks that writeWholeFile leaves a file either wholly replaced or as it was, using temporary
 * folders and, for a full disk, a small mounted file system. Success is an empty std::error_code;
 * a failure is the errno value in the generic category. Folder listings after a write catch
 * anything left beside the file.
 */
#include "cli/whole_file.h"

#include <sys/stat.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "support/small_file_system.h"
#include "support/temp_tree.h"

namespace {

using testsupport::namesIn;
using testsupport::TempTree;

// Text of `bytes` bytes, more than a write buffer holds.
std::string textOf(std::size_t bytes) {
    std::string text;
    // Each line holds the offset it starts at, so a lost or repeated piece shows. The loop may run
    // past the size asked for; the resize then cuts the text to it.
    while (text.size() < bytes) {
        text += "{\"name\": \"Site " + std::to_string(text.size()) + "\"},\n";
    }
    text.resize(bytes);
    return text;
}

TEST(WholeFile, WritesANewFileAndReplacesAnOldOneKeepingItsMode) {
    TempTree tree;
    const std::string path = tree.path("out/list.json");
    tree.mkdir("out");
    EXPECT_EQ(writeWholeFile(path, "[]\n"), std::error_code());
    EXPECT_EQ(tree.read("out/list.json"), "[]\n");

    // A mode unlike the usual 0644 or 0600 of a new file, so finding it afterwards shows that it
    // was taken from the old one.
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);
    const std::string text = textOf(200'000);
    EXPECT_EQ(writeWholeFile(path, text), std::error_code());
    EXPECT_EQ(tree.read("out/list.json"), text);
    struct stat facts {};
    ASSERT_EQ(stat(path.c_str(), &facts), 0);
    EXPECT_EQ(facts.st_mode & 07777, 0640U);
    // Nothing of the write is left beside it.
    EXPECT_EQ(namesIn(tree.path("out")), std::vector<std::string>{"list.json"});
}

TEST(WholeFile, AFolderThatIsNotThereIsTheError) {
    TempTree tree;
    EXPECT_EQ(writeWholeFile(tree.path("missing/list.json"), "[]\n"),
              std::error_code(ENOENT, std::generic_category()));
    EXPECT_FALSE(tree.exists("missing"));
}

// A disk that fills up part way leaves the old file as it was, and no part of the new one.
TEST(WholeFile, AFullDiskLeavesTheOldFileIntact) {
    TempTree tree;
    const std::string folder = tree.mkdir("small");
    const testsupport::SmallFileSystem small(folder, 256 * 1024);
    if (!small.mounted()) {
        GTEST_SKIP() << testsupport::SmallFileSystem::kWhyNot;
    }
    const std::string path = folder + "/list.json";
    ASSERT_EQ(writeWholeFile(path, "[\"old\"]\n"), std::error_code());
    // 1 MiB cannot fit in 256 KiB, so the write starts with room and runs out.
    EXPECT_EQ(writeWholeFile(path, textOf(1024 * 1024)),
              std::error_code(ENOSPC, std::generic_category()));
    EXPECT_EQ(tree.read("small/list.json"), "[\"old\"]\n");
    EXPECT_EQ(namesIn(folder), std::vector<std::string>{"list.json"});
}

}  // namespace
