#pragma once

#include <string>

namespace corvella {

// Outcome of one file operation: success, or the reason it failed (the system's message, with the
// paths involved), ready to be printed for the user. Converts to true on success.
class [[nodiscard]] FileResult {
  public:
    static FileResult success() { return FileResult({}); }
    static FileResult failure(std::string reason) { return FileResult(std::move(reason)); }

    bool ok() const { return ok_; }
    explicit operator bool() const { return ok_; }
    // Why the operation failed; empty on success.
    const std::string& error() const { return error_; }

  private:
    explicit FileResult(std::string reason) : ok_(reason.empty()), error_(std::move(reason)) {}

    bool ok_;
    std::string error_;
};

// A file or folder made or moved under a path: the path, or why it could not be (then `path` is
// the last name tried).
struct [[nodiscard]] MadePath {
    std::string path;
    FileResult result;
};

}  // namespace corvella
