#pragma once

#include <functional>
#include <string>

#include <QDateTime>

// What a batch takes from whoever starts it rather than from the process: the time it stamps its
// backup folder, its zip and the used-file subfolder with, and where it tells of each file
// operation that failed. The defaults are the wall clock and standard output; tests pass a fixed
// clock and keep the lines.
struct BatchEnvironment {
    // The current local time.
    std::function<QDateTime()> clock = [] { return QDateTime::currentDateTime(); };
    // Takes one line (without its line break) per failed file operation, on the batch's thread:
    // "Could not replace /s/a/x.png: cannot open \"/s/a/x.png\": Permission denied".
    std::function<void(const std::string&)> failureSink = printFailureLine;

    // The default sink: writes `line`, control characters escaped, and a line break to standard
    // output. Lines of batches running at the same time never mix.
    static void printFailureLine(const std::string& line);
};
