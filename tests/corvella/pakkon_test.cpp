/*
 * Checks the writing, listing, verifying and extracting of zip archives against real files in a
 * temporary tree that each test makes for itself. Archives are written through Pakkon and read
 * back either by its static calls, which take the path anew, or by a ZipReader that stays open
 * over several entries. A small parser of the zip layout finds the offsets of CRCs and data, so
 * that tests can damage chosen bytes and compare the exact error text. Extraction has two steps:
 * extract() yields a file not yet under its target name, and place() gives it that name, so many
 * tests list the folder afterwards to see that nothing else stayed behind.
 */
#include "corvella/pakkon.h"

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "corvella/folder_beneath.h"
#include "corvella/paths.h"
#include "corvella/unique_fd.h"
#include "support/deep_tree.h"
#include "support/file_size_limit.h"
#include "support/temp_tree.h"

namespace corvella {
namespace {

using testsupport::namesIn;
using testsupport::TempTree;

// The data and headers of one entry, as the central directory of a zip file places them.
struct RawEntry {
    // The name as the directory stores it, with no conversion, so that it can be compared byte for
    // byte with the name given to the writer.
    std::string name;
    std::uint16_t flags = 0;         // the general purpose bits: 0x800 marks a UTF-8 name
    std::size_t centralCrcAt = 0;    // where the directory keeps its CRC-32
    std::size_t localCrcAt = 0;      // where its own header keeps it
    std::size_t dataAt = 0;          // where its (compressed) data starts
    std::size_t compressedSize = 0;  // how many bytes it takes there
};

// Reads `size` bytes from the last to the first, so the last one ends up highest: the bytes 34 12
// (hex) with size 2 give 0x12, then 0x1234. `size` may be at most 4, as more would shift the high
// bytes out of the result. The cast keeps a byte of 0x80 or more from being sign-extended over the
// others, and at() throws when the position lies past the end.
std::uint32_t littleEndian(const std::string& bytes, std::size_t at, int size) {
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i) {
        value = value << 8 | static_cast<unsigned char>(bytes.at(at + static_cast<std::size_t>(i)));
    }
    return value;
}

// The entries of the zip file `bytes` (no ZIP64, no comment), read from its central directory.
std::vector<RawEntry> rawEntries(const std::string& bytes) {
    // The end record is the last thing in a file without a comment, so the search runs from the
    // back; the same four bytes may also turn up by chance in an entry's data. EXPECT is used
    // because ASSERT returns without a value and so does not compile in a function that returns
    // one.
    const std::size_t end = bytes.rfind("PK\x05\x06");
    EXPECT_NE(end, std::string::npos);
    const std::uint32_t count = littleEndian(bytes, end + 10, 2);
    std::size_t at = littleEndian(bytes, end + 16, 4);
    std::vector<RawEntry> entries;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::size_t nameLength = littleEndian(bytes, at + 28, 2);
        const std::size_t local = littleEndian(bytes, at + 42, 4);
        // The start of the data is worked out from the lengths in the entry's own header, since
        // its extra field may be of another length than the one in the directory. A header at 0
        // with a name of 5 bytes and no extra field puts the data at 0 + 30 + 5 + 0 = 35. The
        // compressed size comes from the directory, because a local header may leave it zero when
        // the sizes follow the data.
        entries.push_back({
            .name = bytes.substr(at + 46, nameLength),
            .flags = static_cast<std::uint16_t>(littleEndian(bytes, at + 8, 2)),
            .centralCrcAt = at + 16,
            .localCrcAt = local + 14,
            .dataAt = local + 30 + littleEndian(bytes, local + 26, 2) +
                      littleEndian(bytes, local + 28, 2),
            .compressedSize = littleEndian(bytes, at + 20, 4),
        });
        // A directory record is 46 fixed bytes followed by name, extra field and comment, each of
        // its own length. Leaving one of them out would make the next round read its fields from
        // the middle of a record.
        at += 46 + nameLength + littleEndian(bytes, at + 30, 2) + littleEndian(bytes, at + 32, 2);
    }
    return entries;
}

// Bytes that deflate leaves about their size (stored blocks inside the deflate stream), from a
// fixed seed: a byte changed among them still inflates, to other data.
std::string noise(std::size_t size) {
    // The same size gives the same bytes on every run, and a shorter result is a prefix of a
    // longer one, since the generator starts from the same state at each call.
    std::string bytes(size, '\0');
    std::uint32_t state = 12345;
    for (char& byte : bytes) {
        // Unsigned arithmetic wraps at 32 bits, which this kind of generator relies on. The top
        // byte is taken because the low bits repeat after very few steps (the lowest just
        // alternates), and such a pattern would compress.
        state = state * 1103515245u + 12345u;
        byte = static_cast<char>(state >> 24);
    }
    return bytes;
}

using testsupport::FileSizeLimit;

// A folder held open, for extraction targets in it.
struct OpenFolder {
    // O_DIRECTORY makes the open fail for anything that is not a folder, so a target can't end up
    // beneath a plain file by mistake.
    explicit OpenFolder(const std::string& folderPath)
        : path(folderPath), fd(open(folderPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {}
    // The descriptor is only lent: `fd` goes on owning it, so this object has to outlive the use
    // of the target. The full path goes along as well, and it is the one the expected error texts
    // quote.
    EntryAt at(const std::string& name) const { return {fd.get(), name, path + "/" + name}; }
    std::string path;
    UniqueFd fd;
};

// Only the last component of a source path becomes the entry's name, so "in/sub/b.png" is listed
// as "b.png". The sources hold 100001 bytes together, nearly all of them the same letter, so an
// archive below 100000 bytes shows that the data was compressed. The folder listing shows that no
// working file stays beside the archive.
TEST(PakkonZip, WritesEveryFileUnderItsNameAndReadsBack) {
    TempTree tree;
    const std::string a = tree.write("in/a.txt", std::string(100000, 'a'));
    const std::string b = tree.write("in/sub/b.png", "b");
    const std::string empty = tree.write("in/empty", "");
    const std::string zipPath = tree.path("out/backup.zip");
    std::filesystem::create_directories(tree.path("out"));
    const FileResult result = Pakkon().zipFileList({a, b, empty}, zipPath);
    ASSERT_TRUE(result.ok()) << result.error();
    EXPECT_EQ(Pakkon::listEntries(zipPath), (std::vector<std::string>{"a.txt", "b.png", "empty"}));
    EXPECT_LT(std::filesystem::file_size(zipPath), 100000u);
    EXPECT_EQ(namesIn(tree.path("out")), std::vector<std::string>{"backup.zip"});
}

// The archive is written on a thread of its own, but its progress is told on the caller's thread,
// forward only, ending at the whole.
TEST(PakkonZip, ProgressIsToldOnTheCallingThread) {
    TempTree tree;
    std::vector<std::string> sources;
    for (int i = 0; i < 20; ++i) {
        sources.push_back(tree.write("in/f" + std::to_string(i), std::string(50000, 'a' + i)));
    }
    std::vector<ZipEntry> entries;
    for (const std::string& source : sources) {
        entries.push_back({.sourcePath = source, .nameInArchive = std::string(fileNameOf(source))});
    }
    std::vector<double> told;
    bool onCaller = true;
    const std::thread::id caller = std::this_thread::get_id();
    // The callback fills `told` without a lock, which is right only because it runs on this thread
    // while zipEntries is still waiting. `onCaller` can't turn true again after one call from
    // elsewhere.
    const FileResult result = Pakkon().zipEntries(entries, tree.path("z.zip"), [&](double done) {
        onCaller = onCaller && std::this_thread::get_id() == caller;
        told.push_back(done);
    });
    ASSERT_TRUE(result.ok()) << result.error();
    EXPECT_TRUE(onCaller);
    ASSERT_FALSE(told.empty());
    // Equal neighbours pass as sorted, so a value may be told twice but never go back. The last
    // one must be exactly 1.0, not merely close to it.
    EXPECT_TRUE(std::is_sorted(told.begin(), told.end()));
    EXPECT_EQ(told.back(), 1.0);
}

TEST(PakkonZip, RepeatedSourcesOnceAndClashingNamesNumbered) {
    TempTree tree;
    const std::string first = tree.write("one/x.png", "1");
    const std::string second = tree.write("two/x.png", "2");
    const std::string third = tree.write("three/x.png", "3");
    const std::string zipPath = tree.path("z.zip");
    // `first` is given three times and stored once, at its first position. The two other sources
    // share its file name and are numbered from 2 in the order they come.
    ASSERT_TRUE(Pakkon().zipFileList({first, first, second, third, first}, zipPath));
    EXPECT_EQ(Pakkon::listEntries(zipPath),
              (std::vector<std::string>{"x.png", "x 2.png", "x 3.png"}));

    // The number goes before the extension of the last component only.
    const std::string nestedZip = tree.path("nested.zip");
    // Here `first` is kept twice, because it is asked for under two different names. The folder
    // "a.d" has a dot of its own: a number put before the last dot of the whole name would turn
    // the second "a.d/noext" into "a 2.d/noext".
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

// What lies at the path is replaced, not opened to add to: the old content is no archive at all,
// and the new one lists just the entry zipped now.
TEST(PakkonZip, ReplacesAFileAtTheArchivePath) {
    TempTree tree;
    const std::string zipPath = tree.write("z.zip", "not an archive");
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
    // The good source comes first in the failing lists, so the failure is met with a usable entry
    // already taken. The error has to name the source at fault, or the archive itself when there
    // is no source to blame.
    const Case cases[] = {
        {"unreadable source", {good, tree.path("in/missing")}, tree.path("in/missing")},
        {"folder as source", {good, tree.path("in/folder")}, tree.path("in/folder")},
        {"nothing to zip", {}, zipPath},
    };
    for (const Case& c : cases) {
        const FileResult result = Pakkon().zipFileList(c.sources, zipPath);
        EXPECT_FALSE(result.ok()) << c.label;
        EXPECT_NE(result.error().find(c.named), std::string::npos) << c.label << result.error();
        // Looked at within the loop, so that each case starts from an empty folder and a leftover
        // is reported under the case that caused it.
        EXPECT_TRUE(namesIn(tree.path("out")).empty()) << c.label;
    }
    // The parent folders of the archive are not created on the way; the caller has to make them.
    EXPECT_FALSE(Pakkon().zipFileList({good}, tree.path("no/such/folder/z.zip")).ok());
}

// A source that changes between the look at it and its writing makes an archive that does not
// hold what was looked at: it is not kept.
TEST(PakkonZip, ASourceThatGrowsWhileZippedFailsTheArchive) {
    TempTree tree;
    const std::string first = tree.write("in/first", "1");
    const std::string grows = tree.write("in/grows", "12345");
    tree.mkdir("out");
    const std::string zipPath = tree.path("out/z.zip");
    bool grown = false;
    // The first progress call rewrites the second source from 5 to 10 bytes, in the middle of the
    // zipping. The flag makes this happen once, and the check after it keeps the test from passing
    // on an error that came before any progress was told.
    const FileResult result =
        Pakkon().zipEntries({{first, "first"}, {grows, "grows"}}, zipPath, [&](double) {
            if (!grown) {
                grown = true;
                tree.write("in/grows", "1234567890");
            }
        });
    ASSERT_TRUE(grown);
    EXPECT_EQ(result.error(), "Cannot write the archive \"" + zipPath + "\": \"" + grows +
                                  "\" changed while it was zipped");
    EXPECT_TRUE(namesIn(tree.path("out")).empty());
}

// listEntries returns names alone, so an archive that can't be read looks the same as an empty
// one. Callers who need the reason get it from verifyArchive or ZipReader::open.
TEST(PakkonList, NothingForMissingOrBrokenArchives) {
    TempTree tree;
    EXPECT_TRUE(Pakkon::listEntries(tree.path("missing.zip")).empty());
    EXPECT_TRUE(Pakkon::listEntries(tree.write("broken.zip", "PK\x03\x04garbage")).empty());
}

// Names are bytes: a name that is not UTF-8 is stored and read back as it is, a UTF-8 one is
// flagged so that other programs show it as text.
TEST(PakkonNames, EveryNameIsStoredAndReadBackAsItsBytes) {
    struct Case {
        std::string name;
        bool flaggedUtf8;
    };
    // A lone E9 byte and an FF byte are not valid UTF-8, while C3 A9 is a valid two-byte letter.
    // The plain ASCII name goes unflagged, since it reads the same with or without the flag.
    const std::vector<Case> cases = {
        {"caf\xe9.png", false},
        {"caf\xc3\xa9.png", true},
        {"d\xff/x.png", false},
        {"plain.txt", false},
    };
    TempTree tree;
    std::vector<ZipEntry> entries;
    std::vector<std::string> names;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        // Sources are named by their index, and so are the extracted files below, so the odd bytes
        // occur only as names inside the archive and the file system never has to accept them.
        entries.push_back(
            {tree.write("in/" + std::to_string(i), "data " + cases[i].name), cases[i].name});
        names.push_back(cases[i].name);
    }
    const std::string zipPath = tree.path("z.zip");
    const FileResult written = Pakkon().zipEntries(entries, zipPath);
    ASSERT_TRUE(written.ok()) << written.error();
    EXPECT_EQ(Pakkon::listEntries(zipPath), names);
    const std::vector<RawEntry> raw = rawEntries(tree.read("z.zip"));
    // Has to stop the test on a mismatch, because the loop below indexes `raw` by the position in
    // `cases`.
    ASSERT_EQ(raw.size(), cases.size());

    OpenedZip opened = ZipReader::open(zipPath);
    ASSERT_TRUE(opened.reader) << opened.result.error();
    const OpenFolder out(tree.mkdir("out"));
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(raw[i].name, cases[i].name);
        EXPECT_EQ((raw[i].flags & 0x800) != 0, cases[i].flaggedUtf8);
        EXPECT_TRUE(Pakkon::holdsEntry(zipPath, cases[i].name));
        Extraction extracted =
            opened.reader->extract({.entry = cases[i].name, .target = out.at(std::to_string(i))});
        ASSERT_TRUE(extracted.file) << extracted.result.error();
        ASSERT_TRUE(extracted.file->place(IfTargetExists::fail));
        EXPECT_EQ(tree.read("out/" + std::to_string(i)), "data " + cases[i].name);
    }
    // Also valid UTF-8, and one byte away from the stored "caf\xc3\xa9.png": a near match doesn't
    // count as the entry.
    EXPECT_FALSE(Pakkon::holdsEntry(zipPath, "caf\xc3\x8e.png"));
}

// An archive of three entries: "a.txt" deflates to little, "b.bin" about to its size.
struct Written {
    // Writes the archive and keeps a copy of its bytes with the offsets found in them. Tests
    // change a copy of `bytes` and write it back to the same path, so the offsets hold as long as
    // the length stays the same. The order of the entries matters too, as tests pick them by
    // index: 0 is "a.txt", 1 "b.bin", 2 "dir/c.txt".
    explicit Written(TempTree& tree) : zipPath(tree.path("z.zip")) {
        const FileResult result =
            Pakkon().zipEntries({{tree.write("in/a.txt", std::string(100000, 'a')), "a.txt"},
                                 {tree.write("in/b.bin", noise(100000)), "b.bin"},
                                 {tree.write("in/c.txt", "c"), "dir/c.txt"}},
                                zipPath);
        EXPECT_TRUE(result.ok()) << result.error();
        bytes = tree.read("z.zip");
        entries = rawEntries(bytes);
    }
    std::string zipPath;
    std::string bytes;
    std::vector<RawEntry> entries;
};

// Uncompressed sizes, to be kept in step with what Written puts in the archive.
const std::vector<ExpectedEntry> kWrittenEntries = {
    {"a.txt", 100000}, {"b.bin", 100000}, {"dir/c.txt", 1}};

TEST(PakkonVerify, AWrittenArchiveIsWhole) {
    TempTree tree;
    const Written written(tree);
    const FileResult whole = Pakkon::verifyArchive(written.zipPath, kWrittenEntries);
    EXPECT_TRUE(whole.ok()) << whole.error();
    // The expected entries may be a part of what the archive holds; further entries are no error.
    // Without a list, only the archive itself is checked.
    EXPECT_TRUE(Pakkon::verifyArchive(written.zipPath, {{"b.bin", 100000}}).ok());
    EXPECT_TRUE(Pakkon::verifyArchive(written.zipPath).ok());
}

TEST(PakkonVerify, AnArchiveWithoutAnExpectedEntryOrSizeFails) {
    TempTree tree;
    const Written written(tree);
    const std::string zip = "\"" + written.zipPath + "\"";
    struct Case {
        std::vector<ExpectedEntry> expected;
        std::string error;
    };
    // In the first two cases the first expected entry is right and the second is not, so a check
    // that stopped after one entry would wrongly pass.
    const std::vector<Case> cases = {
        {{{"a.txt", 100000}, {"gone.png", 3}},
         "The archive " + zip + " holds no entry \"gone.png\""},
        {{{"b.bin", 100000}, {"dir/c.txt", 2}},
         "The entry \"dir/c.txt\" of the archive " + zip + " holds 1 bytes, not 2"},
        // Names are compared as bytes: no folding of case or of the UTF-8 form.
        {{{"A.txt", 100000}}, "The archive " + zip + " holds no entry \"A.txt\""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Pakkon::verifyArchive(written.zipPath, c.expected).error(), c.error);
    }
}

// A damaged entry fails the check of the archive and its own extraction, naming it, while the
// other entries still come out whole.
TEST(PakkonVerify, ADamagedEntryFailsVerificationAndExtraction) {
    struct Case {
        const char* label;
        std::size_t entry;  // of Written
        std::function<void(std::string& bytes, const RawEntry& entry)> damage;
        std::string why;
    };
    // Each kind of damage is caught at a different point. The noise of "b.bin" lies in stored
    // blocks, so a flipped bit in its middle still inflates and only the CRC tells. Changing the
    // CRC in both headers keeps them in agreement, so the archive isn't called inconsistent
    // instead. An FF byte at the start of a deflate stream has its low three bits set, which
    // announces a block of the reserved type 3, and inflating stops there.
    const std::vector<Case> cases = {
        {"a byte of its data flipped", 1,
         [](std::string& bytes, const RawEntry& entry) {
             bytes[entry.dataAt + entry.compressedSize / 2] ^= 0x20;
         },
         "CRC error"},
        {"its CRC-32 changed in both headers", 0,
         [](std::string& bytes, const RawEntry& entry) {
             bytes[entry.centralCrcAt] ^= 1;
             bytes[entry.localCrcAt] ^= 1;
         },
         "CRC error"},
        {"its deflated data overwritten", 0,
         [](std::string& bytes, const RawEntry& entry) {
             for (std::size_t i = 0; i < entry.compressedSize; ++i) {
                 bytes[entry.dataAt + i] = '\xff';
             }
         },
         "Zlib error: data error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        TempTree tree;
        const Written written(tree);
        std::string bytes = written.bytes;
        const RawEntry& damaged = written.entries.at(c.entry);
        c.damage(bytes, damaged);
        tree.write("z.zip", bytes);
        const std::string error = "The entry \"" + damaged.name + "\" of the archive \"" +
                                  written.zipPath + "\" cannot be read: " + c.why;

        EXPECT_EQ(Pakkon::verifyArchive(written.zipPath, kWrittenEntries).error(), error);
        EXPECT_EQ(Pakkon::verifyArchive(written.zipPath).error(), error);
        // Opening succeeds in spite of the damage, because the data of an entry is first read when
        // it is checked or extracted.
        OpenedZip opened = ZipReader::open(written.zipPath);
        ASSERT_TRUE(opened.reader) << opened.result.error();
        EXPECT_EQ(opened.reader->check(damaged.name).error(), error);
        const OpenFolder out(tree.mkdir("out"));
        for (const RawEntry& entry : written.entries) {
            // The same target name serves for each entry: none is placed, and the extraction goes
            // at the end of each round together with its unplaced file. That is why the folder is
            // expected to be empty after the loop, although two of the three extractions
            // succeeded.
            Extraction extracted = opened.reader->extract(
                {.entry = entry.name, .target = out.at("x"), .expectedSize = std::nullopt});
            if (entry.name == damaged.name) {
                EXPECT_FALSE(extracted.file);
                EXPECT_EQ(extracted.result.error(), error);
            } else {
                ASSERT_TRUE(extracted.file) << extracted.result.error();
            }
        }
        EXPECT_TRUE(namesIn(out.path).empty());
        EXPECT_EQ(Pakkon::extractEntry(written.zipPath, damaged.name, out.path + "/x").error(),
                  error);
        EXPECT_TRUE(namesIn(out.path).empty());
    }
}

// An entry whose own header disagrees with the directory: other programs that read the headers
// would take other data for it, so the archive is not whole; its data, checked against the
// directory, still comes out.
TEST(PakkonVerify, AHeaderThatDisagreesWithTheDirectoryFailsVerification) {
    TempTree tree;
    const Written written(tree);
    std::string bytes = written.bytes;
    // Only the entry's own header is changed here, unlike the case above that changes both, so the
    // two places now disagree.
    bytes[written.entries.at(2).localCrcAt] ^= 1;
    tree.write("z.zip", bytes);
    const std::string error =
        "Cannot open the archive \"" + written.zipPath + "\": Zip archive inconsistent";
    EXPECT_EQ(Pakkon::verifyArchive(written.zipPath).error(), error);
    // Comparing the headers has to be asked for when opening. The plain open below accepts the
    // same bytes, and its check passes because the CRC in the directory is still the right one.
    EXPECT_EQ(ZipReader::open(written.zipPath, HeaderCheck::everyEntry).result.error(), error);
    OpenedZip opened = ZipReader::open(written.zipPath);
    ASSERT_TRUE(opened.reader) << opened.result.error();
    const FileResult checked = opened.reader->check("dir/c.txt", 1);
    EXPECT_TRUE(checked.ok()) << checked.error();
}

// An archive cut short, or that is none, cannot be opened, and says so.
TEST(ZipReaderOpen, FailsForWhatIsNoWholeArchive) {
    TempTree tree;
    const Written written(tree);
    struct Case {
        const char* label;
        std::function<std::string()> make;  // the path to open
        std::string why;
    };
    // The end record closes the file, so losing even the last byte leaves none that is whole. With
    // the first 100 bytes gone the record is intact, but the offsets it leads to are now 100 too
    // high, hence the other error. Each file is made by a function so that this happens within its
    // own round, under its trace.
    const std::vector<Case> cases = {
        {"no file", [&] { return tree.path("missing.zip"); }, "No such file or directory"},
        {"a folder", [&] { return tree.mkdir("folder.zip"); }, "it is not a regular file"},
        {"cut to nothing", [&] { return tree.write("empty.zip", ""); }, "Not a zip archive"},
        {"cut in half",
         [&] { return tree.write("half.zip", written.bytes.substr(0, written.bytes.size() / 2)); },
         "Not a zip archive"},
        {"its last byte cut",
         [&] { return tree.write("last.zip", written.bytes.substr(0, written.bytes.size() - 1)); },
         "Not a zip archive"},
        {"its first bytes cut", [&] { return tree.write("first.zip", written.bytes.substr(100)); },
         "Zip archive inconsistent"},
        {"no archive", [&] { return tree.write("text.zip", "PK\x03\x04garbage"); },
         "Not a zip archive"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string path = c.make();
        const std::string error = "Cannot open the archive \"" + path + "\": " + c.why;
        const OpenedZip opened = ZipReader::open(path);
        EXPECT_FALSE(opened.reader);
        EXPECT_EQ(opened.result.error(), error);
        EXPECT_EQ(Pakkon::verifyArchive(path).error(), error);
        EXPECT_EQ(Pakkon::extractEntry(path, "a.txt", tree.path("out.txt")).error(), error);
        EXPECT_FALSE(tree.exists("out.txt"));
    }
}

TEST(ZipReader, LooksEntriesUpByNameAndOrdersThemAsTheyLie) {
    TempTree tree;
    const std::string a = tree.write("in/a", "aaa");
    const std::string b = tree.write("in/b", "bb");
    const std::string c = tree.write("in/c", "");
    // Modification times as a batch records them, in nanoseconds.
    const std::int64_t aTime = 1'700'000'001'500'000'000;
    // UTIME_OMIT leaves the access time alone. The time is split into 1700000001 seconds and
    // 500000000 nanoseconds.
    const timespec times[2] = {{0, UTIME_OMIT}, {aTime / 1'000'000'000, aTime % 1'000'000'000}};
    ASSERT_EQ(utimensat(AT_FDCWD, a.c_str(), times, 0), 0);
    const std::string zipPath = tree.path("z.zip");
    ASSERT_TRUE(Pakkon().zipEntries({{a, "x/a"}, {b, "b"}, {c, "c"}}, zipPath));

    OpenedZip opened = ZipReader::open(zipPath);
    ASSERT_TRUE(opened.reader) << opened.result.error();
    const ZipReader& reader = *opened.reader;
    EXPECT_EQ(reader.path(), zipPath);
    ASSERT_EQ(reader.entries().size(), 3u);
    const ZipEntryInfo* found = reader.find("x/a");
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->index, 0u);
    EXPECT_EQ(found->name, "x/a");
    EXPECT_EQ(found->size, 3);
    // Zip times go in steps of two seconds, so 1700000001.5 is stored as the even second before
    // it.
    EXPECT_EQ(found->modifiedSeconds, 1'700'000'000);
    EXPECT_TRUE(zipTimeMatches(found->modifiedSeconds, aTime));
    EXPECT_EQ(reader.find("c")->size, 0);
    // Lookup wants the full stored name: neither the last component nor the folder part of "x/a"
    // finds it.
    EXPECT_EQ(reader.find("a"), nullptr);
    EXPECT_EQ(reader.find("x/"), nullptr);

    // The result holds positions in the list that was passed, not entry indexes. The archive has
    // "x/a", "b", "c" in that order, and these stand at 2, 3 and 0 in the list; the unknown names
    // at 1 and 4 follow in the order given.
    EXPECT_EQ(reader.archiveOrder({"c", "nope", "x/a", "b", "zz"}),
              (std::vector<std::size_t>{2, 3, 0, 1, 4}));
    EXPECT_TRUE(reader.archiveOrder({}).empty());
}

TEST(ZipTimeMatches, TheEvenSecondAtOrBeforeTheTime) {
    struct Case {
        std::int64_t zipSeconds;
        std::int64_t modifiedNs;
        bool matches;
    };
    // A zip time covers two seconds, its start included and its end not: 1700000000 matches up to
    // 1700000001.999999999. One nanosecond before the epoch belongs to second -1 and so to the
    // even second -2; a division that rounds toward zero would give 0, which the last case rules
    // out.
    const Case cases[] = {
        {1'700'000'000, 1'700'000'000'000'000'000, true},
        {1'700'000'000, 1'700'000'001'999'999'999, true},
        {1'700'000'000, 1'700'000'002'000'000'000, false},
        {1'700'000'000, 1'699'999'999'999'999'999, false},
        // Before the epoch the second is still the one at or before the time.
        {-2, -1, true},
        {0, -1, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(zipTimeMatches(c.zipSeconds, c.modifiedNs), c.matches)
            << c.zipSeconds << " " << c.modifiedNs;
    }
}

// The data goes to a file beside the target, which takes the target's name only when placed.
TEST(ZipReaderExtract, TheTargetChangesOnlyWhenTheFileIsPlaced) {
    TempTree tree;
    const std::string zipPath = tree.path("z.zip");
    ASSERT_TRUE(Pakkon().zipEntries({{tree.write("in/x.png", "original"), "a/x.png"}}, zipPath));
    tree.write("t/x.png", "replacement");
    const OpenFolder folder(tree.path("t"));
    OpenedZip opened = ZipReader::open(zipPath);
    ASSERT_TRUE(opened.reader) << opened.result.error();
    const std::string error = "Cannot take \"a/x.png\" out of \"" + zipPath + "\" into \"" +
                              folder.path + "/x.png\": File exists";

    {
        // The block ends the extraction's life without a place(), which has to remove the file
        // beside the target. The target still reads "replacement" while the extracted data already
        // exists.
        Extraction left =
            opened.reader->extract({.entry = "a/x.png", .target = folder.at("x.png")});
        ASSERT_TRUE(left.file) << left.result.error();
        EXPECT_EQ(left.file->entry().size, 8);
        EXPECT_EQ(tree.read("t/x.png"), "replacement");
    }
    EXPECT_EQ(namesIn(folder.path), std::vector<std::string>{"x.png"});

    Extraction refused = opened.reader->extract({.entry = "a/x.png", .target = folder.at("x.png")});
    ASSERT_TRUE(refused.file);
    // With `fail` an existing target is kept and reported. The extracted file is still there after
    // the refusal, and goes when it is reset below.
    EXPECT_EQ(refused.file->place(IfTargetExists::fail).error(), error);
    refused.file.reset();
    EXPECT_EQ(tree.read("t/x.png"), "replacement");
    EXPECT_EQ(namesIn(folder.path), std::vector<std::string>{"x.png"});

    Extraction placed = opened.reader->extract(
        {.entry = "a/x.png", .target = folder.at("x.png"), .expectedSize = 8, .mode = 0644});
    ASSERT_TRUE(placed.file) << placed.result.error();
    const FileResult result = placed.file->place(IfTargetExists::replace);
    ASSERT_TRUE(result.ok()) << result.error();
    EXPECT_EQ(tree.read("t/x.png"), "original");
    EXPECT_EQ(namesIn(folder.path), std::vector<std::string>{"x.png"});
    // extractEntry extracts and places in one call and never replaces: the file placed just before
    // makes it fail with the same text.
    EXPECT_EQ(Pakkon::extractEntry(zipPath, "a/x.png", folder.path + "/x.png").error(), error);
}

TEST(ZipReaderExtract, TheFileGetsExactlyTheModeAsked) {
    TempTree tree;
    const std::string zipPath = tree.path("z.zip");
    ASSERT_TRUE(Pakkon().zipEntries({{tree.write("in/x", "x"), "x"}}, zipPath));
    OpenedZip opened = ZipReader::open(zipPath);
    ASSERT_TRUE(opened.reader) << opened.result.error();
    const OpenFolder folder(tree.mkdir("t"));
    // Under this mask a file created with mode 0644 would come out as 0600, so the test passes
    // only if the mode is set regardless of it. The mask belongs to the whole process, hence the
    // restoring at the end.
    const mode_t umaskBefore = umask(077);
    for (const mode_t mode : {mode_t{0644}, mode_t{0600}, mode_t{0755}}) {
        const std::string name = std::to_string(mode);
        Extraction out =
            opened.reader->extract({.entry = "x", .target = folder.at(name), .mode = mode});
        ASSERT_TRUE(out.file) << out.result.error();
        ASSERT_TRUE(out.file->place(IfTargetExists::fail));
        struct stat info {};
        ASSERT_EQ(stat((folder.path + "/" + name).c_str(), &info), 0);
        // The mask 07777 drops the file type but keeps the set-id and sticky bits, so an extra one
        // of those would fail the test as well.
        EXPECT_EQ(info.st_mode & 07777, mode);
    }
    umask(umaskBefore);
}

TEST(ZipReaderExtract, FailsLeavingTheFolderAsItWas) {
    TempTree tree;
    const Written written(tree);
    const std::string zip = "\"" + written.zipPath + "\"";
    tree.write("t/keep", "keep");
    const OpenFolder folder(tree.path("t"));
    OpenedZip opened = ZipReader::open(written.zipPath);
    ASSERT_TRUE(opened.reader) << opened.result.error();
    struct Case {
        std::string entry;
        std::optional<std::int64_t> expectedSize;
        std::string error;
    };
    // "dir" occurs only as the folder part of "dir/c.txt" and is no entry of its own. check() has
    // to give the same text as extract() for each case.
    const std::vector<Case> cases = {
        {"gone.png", std::nullopt, "The archive " + zip + " holds no entry \"gone.png\""},
        {"dir", std::nullopt, "The archive " + zip + " holds no entry \"dir\""},
        {"a.txt", 99999,
         "The entry \"a.txt\" of the archive " + zip + " holds 100000 bytes, not 99999"},
    };
    for (const Case& c : cases) {
        Extraction out = opened.reader->extract(
            {.entry = c.entry, .target = folder.at("x"), .expectedSize = c.expectedSize});
        EXPECT_FALSE(out.file);
        EXPECT_EQ(out.result.error(), c.error);
        EXPECT_EQ(opened.reader->check(c.entry, c.expectedSize).error(), c.error);
        EXPECT_EQ(namesIn(folder.path), std::vector<std::string>{"keep"});
    }

    // A write that fails part way (the disk full) leaves nothing either.
    Extraction cut = [&] {
        // The limit of 65536 bytes lies below the 100000 of "b.bin", so the write breaks off part
        // way. The lambda confines the limit to this one extraction; the later one needs to write
        // the same entry in full.
        const FileSizeLimit limit(64 * 1024);
        return opened.reader->extract({.entry = "b.bin", .target = folder.at("x")});
    }();
    EXPECT_FALSE(cut.file);
    EXPECT_EQ(cut.result.error(), "Cannot take \"b.bin\" out of " + zip + " into \"" + folder.path +
                                      "/x\": File too large");
    EXPECT_EQ(namesIn(folder.path), std::vector<std::string>{"keep"});
    // The reader goes on after a failure.
    Extraction after = opened.reader->extract({.entry = "b.bin", .target = folder.at("x")});
    ASSERT_TRUE(after.file) << after.result.error();
}

TEST(ZipReaderExtract, ALargeEntryStreamsWhole) {
    TempTree tree;
    // Text and noise in turn, so that deflate meets both kinds of block.
    std::string content;
    for (int part = 0; part < 12; ++part) {
        // The odd extra bytes keep the changes between text and noise off round buffer sizes. The
        // parts add up to 12 MiB plus 30 bytes from the text and 42 from the noise, 12582984 in
        // all.
        content += part % 2 == 0 ? std::string(1024 * 1024 + static_cast<std::size_t>(part), 't')
                                 : noise(1024 * 1024 + 7);
    }
    const std::string zipPath = tree.path("z.zip");
    const std::string source = tree.write("in/big.bin", content);
    ASSERT_TRUE(Pakkon().zipEntries({{source, "big.bin"}}, zipPath));
    OpenedZip opened = ZipReader::open(zipPath);
    ASSERT_TRUE(opened.reader) << opened.result.error();
    const auto size = static_cast<std::int64_t>(content.size());
    EXPECT_TRUE(opened.reader->check("big.bin", size).ok());
    const OpenFolder folder(tree.mkdir("t"));
    Extraction out = opened.reader->extract(
        {.entry = "big.bin", .target = folder.at("big.bin"), .expectedSize = size});
    ASSERT_TRUE(out.file) << out.result.error();
    ASSERT_TRUE(out.file->place(IfTargetExists::fail));
    // Compared inside EXPECT_TRUE so that a mismatch doesn't print two strings of 12 MB each.
    EXPECT_TRUE(tree.read("t/big.bin") == content);
}

// The target is reached by its folder's descriptor: the whole path may be of any length.
TEST(ZipReaderExtract, IntoAFolderBeyondAnyPathLength) {
    TempTree tree;
    const std::string zipPath = tree.path("z.zip");
    ASSERT_TRUE(Pakkon().zipEntries({{tree.write("in/x.png", "deep original"), "x.png"}}, zipPath));
    const std::string folderName(100, 'd');
    // 50 folders of 100 letters with their slashes take 5050 bytes, beyond the 4096 that Linux
    // accepts in one path. The tree therefore can't be made, or the result read back, by its whole
    // path, and helpers do both.
    testsupport::makeNestedFolders(tree.mkdir("root"), {.name = folderName, .depth = 50});
    std::string relative;
    for (int i = 0; i < 50; ++i) {
        relative += folderName + "/";
    }
    relative += "x.png";
    const std::optional<FolderBeneath> root = FolderBeneath::open(tree.path("root"));
    ASSERT_TRUE(root);
    const OpenedEntry target = root->entryAt(relative);
    ASSERT_TRUE(target.ok()) << target.error;
    OpenedZip opened = ZipReader::open(zipPath);
    ASSERT_TRUE(opened.reader) << opened.result.error();
    Extraction out = opened.reader->extract({.entry = "x.png", .target = target.at()});
    ASSERT_TRUE(out.file) << out.result.error();
    ASSERT_TRUE(out.file->place(IfTargetExists::fail));
    EXPECT_EQ(testsupport::readNested(tree.path("root"), relative), "deep original");
}

}  // namespace
}  // namespace corvella
