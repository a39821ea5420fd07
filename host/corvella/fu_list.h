#pragma once

#include <compare>
#include <optional>
#include <string>
#include <vector>

#include "corvella/exclude_patterns.h"
#include "corvella/file_list.h"

namespace corvella {

class FileUrl;

// Receives the progress of a long host operation, such as a folder listing.
class KZProgress {
  public:
    virtual ~KZProgress() = default;
    // `percentage` from 0 to 1 within the segment the caller gave; `status` an optional text.
    virtual void kzProgressNotifyProgress(double percentage,
                                          const std::optional<std::string>& status) = 0;
};

// Maps a listing's own progress (0 to 1) into the segment [offset, offset + size] and passes it
// to `notifyDelegate` (not owned; may be null).
//   KZRecursiveProgress({.size = 0.5}, &delegate): a listing half done reports 0.25
class KZRecursiveProgress {
  public:
    // Where the listing's progress lies within the caller's.
    struct Segment {
        double size = 1;
        double offset = 0;
    };

    KZRecursiveProgress(Segment segment, KZProgress* notifyDelegate);
    // Reports `fraction` (0 to 1) of the listing done.
    void report(double fraction, const std::optional<std::string>& status = std::nullopt);

  private:
    double segmentSize_;
    double offset_;
    KZProgress* delegate_;
};

// Folder listings. Symbolic links are never followed into folders; a link to a file is listed
// (and is an alias), a link to a folder is not. Hidden entries are those whose name begins with
// ".". The order is fixed: depth first, each folder's entries in byte order of their names.
// A listing reaches every depth and path length with a few descriptors open at a time. It never
// enters a folder on one of the kernel's pseudo file systems (proc, sysfs, devtmpfs, cgroup2, ...)
// nor a folder that holds a regular file named as a mark (kBackupMarkName for a backup folder,
// kUsedFilesMarkName for a used-file folder: backup_mark.h), the folder listed included: that is a
// rule, not a failure, and nothing in such a folder is listed.
class FUList {
  public:
    // Which files a listing holds.
    struct Query {
        // Every depth, or only the folder's own files.
        bool recursive = true;
        // Only the files whose name contains one of these; every file when empty.
        std::vector<std::string> filterStrings{};
        // Hidden folders are searched too (hidden files of searched folders always are).
        bool searchInHiddenFolders = false;
        // Folders and files left out (exclude_patterns.h): a folder they match is never entered.
        std::vector<std::string> excludePatterns{};
        // Whether those patterns match letters of either case.
        PatternCase excludeCase = PatternCase::significant;

        friend auto operator<=>(const Query&, const Query&) = default;
    };

    // A folder the listing could not search, or could search only in part: its path (as the
    // listing's paths are made) and the errno of the failure. ESTALE when the folder was moved
    // away while it was being listed: what was left of it was not searched.
    //   {"/s/locked", EACCES}
    struct Unsearched {
        std::string path{};
        int error = 0;

        friend bool operator==(const Unsearched&, const Unsearched&) = default;
    };

    // What a listing found, and what it could not search, each in listing order. `files` keeps
    // each file as its name and folder (file_list.h); its paths begin with the listed folder as
    // given, without trailing "/". A file named as a copy's temporary file (isCopyLeftover,
    // file_copy.h), which only a copy cut short leaves behind, is never among `files` but among
    // `copyLeftovers`, whatever the query's filter. `excludedFiles` holds the paths of the files
    // the filter asks for that the query's exclusions leave out (files in a folder left out are
    // never seen).
    struct Listing {
        FileList files{};
        std::vector<Unsearched> unsearched{};
        std::vector<std::string> copyLeftovers{};
        std::vector<std::string> excludedFiles{};
    };

    // The paths of the files under `folder` that `query` asks for. Only regular files and links
    // to anything but a folder count as files. Nothing is passed over in silence: the folder
    // itself when it cannot be opened or read (missing included), and each subfolder that cannot
    // be opened or read, is in `unsearched`; a subfolder that is gone, or is no longer a folder,
    // by the time the listing reaches it is not. Progress, when asked for, rises with the
    // position among the top folder's entries and always ends with 1.
    //   getFiles("/s", {}).files                                every file, hidden folders left out
    //   getFiles("/s", {.recursive = false}).files              the files directly in "/s"
    //   getFiles("/s", {.searchInHiddenFolders = true}).files   every file
    //   getFiles("/s", {.excludePatterns = {"build"}}).files    none under any folder "build"
    //   getFiles("/s/", {}).files.path(0)                       "/s/a.txt", the first file's path
    //   getFiles("/", {}).files.paths()                         {..., "/etc/hosts", ...}
    //   getFiles("/missing", {}).unsearched                     {{"/missing", ENOENT}}
    [[nodiscard]] static Listing getFiles(const std::string& folder, const Query& query,
                                          KZRecursiveProgress* recursiveProgress = nullptr);
    // True when the path is a folder, or a symbolic link to one.
    static bool isFolder(const std::string& path);
    static bool isFolder(const FileUrl& url);
};

}  // namespace corvella
