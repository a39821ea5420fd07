#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "corvella/file_result.h"

namespace corvella {

// A file URL: an absolute local path, written as "file://" text with percent-encoding. The path
// is bytes, as Linux file names are: a name that is not UTF-8 keeps its bytes through the text.
class FileUrl {
  public:
    // The URL of an absolute path (a relative path is taken from the working folder).
    static FileUrl fromPath(const std::string& path);
    // Parses "file://" text, each percent-encoded byte taken as it is; none for any other scheme
    // or host, a malformed text, or a path holding a NUL byte.
    //   fromString("file:///S/Lat%E9in")->path() == "/S/Lat\xe9in"
    static std::optional<FileUrl> fromString(const std::string& text);

    // The absolute path (its bytes, UTF-8 or not), without a trailing "/" (except the root).
    const std::string& path() const { return path_; }
    // The "file://" text: ASCII, every byte of the path that a URL path cannot hold as it is
    // percent-encoded; fromString gives back the same URL.
    //   url("/S/Lat\xe9in #1").toString() == "file:///S/Lat%E9in%20%231"
    std::string toString() const;
    // The last path component with its extension ("" for the root).
    std::string lastPathComponent() const;
    // The containing folder (the root is its own parent).
    FileUrl parent() const;
    // What append does besides making the URL.
    enum class Then { nothing, createParent };

    // This URL with `component` (one or more components joined by "/") added; with
    // Then::createParent the folder that will contain the result is created when missing.
    //   url("/d").append("Done/x.png", FileUrl::Then::createParent)   also makes "/d/Done"
    FileUrl append(const std::string& component, Then then = Then::nothing) const;
    // Moves the file or folder to the user's trash (freedesktop.org trash, which notes where it
    // came from, byte for byte: see corvella/trash.h) and gives its path there.
    //   url("/d/x.png").moveToTrash().path == "~/.local/share/Trash/files/x.png" (expanded)
    MadePath moveToTrash() const;
    // True when something exists here and, for a file, is at least `minSizeInKB` kilobytes.
    bool exists(std::int64_t minSizeInKB = 0) const;

    friend bool operator==(const FileUrl&, const FileUrl&) = default;

  private:
    explicit FileUrl(std::string path) : path_(std::move(path)) {}

    std::string path_;
};

// A path string's URL.
inline FileUrl url(const std::string& path) {
    return FileUrl::fromPath(path);
}

}  // namespace corvella
