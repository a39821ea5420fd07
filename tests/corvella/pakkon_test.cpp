/*
 * Builds real zip archives from files in a temporary tree and reads their entry names back with
 * Pakkon::listEntries. zipFileList names entries after the source files, while zipEntries takes
 * each name from the caller. Both return a result that tells success from failure, and for
 * failures the tests also look at the error text and at what is left in the target folder.
 */
#include "corvella/pakkon.h"

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/temp_tree.h"

namespace corvella {
namespace {

using testsupport::namesIn;
using testsupport::TempTree;

TEST(PakkonZip, WritesEveryFileUnderItsNameAndReadsBack) {
    TempTree tree;
    const std::string a = tree.write("in/a.txt", std::string(100000, 'a'));
    const std::string b = tree.write("in/sub/b.png", "b");
    const std::string empty = tree.write("in/empty", "");
    const std::string zipPath = tree.path("out/backup.zip");
    std::filesystem::create_directories(tree.path("out"));
    const FileResult result = Pakkon().zipFileList({a, b, empty}, zipPath);
    ASSERT_TRUE(result.ok()) << result.error();
    // Entries follow the order of the sources and carry only the last path component, so
    // in/sub/b.png is listed as b.png.
    EXPECT_EQ(Pakkon::listEntries(zipPath), (std::vector<std::string>{"a.txt", "b.png", "empty"}));
    // The first source alone holds 100000 bytes, so a smaller archive proves that the data was
    // compressed.
    EXPECT_LT(std::filesystem::file_size(zipPath), 100000u);
    // Nothing but the archive may remain in the folder, such as a half-written helper file.
    EXPECT_EQ(namesIn(tree.path("out")), std::vector<std::string>{"backup.zip"});
}

TEST(PakkonZip, RepeatedSourcesOnceAndClashingNamesNumbered) {
    TempTree tree;
    const std::string first = tree.write("one/x.png", "1");
    const std::string second = tree.write("two/x.png", "2");
    const std::string third = tree.write("three/x.png", "3");
    const std::string zipPath = tree.path("z.zip");
    // The same source path counts once, so the five sources give three entries. The other two
    // share the name x.png and get the numbers 2 and 3.
    ASSERT_TRUE(Pakkon().zipFileList({first, first, second, third, first}, zipPath));
    EXPECT_EQ(Pakkon::listEntries(zipPath),
              (std::vector<std::string>{"x.png", "x 2.png", "x 3.png"}));

    // The number goes before the extension of the last component only.
    const std::string nestedZip = tree.path("nested.zip");
    // The dot in the folder a.d must not be taken for the start of an extension, so the second
    // a.d/noext becomes "a.d/noext 2". Here a source may appear again under another name.
    ASSERT_TRUE(Pakkon().zipEntries(
        {{first, "a.d/x.png"}, {second, "a.d/x.png"}, {first, "a.d/noext"}, {second, "a.d/noext"}},
        nestedZip));
    EXPECT_EQ(Pakkon::listEntries(nestedZip),
              (std::vector<std::string>{"a.d/x.png", "a.d/x 2.png", "a.d/noext", "a.d/noext 2"}));
}

TEST(PakkonZip, EntriesKeepTheirFolders) {
    TempTree tree;
    const std::string file = tree.write("f.txt");
    const std::string zipPath = tree.path("z.zip");
    ASSERT_TRUE(Pakkon().zipEntries({{file, "a/b/f.txt"}, {file, "a/noext"}}, zipPath));
    EXPECT_EQ(Pakkon::listEntries(zipPath), (std::vector<std::string>{"a/b/f.txt", "a/noext"}));
}

TEST(PakkonZip, ReplacesAFileAtTheArchivePath) {
    TempTree tree;
    const std::string zipPath = tree.write("z.zip", "not an archive");
    // The old content is no archive, so this succeeds only if the file is replaced and not opened
    // for adding.
    ASSERT_TRUE(Pakkon().zipFileList({tree.write("f")}, zipPath));
    EXPECT_EQ(Pakkon::listEntries(zipPath), std::vector<std::string>{"f"});
}

TEST(PakkonZip, FailsWithoutLeavingAnArchive) {
    TempTree tree;
    const std::string good = tree.write("in/good");
    tree.mkdir("in/folder");
    tree.mkdir("out");
    const std::string zipPath = tree.path("out/z.zip");
    struct Case {
        const char* label;
        std::vector<std::string> sources;
        std::string named;
    };
    // A good source comes first, so the failure strikes a list that could be partly zipped. With
    // no sources there is none to blame, and the error names the archive path instead.
    const Case cases[] = {
        {"unreadable source", {good, tree.path("in/missing")}, tree.path("in/missing")},
        {"folder as source", {good, tree.path("in/folder")}, tree.path("in/folder")},
        {"nothing to zip", {}, zipPath},
    };
    for (const Case& c : cases) {
        const FileResult result = Pakkon().zipFileList(c.sources, zipPath);
        EXPECT_FALSE(result.ok()) << c.label;
        EXPECT_NE(result.error().find(c.named), std::string::npos) << c.label << result.error();
        EXPECT_TRUE(namesIn(tree.path("out")).empty()) << c.label;
    }
    // A missing target folder is an error; it is not created on the way.
    EXPECT_FALSE(Pakkon().zipFileList({good}, tree.path("no/such/folder/z.zip")).ok());
}

TEST(PakkonList, NothingForMissingOrBrokenArchives) {
    TempTree tree;
    EXPECT_TRUE(Pakkon::listEntries(tree.path("missing.zip")).empty());
    // The text starts with the signature of a zip entry, so looking at the first bytes alone would
    // not reveal that it is broken.
    EXPECT_TRUE(Pakkon::listEntries(tree.write("broken.zip", "PK\x03\x04garbage")).empty());
}

}  // namespace
}  // namespace corvella
