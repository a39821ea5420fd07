#pragma once

#include <string>

namespace corvella {

// Outcome of one file operation: success, or the reason it failed (the system's message, with the
// paths involved), ready to be printed for the user. Converts to true on success. A failure
// always has a reason: one given empty is told as kUnknownFailure, never taken for success.
//   FileResult::failure("").error() == "unknown failure"
class [[nodiscard]] FileResult {
  public:
    static constexpr const char* kUnknownFailure = "unknown failure";

    static FileResult success() { return FileResult(true, {}); }
    static FileResult failure(std::string reason) {
        return FileResult(false, reason.empty() ? std::string(kUnknownFailure) : std::move(reason));
    }

    bool ok() const { return ok_; }
    explicit operator bool() const { return ok_; }
    // Why the operation failed; empty on success.
    const std::string& error() const { return error_; }

  private:
    FileResult(bool ok, std::string reason) : ok_(ok), error_(std::move(reason)) {}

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
