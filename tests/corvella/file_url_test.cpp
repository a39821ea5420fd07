/*
 * Checks how file URLs are made from paths and from text, turned back into either, taken apart,
 * extended, and used to test for a file or move it to the trash. Paths are treated as bytes
 * throughout, so names that are not UTF-8 have to survive each conversion and the move to the
 * trash. The trash tests work on the data folder of the home the tests run with, so that home must
 * be a fresh one.
 */
#include "corvella/file_url.h"

#include <filesystem>
#include <string>

#include <gtest/gtest.h>
#include <QStandardPaths>

#include "corvella/paths.h"
#include "corvella/posix_support.h"
#include "support/temp_tree.h"

namespace corvella {
namespace {

namespace fs = std::filesystem;
using testsupport::TempTree;

TEST(FileUrlPath, IsAbsoluteAndNormal) {
    struct Case {
        const char* given;
        const char* path;
    };
    // "." is dropped and ".." takes the folder before it away, so "/a/./b/../c" becomes "/a/c".
    // Repeated and trailing slashes go as well, except for the one that is the root.
    for (const Case& c : {Case{"/a/b/", "/a/b"}, Case{"/a/./b/../c", "/a/c"}, Case{"/", "/"},
                          Case{"//a//b", "/a/b"}}) {
        EXPECT_EQ(FileUrl::fromPath(c.given).path(), c.path) << c.given;
    }
    // A relative path is completed with the current folder, so the expected value is worked out
    // from wherever the tests are run.
    EXPECT_EQ(url("rel/x").path(), (std::filesystem::current_path() / "rel/x").string());
}

// Each path is written as the text and read back from it byte for byte, and the text read gives
// the same text again.
TEST(FileUrlText, KeepsEveryByteOfThePath) {
    // Escapes stand for single bytes: an e with an acute accent is %C3%A9 in UTF-8 and %E9 in
    // Latin-1, which keeps the two names distinct. A "%" in a name has to become %25, or it would
    // be read back as the start of an escape.
    const struct {
        std::string path;
        std::string text;
    } cases[] = {
        {"/srv/site", "file:///srv/site"},
        {"/S/Lat\xC3\xA9in", "file:///S/Lat%C3%A9in"},
        {"/tmp/a b/\xC3\xBC#%?.txt", "file:///tmp/a%20b/%C3%BC%23%25%3F.txt"},
        {"/S/Lat\xE9in", "file:///S/Lat%E9in"},
        {"/S/\x80", "file:///S/%80"},
        {"/", "file:///"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.path));
        const FileUrl original = url(c.path);
        EXPECT_EQ(original.path(), c.path);
        EXPECT_EQ(original.toString(), c.text);
        const auto parsed = FileUrl::fromString(c.text);
        ASSERT_TRUE(parsed.has_value());
        EXPECT_EQ(parsed->path(), c.path);
        EXPECT_EQ(*parsed, original);
        EXPECT_EQ(parsed->toString(), c.text);
    }
}

TEST(FileUrlText, ReadsLocalFileUrlsOnly) {
    struct Case {
        const char* text;
        const char* path;  // null: not a file URL
    };
    // No host and "localhost" both mean this machine; a path on another host would be looked up in
    // the wrong place here. "%00" is refused because system calls would end the path at the NUL
    // and see "/nul".
    const Case cases[] = {
        {"file:///a/b/", "/a/b"},   {"file://localhost/a", "/a"},
        {"file:///", "/"},          {"http://host/a", nullptr},
        {"not a url", nullptr},     {"file://otherhost/a", nullptr},
        {"file:relative", nullptr}, {"", nullptr},
        {"/plain/path", nullptr},   {"file:///nul%00", nullptr},
    };
    for (const Case& c : cases) {
        const auto parsed = FileUrl::fromString(c.text);
        if (c.path == nullptr) {
            EXPECT_FALSE(parsed.has_value()) << c.text;
        } else {
            ASSERT_TRUE(parsed.has_value()) << c.text;
            EXPECT_EQ(parsed->path(), c.path) << c.text;
        }
    }
}

TEST(FileUrlComponents, ParentAndLastComponent) {
    struct Case {
        const char* path;
        const char* parent;
        const char* last;
    };
    // The root is its own parent and has an empty last component, so a loop climbing with parent()
    // must stop when the path no longer changes; it never becomes empty.
    for (const Case& c :
         {Case{"/a/b/x.png", "/a/b", "x.png"}, Case{"/a", "/", "a"}, Case{"/", "/", ""}}) {
        EXPECT_EQ(url(c.path).parent().path(), c.parent) << c.path;
        EXPECT_EQ(url(c.path).lastPathComponent(), c.last) << c.path;
    }
}

TEST(FileUrlAppend, AddsComponentsAndCreatesOnlyTheContainingFolder) {
    TempTree tree;
    const FileUrl base = url(tree.path());
    EXPECT_EQ(base.append("x/y.txt").path(), tree.path("x/y.txt"));
    EXPECT_FALSE(tree.exists("x"));
    // Each step makes the folder that is to hold its result: the second makes "Replaced Files",
    // the third makes "stamp", and "f" itself is left for the caller to create.
    const FileUrl made = base.append("Replaced Files", FileUrl::Then::createParent)
                             .append("stamp", FileUrl::Then::createParent)
                             .append("f", FileUrl::Then::createParent);
    EXPECT_EQ(made.path(), tree.path("Replaced Files/stamp/f"));
    EXPECT_TRUE(std::filesystem::is_directory(tree.path("Replaced Files/stamp")));
    EXPECT_FALSE(tree.exists("Replaced Files/stamp/f"));
}

TEST(FileUrlExists, HonoursTheMinimumSize) {
    TempTree tree;
    // 1500 bytes satisfy a minimum of 1 but not of 2, so the minimum counts in units of about a
    // thousand bytes and the file's size is not rounded up.
    tree.write("f", std::string(1500, 'x'));
    EXPECT_TRUE(url(tree.path("f")).exists());
    EXPECT_TRUE(url(tree.path("f")).exists(1));
    EXPECT_FALSE(url(tree.path("f")).exists(2));
    EXPECT_FALSE(url(tree.path("missing")).exists());
}

TEST(FileUrlTrash, MovesAwayAndReportsMissingFiles) {
    TempTree tree;
    tree.write("trash me.txt", "x");
    // This run's home is new: its data folder, where the trash lives, does not exist yet.
    const std::string dataFolder =
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation).toStdString();
    // This holds only while nothing earlier in the same run has used the trash, which is why the
    // other trash test comes after this one.
    ASSERT_FALSE(fs::exists(dataFolder));
    const MadePath moved = url(tree.path("trash me.txt")).moveToTrash();
    ASSERT_TRUE(moved.result.ok()) << moved.result.error();
    EXPECT_FALSE(tree.exists("trash me.txt"));
    EXPECT_EQ(moved.path, dataFolder + "/Trash/files/trash me.txt");
    EXPECT_TRUE(fs::exists(moved.path));
    const FileResult missing = url(tree.path("missing")).moveToTrash().result;
    EXPECT_FALSE(missing.ok());
    EXPECT_NE(missing.error().find(tree.path("missing")), std::string::npos) << missing.error();
}

// A name that is not UTF-8 goes by its bytes: the sibling whose name reads the same as text (with
// U+FFFD in its place) stays.
TEST(FileUrlTrash, TrashesPathsThatAreNotUtf8ByTheirBytes) {
    TempTree tree;
    const std::string latin1 = tree.write("Lat\xe9in.txt", "mine");
    // Decoding the first name to text and encoding it again turns its byte E9 into EF BF BD, which
    // is this very name, so a move that went by text would take this file instead.
    const std::string sibling = tree.write("Lat\xef\xbf\xbdin.txt", "the sibling");
    const MadePath moved = url(latin1).moveToTrash();
    ASSERT_TRUE(moved.result.ok()) << moved.result.error();
    EXPECT_EQ(fileNameOf(moved.path), "Lat\xe9in.txt");
    EXPECT_FALSE(fs::exists(latin1));
    EXPECT_TRUE(fs::exists(sibling));
}

}  // namespace
}  // namespace corvella
