/*
 * Builds zip archives with libzip and reads them back. Writing goes through zipEntries, which
 * zipFileList also uses: names are made distinct, each source is opened once as a check, the
 * entries are queued, and zip_close then does the reading, compressing and writing before verify
 * opens the result again. The functions that list, look up or extract open the archive anew on
 * each call, so no state is kept between calls.
 */
#include "corvella/pakkon.h"

#include <memory>
#include <set>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include "corvella/fu_files.h"
#include "corvella/paths.h"
#include "corvella/posix_support.h"
#include "corvella/unique_fd.h"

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

// Fails unless `path` can be opened for reading as a regular file.
FileResult checkReadable(const std::string& path) {
    // Built before the open, so that no allocation comes between a failing call and the reading of
    // errno.
    const std::string what = "Cannot read " + quotedPath(path) + " for the archive";
    // O_NONBLOCK: opening a pipe must not wait for a writer; regular files ignore it.
    UniqueFd fd(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    struct stat info {};
    if (!fd.valid() || fstat(fd.get(), &info) != 0) {
        return systemFailure(what, errno);
    }
    return S_ISREG(info.st_mode) ? FileResult::success()
                                 : FileResult::failure(what + ": it is not a regular file");
}

// Adds every entry, deflated, to an archive still being built.
FileResult addEntries(zip_t* archive, const std::vector<ZipEntry>& entries) {
    for (const ZipEntry& entry : entries) {
        // Start 0 and length -1 mean the whole file. The data is not read here but later, within
        // zip_close.
        zip_source_t* source = zip_source_file(archive, entry.sourcePath.c_str(), 0, -1);
        if (source == nullptr) {
            return FileResult::failure("Cannot read " + quotedPath(entry.sourcePath) +
                                       " for the archive: " + zip_strerror(archive));
        }
        const zip_int64_t index =
            zip_file_add(archive, entry.nameInArchive.c_str(), source, ZIP_FL_ENC_UTF_8);
        // libzip takes over the source only when the add succeeds; after a failure it still
        // belongs to this function and would leak if it were not freed.
        if (index < 0) {
            zip_source_free(source);
            return FileResult::failure("Cannot add " + quotedPath(entry.nameInArchive) +
                                       " to the archive: " + zip_strerror(archive));
        }
        // Level 0 asks for the default level of deflate, not for storing without compression.
        zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 0);
    }
    return FileResult::success();
}

// Opens an archive for reading, checking that its central directory and entries agree.
ZipHandle openChecked(const std::string& zipPath, int& errorCode) {
    return ZipHandle(zip_open(zipPath.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &errorCode));
}

std::vector<std::string> entryNames(zip_t* archive) {
    std::vector<std::string> names;
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* name = zip_get_name(archive, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_GUESS);
        // The name belongs to the archive, hence the copy. A name that cannot be read becomes "",
        // which keeps the count and the positions in step with the archive.
        names.emplace_back(name != nullptr ? name : "");
    }
    return names;
}

// Re-opens a written archive and checks that it holds exactly `entries`, in order.
FileResult verify(const std::string& zipPath, const std::vector<ZipEntry>& entries) {
    int errorCode = 0;
    const ZipHandle archive = openChecked(zipPath, errorCode);
    if (!archive) {
        return FileResult::failure("The archive " + quotedPath(zipPath) +
                                   " cannot be read back: " + zipErrorText(errorCode));
    }
    std::vector<std::string> expected;
    for (const ZipEntry& entry : entries) {
        expected.push_back(entry.nameInArchive);
    }
    // Comparing the vectors checks the number, the order and the text of the names in one go.
    if (entryNames(archive.get()) != expected) {
        return FileResult::failure("The archive " + quotedPath(zipPath) +
                                   " does not hold the files written into it");
    }
    return FileResult::success();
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
    // zip_close writes no archive without entries and removes the file at the path instead, so an
    // empty list is refused before libzip is involved.
    if (stored.empty()) {
        return FileResult::failure(what + ": there are no files to put in it");
    }
    // Sources are opened lazily by libzip, so without this pass a missing file would show up only
    // in zip_close, after much work and with a message that does not name the file.
    for (const ZipEntry& entry : stored) {
        if (FileResult readable = checkReadable(entry.sourcePath); !readable) {
            return readable;
        }
    }
    int errorCode = 0;
    ZipHandle archive(zip_open(zipPath.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &errorCode));
    if (!archive) {
        return FileResult::failure(what + ": " + zipErrorText(errorCode));
    }
    if (FileResult added = addEntries(archive.get(), stored); !added) {
        return added;
    }
    // libzip calls back while it writes, that is within zip_close below, while `told` lives.
    Progress told = progress;
    // Calling an empty std::function throws, so the callback is registered only when there is
    // something to call.
    if (told) {
        constexpr double everyPercent = 0.01;
        zip_register_progress_callback_with_state(
            archive.get(), everyPercent,
            [](zip_t*, double done, void* state) { (*static_cast<Progress*>(state))(done); },
            nullptr, &told);
    }
    // libzip writes a temporary file beside the archive and renames it into place on success.
    if (zip_close(archive.get()) != 0) {
        return FileResult::failure(what + ": " + zip_strerror(archive.get()));
    }
    // A successful zip_close has already freed the archive, so the handle must let go of it or
    // zip_discard would free it a second time.
    archive.release();
    if (FileResult verified = verify(zipPath, stored); !verified) {
        // The rename has replaced any earlier file by now, so removing this one leaves nothing at
        // the path.
        unlink(zipPath.c_str());
        return verified;
    }
    return FileResult::success();
}

std::vector<std::string> Pakkon::listEntries(const std::string& zipPath) {
    int errorCode = 0;
    const ZipHandle archive = openChecked(zipPath, errorCode);
    return archive ? entryNames(archive.get()) : std::vector<std::string>{};
}

bool Pakkon::holdsEntry(const std::string& zipPath, const std::string& name) {
    int errorCode = 0;
    const ZipHandle archive(zip_open(zipPath.c_str(), ZIP_RDONLY, &errorCode));
    return archive && zip_name_locate(archive.get(), name.c_str(), 0) >= 0;
}

FileResult Pakkon::extractEntry(const std::string& zipPath, const std::string& name,
                                const std::string& toPath) {
    const std::string what = "cannot take " + quotedPath(name) + " out of " + quotedPath(zipPath);
    int errorCode = 0;
    const ZipHandle archive(zip_open(zipPath.c_str(), ZIP_RDONLY, &errorCode));
    if (!archive) {
        return FileResult::failure(what + ": " + zipErrorText(errorCode));
    }
    // ZIP_FL_ENC_RAW compares `name` with the bytes stored in the archive, without converting
    // their encoding.
    const zip_int64_t index = zip_name_locate(archive.get(), name.c_str(), ZIP_FL_ENC_RAW);
    if (index < 0) {
        return FileResult::failure(what + ": the zip holds no such entry");
    }
    // Declared after `archive`, so it is closed first, while the archive it reads from is still
    // open.
    const std::unique_ptr<zip_file_t, decltype(&zip_fclose)> entry(
        zip_fopen_index(archive.get(), static_cast<zip_uint64_t>(index), 0), &zip_fclose);
    if (!entry) {
        return FileResult::failure(what + ": " + zip_strerror(archive.get()));
    }
    // O_EXCL makes this fail when anything is already at `toPath`. That return comes before any
    // unlink, so a file that was there beforehand is never removed.
    UniqueFd out(open(toPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (!out.valid()) {
        return systemFailure(what, errno);
    }
    char buffer[65536];
    zip_int64_t count = 0;
    int error = 0;
    // `error` is tested first, so nothing more is read once a write has failed. Otherwise the loop
    // ends with count 0 at the end of the entry or a negative count when reading or decompressing
    // fails.
    while (error == 0 && (count = zip_fread(entry.get(), buffer, sizeof buffer)) > 0) {
        error = writeAll(out.get(), buffer, static_cast<std::size_t>(count));
    }
    if (error == 0 && count < 0) {
        unlink(toPath.c_str());
        return FileResult::failure(what + ": " + zip_file_strerror(entry.get()));
    }
    // close runs only after all writes succeeded, and its result counts because a file system may
    // report a failed write only then.
    if (error != 0 || (error = out.close()) != 0) {
        unlink(toPath.c_str());
        return systemFailure(what, error);
    }
    return FileResult::success();
}

}  // namespace corvella
