/*
 * Keeps the program's two output streams, each with a mutex around its writes and its close.
 * setUpConsole has to run before other files are opened, since the streams claim their descriptors
 * when they are made. finishOutput closes standard output first, so that its failure can still be
 * told on standard error.
 */
#include "cli/console_output.h"

#include <cerrno>
#include <csignal>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Gives a descriptor that is not open /dev/null, and tells whether it had to.
bool fillUnopened(int descriptor) {
    // Only EBADF means that the descriptor is not open; after another error it is left as it is.
    if (fcntl(descriptor, F_GETFD) != -1 || errno != EBADF) {
        return false;
    }
    const int devNull = open("/dev/null", O_RDWR);
    // open() gives the lowest free number, which may be `descriptor` itself; closing it then would
    // undo the filling.
    if (devNull >= 0 && devNull != descriptor) {
        dup2(devNull, descriptor);
        close(devNull);
    }
    return true;
}

}  // namespace

ConsoleStream::ConsoleStream(int descriptor)
    : unopened_(fillUnopened(descriptor) ? std::error_code(EBADF, std::generic_category())
                                         : std::error_code()),
      output_(descriptor),
      terminal_(!unopened_ && isatty(descriptor) != 0) {}

void ConsoleStream::write(std::string_view text) {
    const std::lock_guard lock(mutex_);
    if (closed_ || unopened_ || !output_.stream()) {
        return;
    }
    output_.stream().write(text.data(), static_cast<std::streamsize>(text.size()));
    output_.stream().flush();
}

void ConsoleStream::line(std::string_view text) {
    // Text and line break go out in one write under one lock, so lines from two threads do not
    // mix.
    std::string whole(text);
    whole += '\n';
    write(whole);
}

std::error_code ConsoleStream::close() {
    const std::lock_guard lock(mutex_);
    closed_ = true;
    const std::error_code closed = output_.close();
    return unopened_ ? unopened_ : closed;
}

void setUpConsole() {
    std::signal(SIGPIPE, SIG_IGN);
    static_cast<void>(standardOutput());
    static_cast<void>(standardError());
}

ConsoleStream& standardOutput() {
    static ConsoleStream stream(STDOUT_FILENO);
    return stream;
}

ConsoleStream& standardError() {
    static ConsoleStream stream(STDERR_FILENO);
    return stream;
}

void tellWriteFailure(std::string_view what, std::error_code error) {
    standardError().line("brevand-cli: writing " + std::string(what) + ": " + error.message());
}

int finishOutput(int status, std::string_view what) {
    const std::error_code outError = standardOutput().close();
    if (outError) {
        tellWriteFailure(what, outError);
    }
    const std::error_code errError = standardError().close();
    return outError || errError ? 1 : status;
}
