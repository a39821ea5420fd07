#pragma once

#include <functional>

#include <string>
#include <vector>

#include "corvella/file_result.h"

namespace corvella {

// One entry of an archive: the file to read and the name it gets inside the archive.
struct ZipEntry {
    std::string sourcePath;
    std::string nameInArchive;
};

// Zip archives (deflate, ZIP64 when needed) on libzip.
class Pakkon {
  public:
    // Writes one archive at `zipPath` holding each source file under its file name, replacing
    // any file there. A source listed again is stored once; another file whose name is already
    // taken is stored as "name 2.ext", "name 3.ext", ... On success the archive is complete,
    // re-opened and checked; on failure (no files, a source that cannot be read) nothing new is
    // left at `zipPath`.
    FileResult zipFileList(const std::vector<std::string>& srcPaths, const std::string& zipPath);
    // Told how much of an archive is written, from 0 to 1, as the writing goes on.
    using Progress = std::function<void(double fraction)>;
    // Writes one archive holding each entry under its own name (which may contain folders),
    // telling `progress` (when given) how far the writing is.
    FileResult zipEntries(const std::vector<ZipEntry>& entries, const std::string& zipPath,
                          const Progress& progress = {});
    // The names inside an archive, in order; empty when it cannot be opened.
    static std::vector<std::string> listEntries(const std::string& zipPath);
    // True when the file at `zipPath` is an archive holding an entry named `name`; false for
    // anything else (no archive, no file, an archive without it).
    static bool holdsEntry(const std::string& zipPath, const std::string& name);
    // Writes the data of the entry `name` of the archive at `zipPath` into a new file at
    // `toPath` (never replacing one); on failure nothing is left at `toPath`.
    //   extractEntry("/s/Backup Files_20261216-140102.zip", "a/x.png", "/tmp/x.png")
    static FileResult extractEntry(const std::string& zipPath, const std::string& name,
                                   const std::string& toPath);
};

}  // namespace corvella
