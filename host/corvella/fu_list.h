#pragma once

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

// Maps a listing's own progress (0 to 1) into the segment [offset, offset + segmentSize] and
// passes it to `notifyDelegate` (not owned; may be null).
class KZRecursiveProgress {
  public:
    KZRecursiveProgress(double segmentSize, double offset, KZProgress* notifyDelegate);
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
    // The paths of the files under `folder` (every depth when `recursive`), leaving out hidden
    // folders unless `searchInHiddenFolders` (hidden files of searched folders are listed).
    // With filter strings, only the files whose name contains one of them. Only regular files
    // and links to anything but a folder count as files. Empty for a missing or unreadable
    // folder; a subfolder that cannot be read is passed over. Progress, when asked for, rises
    // with the position among the top folder's entries and always ends with 1.
    static std::vector<std::string> getFiles(const std::string& folder, bool recursive,
                                             const std::vector<std::string>& filterStrings,
                                             bool searchInHiddenFolders,
                                             KZRecursiveProgress* recursiveProgress = nullptr);
    // True when the path is a folder, or a symbolic link to one.
    static bool isFolder(const std::string& path);
    static bool isFolder(const FileUrl& url);
};

}  // namespace corvella
