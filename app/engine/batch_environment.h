#pragma once

#include <functional>
#include <string>
#include <vector>

#include <QDateTime>

#include "corvella/file_result.h"
#include "corvella/pakkon.h"
#include "journal/journal_folder.h"

// What a batch takes from whoever starts it rather than from the process: the time it stamps its
// backup folder, its zip, the used-file subfolder and its record with, where it tells of each file
// operation that failed, how it writes its zip, and where it keeps its record. The defaults are the
// wall clock, standard output and libzip; tests pass a fixed clock, keep the lines, and may change
// the tree while the batch runs.
struct BatchEnvironment {
    // The current local time.
    std::function<QDateTime()> clock = [] { return QDateTime::currentDateTime(); };
    // Takes one line (without its line break) per failed file operation, on the batch's thread:
    // "Could not replace /s/a/x.png: cannot open \"/s/a/x.png\": Permission denied".
    std::function<void(const std::string&)> failureSink = printFailureLine;
    // Writes the backup zip holding `entries` at `zipPath`, telling `progress` how far it is,
    // read back and checked before it reports success.
    using Zipper = std::function<corvella::FileResult(
        const std::vector<corvella::ZipEntry>& entries, const std::string& zipPath,
        const corvella::Pakkon::Progress& progress)>;
    Zipper zipper = [](const std::vector<corvella::ZipEntry>& entries, const std::string& zipPath,
                       const corvella::Pakkon::Progress& progress) {
        return corvella::Pakkon().zipEntries(entries, zipPath, progress);
    };
    // The journal folder the batch's record goes into (journal_folder.h); none when empty.
    std::string journalFolder = defaultJournalFolder();
    // Where a test changes the tree under a running batch; both do nothing by default. Called
    // once the batch has planned its work, before its first copy (on the batch's thread), ...
    std::function<void()> afterPlanning = [] {};
    // ... and once a match has been replaced, or its original put back by an undo, with its path
    // (on the thread that replaced it, or the undo's).
    std::function<void(const std::string& target)> afterReplacing = [](const std::string&) {};

    // The default sink: writes `line`, control characters escaped, and a line break to standard
    // output. Lines of batches running at the same time never mix.
    static void printFailureLine(const std::string& line);
};
