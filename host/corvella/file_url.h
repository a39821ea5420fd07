#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "corvella/file_result.h"

namespace corvella {

// A file URL: an absolute local path, written as "file://" text with percent-encoding.
class FileUrl {
  public:
    // The URL of an absolute path (a relative path is taken from the working folder).
    static FileUrl fromPath(const std::string& path);
    // Parses "file://" text; none for any other scheme or a malformed text.
    static std::optional<FileUrl> fromString(const std::string& text);

    // The absolute path, UTF-8, without a trailing "/" (except the root itself).
    const std::string& path() const { return path_; }
    // The "file://" text, percent-encoded; fromString gives back the same URL.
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
    // Moves the file or folder to the user's trash (freedesktop.org trash).
    FileResult moveToTrash() const;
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
