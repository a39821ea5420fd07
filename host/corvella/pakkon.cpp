#include "corvella/pakkon.h"

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <limits>
#include <memory>
#include <mutex>
#include <numeric>
#include <optional>
#include <set>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include "corvella/file_facts.h"
#include "corvella/fu_files.h"
#include "corvella/paths.h"
#include "corvella/posix_support.h"
#include "corvella/unique_fd.h"
#include "corvella/utf8.h"

namespace corvella {
namespace {

// zip_discard frees the handle without writing anything, so a return halfway through building
// leaves the file already at the target path as it was.
struct ZipDiscarder {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
using ZipHandle = std::unique_ptr<zip_t, ZipDiscarder>;

// When zip_open fails there is no archive to ask for a message, just its code. The text belongs to
// `error`, so it is copied into a string before zip_error_fini frees it.
std::string zipErrorText(int code) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    std::string text = zip_error_strerror(&error);
    zip_error_fini(&error);
    return text;
}

// `name` with " <number>" before the extension of its last component ("a/x.png" -> "a/x 2.png").
std::string numberedName(const std::string& name, int number) {
    const std::size_t componentStart = name.size() - fileNameOf(name).size();
    std::size_t dot = name.rfind('.');
    // A dot before the last component, or at its very start, begins no extension. In "a.b/x" the
    // dot is at 1 and the component starts at 4; in "a/.x" both are at 2. The number then goes at
    // the end: "a/.x 2".
    if (dot == std::string::npos || dot <= componentStart) {
        dot = name.size();
    }
    return name.substr(0, dot) + " " + std::to_string(number) + name.substr(dot);
}

// The entries to store: an entry repeated exactly (same source, same name) is stored once, and
// a different file under a name already taken is stored under a numbered name.
std::vector<ZipEntry> distinctEntries(const std::vector<ZipEntry>& entries) {
    std::set<std::pair<std::string, std::string>> seen;
    std::set<std::string> taken;
    std::vector<ZipEntry> result;
    for (const ZipEntry& entry : entries) {
        if (!seen.emplace(entry.sourcePath, entry.nameInArchive).second) {
            continue;
        }
        std::string name = entry.nameInArchive;
        // Each try starts from the original name, so a third "x.png" becomes "x 3.png", not "x 2
        // 3.png". Names given out here count as taken too: an entry listed as "x 2.png" after two
        // different "x.png" files is stored as "x 2 2.png".
        for (int number = 2; taken.count(name) != 0; ++number) {
            name = numberedName(entry.nameInArchive, number);
        }
        taken.insert(name);
        result.push_back({entry.sourcePath, std::move(name)});
    }
    return result;
}

// A source of the archive as it was when looked at before writing, or why it cannot be stored.
struct SourceLook {
    FileResult result;
    FileFacts facts{};
};

// The source at `path` as it is now; it must open for reading as a regular file.
SourceLook lookAtSource(const std::string& path) {
    const std::string what = "Cannot read " + quotedPath(path) + " for the archive";
    // O_NONBLOCK: opening a pipe must not wait for a writer; regular files ignore it.
    UniqueFd fd(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    struct stat info {};
    if (!fd.valid() || fstat(fd.get(), &info) != 0) {
        return {systemFailure(what, errno)};
    }
    if (!S_ISREG(info.st_mode)) {
        return {FileResult::failure(what + ": it is not a regular file")};
    }
    return {FileResult::success(), factsFrom(info)};
}

// Fails when a source is no longer as it was looked at: libzip reads each source up to the size
// it had when it was added, so one that changed meanwhile may be stored cut short or mixed.
FileResult checkUnchanged(const std::vector<ZipEntry>& entries,
                          const std::vector<FileFacts>& looked, const std::string& what) {
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const std::optional<FileFacts> now = fu_fileFacts(entries[i].sourcePath, Links::followed);
        if (!now || !sameState(*now, looked[i])) {
            return FileResult::failure(what + ": " + quotedPath(entries[i].sourcePath) +
                                       " changed while it was zipped");
        }
    }
    return FileResult::success();
}

// How libzip is to take a name: UTF-8 text is flagged as such, so that every unzipping program
// shows it; other bytes are stored as they are (unflagged, as old archives hold names).
zip_flags_t nameEncoding(const std::string& name) {
    return isUtf8(name) ? ZIP_FL_ENC_UTF_8 : ZIP_FL_ENC_RAW;
}

// Adds every entry, deflated, to an archive still being built.
FileResult addEntries(zip_t* archive, const std::vector<ZipEntry>& entries) {
    for (const ZipEntry& entry : entries) {
        zip_source_t* source = zip_source_file(archive, entry.sourcePath.c_str(), 0, -1);
        if (source == nullptr) {
            return FileResult::failure("Cannot read " + quotedPath(entry.sourcePath) +
                                       " for the archive: " + zip_strerror(archive));
        }
        const zip_int64_t index = zip_file_add(archive, entry.nameInArchive.c_str(), source,
                                               nameEncoding(entry.nameInArchive));
        if (index < 0) {
            zip_source_free(source);
            return FileResult::failure("Cannot add " + quotedPath(entry.nameInArchive) +
                                       " to the archive: " + zip_strerror(archive));
        }
        zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 0);
    }
    return FileResult::success();
}

// Reads the directory of an open archive: every entry, by the bytes of its name.
std::vector<ZipEntryInfo> readDirectory(zip_t* archive) {
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    std::vector<ZipEntryInfo> entries;
    entries.reserve(static_cast<std::size_t>(std::max<zip_int64_t>(count, 0)));
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t stat;
        zip_stat_init(&stat);
        const auto index = static_cast<zip_uint64_t>(i);
        if (zip_stat_index(archive, index, ZIP_FL_ENC_RAW, &stat) != 0) {
            continue;
        }
        entries.push_back({
            .index = index,
            .name = (stat.valid & ZIP_STAT_NAME) != 0 ? stat.name : "",
            .size = (stat.valid & ZIP_STAT_SIZE) != 0 ? static_cast<std::int64_t>(stat.size) : 0,
            .modifiedSeconds = (stat.valid & ZIP_STAT_MTIME) != 0 ? stat.mtime : 0,
        });
    }
    return entries;
}

// Writes `stored` into the archive at `zipPath`, telling `progress` (when set) how far.
FileResult writeArchive(const std::vector<ZipEntry>& stored, const std::string& zipPath,
                        const std::string& what, const Pakkon::Progress& progress) {
    int errorCode = 0;
    ZipHandle archive(zip_open(zipPath.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &errorCode));
    if (!archive) {
        return FileResult::failure(what + ": " + zipErrorText(errorCode));
    }
    if (FileResult added = addEntries(archive.get(), stored); !added) {
        return added;
    }
    // libzip calls back while it writes, that is within zip_close below, while `told` lives.
    Pakkon::Progress told = progress;
    if (told) {
        constexpr double everyPercent = 0.01;
        zip_register_progress_callback_with_state(
            archive.get(), everyPercent,
            [](zip_t*, double done, void* state) {
                (*static_cast<Pakkon::Progress*>(state))(done);
            },
            nullptr, &told);
    }
    // libzip writes a temporary file beside the archive and renames it into place on success.
    if (zip_close(archive.get()) != 0) {
        return FileResult::failure(what + ": " + zip_strerror(archive.get()));
    }
    archive.release();
    return FileResult::success();
}

// writeArchive on a thread of its own, waited for, its progress handed to `progress` on the
// calling thread. libzip draws the random part of its temporary file's name from OpenSSL, which
// keeps that state per thread and frees it as the thread ends: on a thread that is joined, this
// is over before the caller goes on. On a pool thread it happened whenever the pool let the thread
// go, even while the process was exiting, where it raced OpenSSL's own clean-up (a double free).
FileResult writeOnItsOwnThread(const std::vector<ZipEntry>& stored, const std::string& zipPath,
                               const std::string& what, const Pakkon::Progress& progress) {
    std::mutex mutex;
    std::condition_variable changed;
    std::optional<double> told;  // the latest fraction not handed on yet
    std::optional<FileResult> written;
    std::thread writer([&] {
        Pakkon::Progress relay;
        if (progress) {
            relay = [&](double done) {
                const std::lock_guard lock(mutex);
                told = done;
                changed.notify_one();
            };
        }
        FileResult result = writeArchive(stored, zipPath, what, relay);
        const std::lock_guard lock(mutex);
        written = std::move(result);
        changed.notify_one();
    });
    std::unique_lock lock(mutex);
    for (;;) {
        changed.wait(lock, [&] { return told.has_value() || written.has_value(); });
        if (!told) {
            break;
        }
        const double done = *std::exchange(told, std::nullopt);
        lock.unlock();
        progress(done);
        lock.lock();
    }
    lock.unlock();
    writer.join();
    return std::move(*written);
}

}  // namespace

FileResult Pakkon::zipFileList(const std::vector<std::string>& srcPaths,
                               const std::string& zipPath) {
    std::vector<ZipEntry> entries;
    entries.reserve(srcPaths.size());
    for (const std::string& path : srcPaths) {
        entries.push_back({path, fu_getFileNameFromPath(path)});
    }
    return zipEntries(entries, zipPath);
}

FileResult Pakkon::zipEntries(const std::vector<ZipEntry>& entries, const std::string& zipPath,
                              const Progress& progress) {
    const std::string what = "Cannot write the archive " + quotedPath(zipPath);
    const std::vector<ZipEntry> stored = distinctEntries(entries);
    if (stored.empty()) {
        return FileResult::failure(what + ": there are no files to put in it");
    }
    // What the archive must hold once written: each source as it is now.
    std::vector<FileFacts> looked;
    std::vector<ExpectedEntry> expected;
    looked.reserve(stored.size());
    expected.reserve(stored.size());
    for (const ZipEntry& entry : stored) {
        SourceLook look = lookAtSource(entry.sourcePath);
        if (!look.result) {
            return std::move(look.result);
        }
        looked.push_back(look.facts);
        expected.push_back({entry.nameInArchive, look.facts.size});
    }
    if (FileResult written = writeOnItsOwnThread(stored, zipPath, what, progress); !written) {
        return written;
    }
    FileResult proven = checkUnchanged(stored, looked, what);
    if (proven) {
        proven = verifyArchive(zipPath, expected);
    }
    if (!proven) {
        unlink(zipPath.c_str());
    }
    return proven;
}

FileResult Pakkon::verifyArchive(const std::string& zipPath,
                                 const std::vector<ExpectedEntry>& expected) {
    OpenedZip opened = ZipReader::open(zipPath, HeaderCheck::everyEntry);
    if (!opened.reader) {
        return std::move(opened.result);
    }
    ZipReader& reader = *opened.reader;
    std::unordered_map<std::string_view, std::int64_t> sizes;
    for (const ExpectedEntry& entry : expected) {
        if (reader.find(entry.name) == nullptr) {
            return reader.check(entry.name);
        }
        sizes.emplace(entry.name, entry.size);
    }
    for (const ZipEntryInfo& entry : reader.entries()) {
        const auto size = sizes.find(entry.name);
        FileResult checked = reader.check(
            entry.name, size != sizes.end() ? std::optional(size->second) : std::nullopt);
        if (!checked) {
            return checked;
        }
    }
    return FileResult::success();
}

std::vector<std::string> Pakkon::listEntries(const std::string& zipPath) {
    const OpenedZip opened = ZipReader::open(zipPath, HeaderCheck::everyEntry);
    std::vector<std::string> names;
    if (opened.reader) {
        for (const ZipEntryInfo& entry : opened.reader->entries()) {
            names.push_back(entry.name);
        }
    }
    return names;
}

bool Pakkon::holdsEntry(const std::string& zipPath, const std::string& name) {
    // Asked of every archive a walk meets: the directory alone, without checking the headers.
    // libzip's own lookup compares names it has converted from CP437 to UTF-8, not their bytes.
    int errorCode = 0;
    const ZipHandle archive(zip_open(zipPath.c_str(), ZIP_RDONLY, &errorCode));
    const zip_int64_t count = archive ? zip_get_num_entries(archive.get(), 0) : 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* stored =
            zip_get_name(archive.get(), static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW);
        if (stored != nullptr && name == stored) {
            return true;
        }
    }
    return false;
}

FileResult Pakkon::extractEntry(const std::string& zipPath, const std::string& name,
                                const std::string& toPath) {
    OpenedZip opened = ZipReader::open(zipPath);
    if (!opened.reader) {
        return std::move(opened.result);
    }
    const std::string_view parent = parentOf(toPath);
    const std::string folderPath = parent.empty() ? std::string(".") : std::string(parent);
    const UniqueFd folder(open(folderPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folder.valid()) {
        return systemFailure("Cannot take " + quotedPath(name) + " out of " + quotedPath(zipPath) +
                                 " into " + quotedPath(toPath) + ": cannot open its folder",
                             errno);
    }
    Extraction out = opened.reader->extract({
        .entry = name,
        .target = {.folder = folder.get(), .name = std::string(fileNameOf(toPath)), .path = toPath},
    });
    if (!out.file) {
        return std::move(out.result);
    }
    return out.file->place(IfTargetExists::fail);
}

bool zipTimeMatches(std::int64_t zipSeconds, std::int64_t modifiedNs) {
    constexpr std::int64_t kNsPerSecond = 1'000'000'000;
    // Whole seconds, rounded down also before the epoch.
    const std::int64_t seconds =
        modifiedNs / kNsPerSecond - (modifiedNs % kNsPerSecond < 0 ? 1 : 0);
    return seconds >= zipSeconds && seconds - zipSeconds < 2;
}

FileResult ExtractedFile::place(IfTargetExists ifTargetExists) {
    if (const int error = file_.close(); error != 0) {
        return systemFailure(message_, error);
    }
    if (const int error = file_.renameTo(targetName_, ifTargetExists); error != 0) {
        return systemFailure(message_, error);
    }
    return FileResult::success();
}

void ZipReader::Discard::operator()(zip* archive) const {
    zip_discard(archive);
}

ZipReader::ZipReader(std::unique_ptr<zip, Discard> archive, std::string path,
                     std::vector<ZipEntryInfo> entries)
    : archive_(std::move(archive)), path_(std::move(path)), entries_(std::move(entries)) {
    byName_.reserve(entries_.size());
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        // An archive holding a name twice answers with the first.
        byName_.emplace(entries_[i].name, i);
    }
}

OpenedZip ZipReader::open(const std::string& zipPath, HeaderCheck check) {
    const std::string what = "Cannot open the archive " + quotedPath(zipPath);
    // O_NONBLOCK: opening a pipe must not wait for a writer; regular files ignore it.
    UniqueFd fd(::open(zipPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    struct stat info {};
    if (!fd.valid() || fstat(fd.get(), &info) != 0) {
        return {std::nullopt, systemFailure(what, errno)};
    }
    if (!S_ISREG(info.st_mode)) {
        return {std::nullopt, FileResult::failure(what + ": it is not a regular file")};
    }
    int errorCode = 0;
    std::unique_ptr<zip, Discard> archive(
        zip_fdopen(fd.get(), check == HeaderCheck::everyEntry ? ZIP_CHECKCONS : 0, &errorCode));
    if (!archive) {
        return {std::nullopt, FileResult::failure(what + ": " + zipErrorText(errorCode))};
    }
    // libzip owns the descriptor now.
    fd.release();
    std::vector<ZipEntryInfo> entries = readDirectory(archive.get());
    return {ZipReader(std::move(archive), zipPath, std::move(entries)), FileResult::success()};
}

const ZipEntryInfo* ZipReader::find(std::string_view name) const {
    const auto found = byName_.find(name);
    return found != byName_.end() ? &entries_[found->second] : nullptr;
}

std::vector<std::size_t> ZipReader::archiveOrder(const std::vector<std::string>& names) const {
    constexpr std::uint64_t kNotHeld = std::numeric_limits<std::uint64_t>::max();
    std::vector<std::uint64_t> places(names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        const ZipEntryInfo* entry = find(names[i]);
        places[i] = entry != nullptr ? entry->index : kNotHeld;
    }
    std::vector<std::size_t> order(names.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return places[a] < places[b]; });
    return order;
}

ZipReader::Located ZipReader::locate(std::string_view name,
                                     std::optional<std::int64_t> expectedSize) const {
    const ZipEntryInfo* entry = find(name);
    const std::string quotedName = quotedPath(std::string(name));
    if (entry == nullptr) {
        return {nullptr, FileResult::failure("The archive " + quotedPath(path_) +
                                             " holds no entry " + quotedName)};
    }
    if (expectedSize && *expectedSize != entry->size) {
        return {nullptr,
                FileResult::failure("The entry " + quotedName + " of the archive " +
                                    quotedPath(path_) + " holds " + std::to_string(entry->size) +
                                    " bytes, not " + std::to_string(*expectedSize))};
    }
    return {entry, FileResult::success()};
}

FileResult ZipReader::stream(const ZipEntryInfo& entry,
                             const std::function<int(const char*, std::size_t)>& write,
                             const std::string& what) {
    const auto unreadable = [&](const char* why) {
        return FileResult::failure("The entry " + quotedPath(entry.name) + " of the archive " +
                                   quotedPath(path_) + " cannot be read: " + why);
    };
    const std::unique_ptr<zip_file_t, decltype(&zip_fclose)> data(
        zip_fopen_index(archive_.get(), entry.index, 0), &zip_fclose);
    if (!data) {
        return unreadable(zip_strerror(archive_.get()));
    }
    constexpr std::size_t kPiece = 256 * 1024;
    buffer_.resize(kPiece);
    // libzip checks the size and the CRC-32 at the end of the data, on the read that finds no
    // more: reading goes on until then.
    for (;;) {
        const zip_int64_t count = zip_fread(data.get(), buffer_.data(), buffer_.size());
        if (count < 0) {
            return unreadable(zip_file_strerror(data.get()));
        }
        if (count == 0) {
            return FileResult::success();
        }
        if (const int error = write(buffer_.data(), static_cast<std::size_t>(count)); error != 0) {
            return systemFailure(what, error);
        }
    }
}

FileResult ZipReader::check(std::string_view name, std::optional<std::int64_t> expectedSize) {
    const Located located = locate(name, expectedSize);
    if (located.entry == nullptr) {
        return located.result;
    }
    return stream(*located.entry, [](const char*, std::size_t) { return 0; }, {});
}

Extraction ZipReader::extract(const ExtractJob& job) {
    Located located = locate(job.entry, job.expectedSize);
    if (located.entry == nullptr) {
        return {std::nullopt, std::move(located.result), ExtractionFault::entry};
    }
    const std::string what = "Cannot take " + quotedPath(job.entry) + " out of " +
                             quotedPath(path_) + " into " + quotedPath(job.target.path);
    int error = 0;
    std::optional<internal::TempFileIn> file =
        internal::TempFileIn::create(job.target.folder, job.mode, error);
    if (!file) {
        return {std::nullopt, systemFailure(what, error), ExtractionFault::writing};
    }
    // The mode asked for, whatever the umask took from it.
    if (fchmod(file->fd(), job.mode) != 0) {
        return {std::nullopt, systemFailure(what, errno), ExtractionFault::writing};
    }
    const int fd = file->fd();
    int writeError = 0;
    if (FileResult written = stream(
            *located.entry,
            [fd, &writeError](const char* data, std::size_t size) {
                writeError = writeAll(fd, data, size);
                return writeError;
            },
            what);
        !written) {
        return {std::nullopt, std::move(written),
                writeError != 0 ? ExtractionFault::writing : ExtractionFault::entry};
    }
    return {ExtractedFile(std::move(*file), *located.entry, job.target.name, what),
            FileResult::success()};
}

}  // namespace corvella
