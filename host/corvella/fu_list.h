#pragma once

#include <compare>
#include <optional>
#include <string>
#include <vector>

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

        friend auto operator<=>(const Query&, const Query&) = default;
    };

    // The paths of the files under `folder` that `query` asks for. Only regular files and links
    // to anything but a folder count as files. Empty for a missing or unreadable folder; a
    // subfolder that cannot be read is passed over. Progress, when asked for, rises with the
    // position among the top folder's entries and always ends with 1.
    //   getFiles("/s", {})                                  every file, hidden folders left out
    //   getFiles("/s", {.recursive = false})                the files directly in "/s"
    //   getFiles("/s", {.searchInHiddenFolders = true})     every file
    static std::vector<std::string> getFiles(const std::string& folder, const Query& query,
                                             KZRecursiveProgress* recursiveProgress = nullptr);
    // True when the path is a folder, or a symbolic link to one.
    static bool isFolder(const std::string& path);
    static bool isFolder(const FileUrl& url);
};

}  // namespace corvella
