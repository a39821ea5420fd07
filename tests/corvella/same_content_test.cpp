#include "corvella/same_content.h"

#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "corvella/unique_fd.h"
#include "support/temp_tree.h"
#include "support/without_file_powers.h"

namespace corvella {
namespace {

class SameContentTest : public ::testing::Test {
  protected:
    // The file at `relative` as a comparison takes it, looked at now.
    ComparedFile file(const std::string& relative) const {
        const std::string path = tree.path(relative);
        return {.entry = {.folder = AT_FDCWD, .name = path, .path = path},
                .facts = fu_fileFacts(path).value_or(FileFacts{})};
    }

    testsupport::TempTree tree;
};

// Bytes are compared to the last one, over several blocks too; sizes alone tell files apart.
TEST_F(SameContentTest, ComparesEveryByte) {
    const std::string blocks(2 * 1024 * 1024 + 3, 'q');
    struct Case {
        const char* name;
        std::string a;
        std::string b;
        ContentComparison expected;
    };
    const std::vector<Case> cases = {
        {"identical", "abc", "abc", ContentComparison::same},
        {"first byte", "abc", "xbc", ContentComparison::different},
        {"last byte", "abc", "abd", ContentComparison::different},
        {"size", "abc", "abcd", ContentComparison::different},
        {"both empty", "", "", ContentComparison::same},
        {"several blocks", blocks, blocks, ContentComparison::same},
        {"last byte of the last block", blocks, blocks.substr(1) + "r",
         ContentComparison::different},
        {"first byte of the second block", blocks,
         blocks.substr(0, 1024 * 1024) + "r" + blocks.substr(1024 * 1024 + 1),
         ContentComparison::different},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tree.write("a", c.a);
        tree.write("b", c.b);
        EXPECT_EQ(compareContent(file("a"), file("b")), c.expected);
    }
}

// Two names of one file are the same and files of different sizes are different, neither read
// (here neither could be); files of one size that cannot be read are unreadable.
TEST_F(SameContentTest, LinksAndSizesAreToldWithoutReading) {
    const std::string a = tree.write("a", "locked");
    ASSERT_EQ(link(a.c_str(), tree.path("linked").c_str()), 0);
    const std::string b = tree.write("b", "locked, longer");
    const std::string c = tree.write("c", "locked");
    for (const std::string& path : {a, b, c}) {
        ASSERT_EQ(chmod(path.c_str(), 0), 0);
    }
    const testsupport::WithoutFilePowers withoutPowers;
    if (UniqueFd(open(a.c_str(), O_RDONLY | O_CLOEXEC)).valid()) {
        GTEST_SKIP() << "files of mode 000 can be read here (root that keeps its file powers)";
    }
    EXPECT_EQ(compareContent(file("a"), file("linked")), ContentComparison::same);
    EXPECT_EQ(compareContent(file("a"), file("b")), ContentComparison::different);
    EXPECT_EQ(compareContent(file("a"), file("c")), ContentComparison::unreadable);
}

// A file that is not what its look found any more, or no regular file (a FIFO is not waited
// on), is unreadable; a link is followed only when asked.
TEST_F(SameContentTest, WhatIsNotTheFileLookedAtIsUnreadable) {
    tree.write("a", "abc");
    tree.write("b", "abc");
    const ComparedFile before = file("b");
    tree.write("b", "abd");
    EXPECT_EQ(compareContent(file("a"), before), ContentComparison::unreadable);

    ASSERT_EQ(mkfifo(tree.path("fifo").c_str(), 0600), 0);
    tree.write("empty", "");
    EXPECT_EQ(compareContent(file("fifo"), file("empty")), ContentComparison::unreadable);

    ASSERT_EQ(symlink(tree.path("a").c_str(), tree.path("toA").c_str()), 0);
    ComparedFile throughLink = file("toA");
    throughLink.facts = fu_fileFacts(tree.path("a")).value_or(FileFacts{});
    tree.write("c", "abc");
    EXPECT_EQ(compareContent(throughLink, file("c")), ContentComparison::unreadable);
    throughLink.links = Links::followed;
    EXPECT_EQ(compareContent(throughLink, file("c")), ContentComparison::same);
}

}  // namespace
}  // namespace corvella
