#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <sys/types.h>

#include "corvella/file_copy.h"
#include "corvella/file_result.h"
#include "corvella/folder_beneath.h"
#include "corvella/internal/temp_file_in.h"

// libzip's archive (zip_t), kept out of this header.
struct zip;

namespace corvella {

// One entry of an archive: the file to read and the name it gets inside the archive. A name is
// bytes, as file names are: one that is not UTF-8 is stored as it is.
struct ZipEntry {
    std::string sourcePath;
    std::string nameInArchive;
};

// An entry an archive must hold: its name inside the archive (bytes) and the size of its data.
struct ExpectedEntry {
    std::string name;
    std::int64_t size = 0;
};

// Zip archives (deflate, ZIP64 when needed) on libzip. Names inside an archive are bytes
// throughout: a UTF-8 name is stored flagged as UTF-8, any other as its raw bytes, and every name
// read or looked up is the bytes stored.
class Pakkon {
  public:
    // Writes one archive at `zipPath` holding each source file under its file name, replacing
    // any file there. A source listed again is stored once; another file whose name is already
    // taken is stored as "name 2.ext", "name 3.ext", ... On success the archive is complete and
    // verified (verifyArchive, every entry with the size its source had, and no source changed
    // while it was written); on failure (no files, a source that cannot be read or that changed, an
    // archive that does not read back whole) nothing new is left at `zipPath`.
    FileResult zipFileList(const std::vector<std::string>& srcPaths, const std::string& zipPath);
    // Told how much of an archive is written, from 0 to 1, as the writing goes on.
    using Progress = std::function<void(double fraction)>;
    // Writes one archive holding each entry under its own name (which may contain folders),
    // telling `progress` (when given) how far the writing is; as zipFileList otherwise.
    FileResult zipEntries(const std::vector<ZipEntry>& entries, const std::string& zipPath,
                          const Progress& progress = {});
    // Reads the archive at `zipPath` back: its directory against each entry's own header
    // (HeaderCheck::everyEntry), and the data of every entry to its end, which must inflate cleanly
    // to the size and CRC-32 the directory gives; and each of `expected` must be there with its
    // size. The failure names the first bad entry, in the archive's order (a missing one first):
    //   verifyArchive("/s/z.zip", {{"a/x.png", 12}}).error() ==
    //       "The entry \"a/x.png\" of the archive \"/s/z.zip\" holds 10 bytes, not 12"
    [[nodiscard]] static FileResult verifyArchive(const std::string& zipPath,
                                                  const std::vector<ExpectedEntry>& expected = {});
    // The names inside an archive, in order; empty when it cannot be opened.
    static std::vector<std::string> listEntries(const std::string& zipPath);
    // True when the file at `zipPath` is an archive holding an entry named `name`; false for
    // anything else (no archive, no file, an archive without it).
    static bool holdsEntry(const std::string& zipPath, const std::string& name);
    // Writes the data of the entry `name` of the archive at `zipPath` into a new file at
    // `toPath` (never replacing one), checked as ZipReader::extract checks it; on failure nothing
    // is left at `toPath`. To take many entries out of one archive, open a ZipReader once.
    //   extractEntry("/s/Backup Files_20261216-140102.zip", "a/x.png", "/tmp/x.png")
    static FileResult extractEntry(const std::string& zipPath, const std::string& name,
                                   const std::string& toPath);
};

// What an archive's directory tells of one entry.
struct ZipEntryInfo {
    // Its place in the directory: the order entries were written in, and lie in the archive.
    std::uint64_t index = 0;
    // Its name, the bytes stored.
    std::string name;
    // The size of its data, uncompressed.
    std::int64_t size = 0;
    // Its modification time, seconds since the epoch, in the zip's own form: local time in steps
    // of two seconds (see zipTimeMatches).
    std::int64_t modifiedSeconds = 0;
};

// Whether the zip time `zipSeconds` (ZipEntryInfo::modifiedSeconds) stands for the modification
// time `modifiedNs` (nanoseconds since the epoch, FileFacts::modifiedNs): a zip keeps the even
// second at or before it.
//   zipTimeMatches(1700000000, 1'700'000'001'900'000'000) == true
//   zipTimeMatches(1700000000, 1'700'000'002'000'000'000) == false
[[nodiscard]] bool zipTimeMatches(std::int64_t zipSeconds, std::int64_t modifiedNs);

// What ZipReader::extract is asked to do.
struct ExtractJob {
    // The entry to take out, by the bytes of its name.
    std::string entry;
    // Where its data is going: the folder (a descriptor the caller keeps open while the extracted
    // file lives), the name it is to have there (one component) and its path for messages. The
    // data is written beside it, in that folder; nothing is done at that name until
    // ExtractedFile::place.
    EntryAt target{};
    // When set, the entry must hold exactly this many bytes (the size a record kept).
    std::optional<std::int64_t> expectedSize{};
    // The permission bits of the file made, exactly (not less the umask).
    mode_t mode = 0600;
};

// The data of one entry, written whole and checked, in a file beside its target that has no name
// of its own yet (a hidden temporary one where the file system cannot do without, which
// isCopyLeftover knows). Unless placed, it is gone when this object goes away.
class ExtractedFile {
  public:
    // The file, open for writing, until it is placed: to look at (fu_fileFactsOf gives the facts
    // the placed file will have) or to change (fchown, futimens) before it takes the target's name.
    int fd() const { return file_.fd(); }
    // The entry it holds.
    const ZipEntryInfo& entry() const { return entry_; }
    // The hidden name it has beside the target from when it is placed until it takes the
    // target's name (chosen now, once), for a caller that records it first.
    [[nodiscard]] const std::string& temporaryName() { return file_.name(); }

    // Closes the file (a late write error fails) and gives it the target's name, over what is
    // there only with IfTargetExists::replace (a folder is never replaced). Called once.
    //   extracted.place(IfTargetExists::replace)  // the original back over the replacement
    [[nodiscard]] FileResult place(IfTargetExists ifTargetExists);

  private:
    friend class ZipReader;
    ExtractedFile(internal::TempFileIn file, ZipEntryInfo entry, std::string targetName,
                  std::string message)
        : file_(std::move(file)),
          entry_(std::move(entry)),
          targetName_(std::move(targetName)),
          message_(std::move(message)) {}

    internal::TempFileIn file_;
    ZipEntryInfo entry_;
    std::string targetName_;
    // "Cannot take ... out of ... into ...", the start of a failure's message.
    std::string message_;
};

// Why ZipReader::extract gave no file.
enum class ExtractionFault {
    none,
    // The archive does not hold the entry whole: it is missing, of another size than expected, or
    // its data is damaged. Trying again gives the same answer.
    entry,
    // The file beside the target could not be made or written (a full disk, say).
    writing,
};

// What ZipReader::extract gives: the extracted file, or none, why (the text) and whose fault.
struct [[nodiscard]] Extraction {
    std::optional<ExtractedFile> file;
    FileResult result;
    ExtractionFault fault = ExtractionFault::none;
};

struct OpenedZip;

// What ZipReader::open checks of an archive before it answers, besides its directory.
enum class HeaderCheck {
    // Nothing more: an entry's own header is read when its data is, and its data is checked
    // against the directory then.
    none,
    // Every entry's own header against the directory, as other unzipping programs read them:
    // one more read per entry.
    everyEntry,
};

// An archive opened once, read-only, its directory read once: entries are looked up by the bytes
// of their names in constant time and taken out one after the other, each read to its end so that
// libzip checks its data against its size and CRC-32 as it streams. Taking many entries out of
// one archive costs one opening instead of one each. One thread at a time: to read an archive on
// several threads, open it once on each.
//   OpenedZip opened = ZipReader::open("/s/Backup Files_20261216-140102.zip");
//   Extraction out = opened.reader->extract({.entry = "a/x.png", .target = folder.at(),
//                                             .expectedSize = 12});
//   if (out.file) out.file->place(IfTargetExists::replace);
class ZipReader {
  public:
    // Opens the archive at `zipPath` and reads its directory, checking what `check` asks. Fails,
    // saying why, when the file cannot be opened or is not a whole archive (one cut short among
    // them):
    //   open("/s/cut.zip").result.error() == "Cannot open the archive \"/s/cut.zip\": Not a zip
    //   archive"
    [[nodiscard]] static OpenedZip open(const std::string& zipPath,
                                        HeaderCheck check = HeaderCheck::none);

    const std::string& path() const { return path_; }
    // Every entry, in the archive's order.
    const std::vector<ZipEntryInfo>& entries() const { return entries_; }
    // The entry stored under exactly the bytes `name`; none when the archive holds no such entry.
    [[nodiscard]] const ZipEntryInfo* find(std::string_view name) const;
    // The positions in `names` ordered as their entries lie in the archive, names it does not hold
    // last in their given order. Taking entries out in this order reads the archive once from
    // start to end. With entries "a", "b", "c":
    //   archiveOrder({"c", "x", "a"}) == {2, 0, 1}
    [[nodiscard]] std::vector<std::size_t> archiveOrder(
        const std::vector<std::string>& names) const;

    // Reads the data of the entry `name` to its end, keeping nothing: fails, naming the entry,
    // unless the archive holds it, with `expectedSize` bytes when given, and its data is whole.
    [[nodiscard]] FileResult check(std::string_view name,
                                   std::optional<std::int64_t> expectedSize = {});
    // Writes the data of `job.entry` into a new file beside `job.target`, checked as check checks
    // it while it streams; the caller then places it. Fails, leaving nothing in the folder, when
    // the entry is missing, of another size than expected, damaged, or cannot be written.
    [[nodiscard]] Extraction extract(const ExtractJob& job);

  private:
    struct Discard {
        void operator()(zip* archive) const;
    };
    // Hashing names for lookups by std::string_view without a copy.
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view name) const {
            return std::hash<std::string_view>{}(name);
        }
    };

    ZipReader(std::unique_ptr<zip, Discard> archive, std::string path,
              std::vector<ZipEntryInfo> entries);
    // An entry looked up by locate: none when it is not as asked, and why.
    struct Located {
        const ZipEntryInfo* entry = nullptr;
        FileResult result;
    };
    // The entry `name`, checked to be there with `expectedSize` bytes (when given).
    Located locate(std::string_view name, std::optional<std::int64_t> expectedSize) const;
    // Reads the data of `entry` to its end, passing each piece to `write` (which returns 0 or the
    // errno of a failed write); fails naming the entry when the data is damaged, with `what` and
    // the errno when a write fails.
    FileResult stream(const ZipEntryInfo& entry,
                      const std::function<int(const char*, std::size_t)>& write,
                      const std::string& what);

    std::unique_ptr<zip, Discard> archive_;
    std::string path_;
    std::vector<ZipEntryInfo> entries_;
    std::unordered_map<std::string, std::size_t, NameHash, std::equal_to<>> byName_;
    std::vector<char> buffer_;
};

// What ZipReader::open gives: the reader, or none and why.
struct [[nodiscard]] OpenedZip {
    std::optional<ZipReader> reader;
    FileResult result;
};

}  // namespace corvella
