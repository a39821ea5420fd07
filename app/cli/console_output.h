#pragma once
// brevand-cli's standard output and standard error. Every write is checked
// (textutil::CheckedOutput) and flushed as it is made, so lines show as they happen; after the
// first write that fails (a reader gone: EPIPE, a full disk: ENOSPC, a device error: EIO) nothing
// more is written to that stream, and the work goes on: a closed pipe stops the printing, never a
// batch.

#include <mutex>
#include <string_view>
#include <system_error>

#include "textutil/checked_output.h"

class ConsoleStream {
  public:
    // Writes to `descriptor`, closed by close(). A descriptor that is not open at all is given
    // /dev/null, so no file opened later takes its number, and the stream fails with EBADF.
    explicit ConsoleStream(int descriptor);

    // Writes `text` and flushes it; nothing once a write failed. Safe from any thread.
    void write(std::string_view text);
    // write(text) followed by a line break.
    void line(std::string_view text);

    // Whether the stream is a terminal (a progress bar is drawn only there).
    [[nodiscard]] bool isTerminal() const { return terminal_; }

    // Flushes and closes the descriptor: the first failure of a write, the flush or the close.
    // Nothing is written after it.
    [[nodiscard]] std::error_code close();

  private:
    std::mutex mutex_;
    std::error_code unopened_;
    textutil::CheckedOutput output_;
    bool terminal_;
    bool closed_ = false;
};

// Ignores SIGPIPE, so a write to a pipe nobody reads fails with EPIPE instead of ending the
// program, and makes standardOutput() and standardError() before anything opens a file.
void setUpConsole();

// The program's standard output (results and statuses) and standard error (failures, the
// progress bar), made at their first use.
ConsoleStream& standardOutput();
ConsoleStream& standardError();

// Tells on standard error that writing `what` failed with `error`:
//   tellWriteFailure("the export", ENOSPC) prints
//   "brevand-cli: writing the export: No space left on device"
void tellWriteFailure(std::string_view what, std::error_code error);

// Closes both streams at the end of a command that gave `status`, and gives the exit status:
// `status` when every byte was written; otherwise 1, after tellWriteFailure(what, the first
// failure) when standard output failed:
//   finishOutput(0, "the export") == 1 when standard output is /dev/full
[[nodiscard]] int finishOutput(int status, std::string_view what);
