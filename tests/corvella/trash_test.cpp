// The freedesktop.org trash as file managers and trash-cli read it back: the note's Path= holds
// the original place percent-encoded byte for byte, a taken name gets the next number, and a file
// on another file system goes to that file system's own trash with a path relative to its top.
#include "corvella/trash.h"

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "corvella/internal/url_text.h"
#include "support/small_file_system.h"
#include "support/temp_tree.h"

namespace corvella {
namespace {

namespace fs = std::filesystem;
using testsupport::namesIn;
using testsupport::TempTree;

const QDateTime kDeletedAt(QDate(2026, 12, 31), QTime(1, 2, 3));

std::string noteText(const std::string& encodedPath) {
    return "[Trash Info]\nPath=" + encodedPath + "\nDeletionDate=2026-12-31T01:02:03\n";
}

// The place a note names, decoded as a file manager decodes it.
std::string placeNamedBy(const std::string& note) {
    const std::string::size_type start = note.find("\nPath=") + 6;
    const std::string encoded = note.substr(start, note.find('\n', start) - start);
    return internal::pathOfFileUrl("file://" + encoded).value_or("(not a path)");
}

TEST(Trash, NotesTheOriginalPlaceByteForByte) {
    const struct {
        std::string name;
        std::string encoded;
    } cases[] = {
        {"a%41 b.png", "a%2541%20b.png"},
        {"line\nbreak.txt", "line%0Abreak.txt"},
        {"Lat\xe9in.txt", "Lat%E9in.txt"},
        {"\xc3\xbc#?.txt", "%C3%BC%23%3F.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.name));
        TempTree tree;
        const std::string original = tree.write("drop/" + c.name, "mine");
        const MadePath moved = moveToTrash(
            {.path = original, .homeTrash = tree.path("home/Trash"), .deletedAt = kDeletedAt});
        ASSERT_TRUE(moved.result.ok()) << moved.result.error();
        EXPECT_EQ(moved.path, tree.path("home/Trash/files/" + c.name));
        EXPECT_EQ(tree.read("home/Trash/files/" + c.name), "mine");
        EXPECT_FALSE(fs::exists(original));
        const std::string note = tree.read("home/Trash/info/" + c.name + ".trashinfo");
        EXPECT_EQ(note,
                  noteText(internal::percentEncodedPath(tree.path("drop")) + "/" + c.encoded));
        EXPECT_EQ(placeNamedBy(note), original);
    }
}

// A name the trash holds already, with its note or without one (left by another program), is
// never replaced: the file gets the next free name, and no note is left for a name not used.
TEST(Trash, GivesATakenNameTheNextNumber) {
    TempTree tree;
    const std::string trash = tree.path("home/Trash");
    tree.write("home/Trash/files/x.txt.2", "left without a note");
    for (const char* content : {"first", "second"}) {
        tree.write("drop/x.txt", content);
        ASSERT_TRUE(
            moveToTrash(
                {.path = tree.path("drop/x.txt"), .homeTrash = trash, .deletedAt = kDeletedAt})
                .result.ok());
    }
    EXPECT_EQ(tree.read("home/Trash/files/x.txt"), "first");
    EXPECT_EQ(tree.read("home/Trash/files/x.txt.2"), "left without a note");
    EXPECT_EQ(tree.read("home/Trash/files/x.txt.3"), "second");
    EXPECT_EQ(namesIn(trash + "/info"),
              (std::vector<std::string>{"x.txt.3.trashinfo", "x.txt.trashinfo"}));
}

TEST(Trash, FailsForAMissingFileWithoutANote) {
    TempTree tree;
    const std::string missing = tree.path("drop/missing");
    const MadePath moved = moveToTrash(
        {.path = missing, .homeTrash = tree.path("home/Trash"), .deletedAt = kDeletedAt});
    EXPECT_EQ(moved.result.error(),
              "Cannot move \"" + missing + "\" to the trash: No such file or directory");
    EXPECT_EQ(moved.path, missing);
    EXPECT_FALSE(tree.exists("home/Trash/info/missing.trashinfo"));
}

// A file on another file system than the home trash goes to the trash at that file system's top:
// $top/.Trash/$uid when $top/.Trash is a sticky folder, else $top/.Trash-$uid.
TEST(Trash, UsesTheTrashOfTheFileSystemItIsOn) {
    TempTree tree;
    tree.mkdir("disk");
    const testsupport::SmallFileSystem disk(tree.path("disk"), 1 << 20);
    if (!disk.mounted()) {
        GTEST_SKIP() << testsupport::SmallFileSystem::kWhyNot;
    }
    const std::string uid = std::to_string(getuid());
    tree.write("disk/sub/a%b.txt", "one");
    const MadePath own = moveToTrash({.path = tree.path("disk/sub/a%b.txt"),
                                      .homeTrash = tree.path("home/Trash"),
                                      .deletedAt = kDeletedAt});
    ASSERT_TRUE(own.result.ok()) << own.result.error();
    EXPECT_EQ(own.path, tree.path("disk/.Trash-" + uid + "/files/a%b.txt"));
    EXPECT_EQ(tree.read("disk/.Trash-" + uid + "/info/a%b.txt.trashinfo"),
              noteText("sub/a%25b.txt"));
    EXPECT_FALSE(tree.exists("home/Trash/files/a%b.txt"));

    tree.mkdir("disk/.Trash");
    ASSERT_EQ(chmod(tree.path("disk/.Trash").c_str(), 01777), 0);
    tree.write("disk/b.txt", "two");
    const MadePath shared = moveToTrash({.path = tree.path("disk/b.txt"),
                                         .homeTrash = tree.path("home/Trash"),
                                         .deletedAt = kDeletedAt});
    ASSERT_TRUE(shared.result.ok()) << shared.result.error();
    EXPECT_EQ(shared.path, tree.path("disk/.Trash/" + uid + "/files/b.txt"));
    EXPECT_EQ(tree.read("disk/.Trash/" + uid + "/info/b.txt.trashinfo"), noteText("b.txt"));
}

}  // namespace
}  // namespace corvella
