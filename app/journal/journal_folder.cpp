#include "journal/journal_folder.h"

#include <algorithm>
#include <tuple>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QStandardPaths>

#include "corvella/dir_reader.h"
#include "corvella/posix_support.h"
#include "corvella/unique_fd.h"
#include "journal/record_settling.h"

namespace {

constexpr std::string_view kRecordSuffix = ".jsonl";

// The names of the records directly in `folder`.
std::vector<std::string> recordNamesIn(const std::string& folder) {
    std::vector<std::string> names;
    const corvella::UniqueFd opened(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    std::vector<corvella::DirEntry> entries;
    // A folder that is missing or can't be read counts as one without records, so callers need not
    // create it first.
    if (!opened.valid() || corvella::DirReader().read(opened.get(), entries) != 0) {
        return names;
    }
    for (corvella::DirEntry& entry : entries) {
        // The size check turns away a file named just ".jsonl", which would have an empty id.
        if (entry.name.ends_with(kRecordSuffix) && entry.name.size() > kRecordSuffix.size()) {
            names.push_back(std::move(entry.name));
        }
    }
    return names;
}

// The text of the file open as `fd`, whole or up to the end of its first line; empty when it
// cannot be read.
std::string textOf(int fd, RecordParts parts = RecordParts::whole) {
    std::string text;
    char buffer[65536];
    ssize_t count = 0;
    while ((count = read(fd, buffer, sizeof buffer)) > 0) {
        text.append(buffer, static_cast<std::size_t>(count));
        // Stops at the first newline, which it includes, so a long record costs little when only
        // its header is wanted. Without a newline the whole text is returned.
        if (parts == RecordParts::headerOnly && text.find('\n') != std::string::npos) {
            return text.substr(0, text.find('\n') + 1);
        }
    }
    return count < 0 ? std::string() : text;
}

// Opens the record at `path` with `flags`: only a regular file, and never waiting (a FIFO of a
// record's name would hold the reader until a writer came).
corvella::UniqueFd openRecord(const std::string& path, int flags) {
    corvella::UniqueFd fd(open(path.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat info {};
    if (fd.valid() && (fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode))) {
        fd.reset();
    }
    return fd;
}

// Whether a process holds the record open as `fd`, as a running batch does.
bool heldByABatch(int fd) {
    if (flock(fd, LOCK_SH | LOCK_NB) == 0) {
        flock(fd, LOCK_UN);
        return false;
    }
    return errno == EWOULDBLOCK;
}

// Where the record is read from: a running batch's lies in "running" until the batch ends.
enum class RecordPlace { ended, running };

std::optional<BatchRecord> readRecordAt(const std::string& path, RecordPlace place,
                                        RecordParts parts = RecordParts::whole) {
    const corvella::UniqueFd fd = openRecord(path, O_RDONLY);
    if (!fd.valid()) {
        return std::nullopt;
    }
    std::string text = textOf(fd.get(), parts);
    std::optional<BatchRecord> record = parseBatchRecord(text);
    if (record && place == RecordPlace::running) {
        record->running = heldByABatch(fd.get());
        // One that nobody holds and that could not be closed yet (a full disk, say) stopped
        // without ending all the same, when it was last written; the disk tells what it did.
        struct stat info {};
        if (!record->running && !record->totals && !record->interrupted &&
            fstat(fd.get(), &info) == 0) {
            if (parts == RecordParts::whole) {
                for (const corvella::OrderedJson& line : settlingLines(*record, Leftovers::keep)) {
                    text += line.toText() + "\n";
                }
                record = parseBatchRecord(text);
            }
            record->interrupted = QDateTime::fromSecsSinceEpoch(info.st_mtim.tv_sec);
        }
    }
    return record;
}

}  // namespace

// GenericDataLocation adds no application name, so each program of this user that calls this gets
// the same journal.
std::string defaultJournalFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation).toStdString() +
           "/brevand/journal";
}

std::string endedRecordPath(const std::string& folder, const std::string& id) {
    return folder + "/" + id + std::string(kRecordSuffix);
}

std::string runningRecordPath(const std::string& folder, const std::string& id) {
    return folder + "/running/" + id + std::string(kRecordSuffix);
}

void closeInterruptedRecords(const std::string& folder, const QDateTime& now) {
    const std::string running = folder + "/running";
    for (const std::string& name : recordNamesIn(running)) {
        const std::string path = running + "/" + name;
        const corvella::UniqueFd fd = openRecord(path, O_RDWR | O_APPEND);
        // A running batch holds its record's lock from before its first line: an empty record
        // may be one that is just starting.
        struct stat info {};
        if (!fd.valid() || flock(fd.get(), LOCK_EX | LOCK_NB) != 0 || fstat(fd.get(), &info) != 0 ||
            info.st_size == 0) {
            continue;
        }
        const std::optional<BatchRecord> record = parseBatchRecord(textOf(fd.get()));
        // One whose end line is written ended, though it could not be filed then.
        if (record && !record->totals) {
            std::string lines;
            for (const corvella::OrderedJson& line : settlingLines(*record)) {
                lines += line.toText() + "\n";
            }
            lines += interruptedLine(now).toText() + "\n";
            // Written whole or not at all: a record cut short stays where it is, still read as
            // interrupted, and is closed again next time.
            if (corvella::writeAll(fd.get(), lines.data(), lines.size()) != 0) {
                static_cast<void>(corvella::truncateTo(fd.get(), info.st_size));
                continue;
            }
        }
        static_cast<void>(corvella::renameNoReplace(path, folder + "/" + name));
    }
}

std::vector<BatchRecord> readBatchRecords(const std::string& folder, RecordParts parts) {
    std::vector<BatchRecord> records;
    for (const RecordPlace place : {RecordPlace::ended, RecordPlace::running}) {
        const std::string subfolder = place == RecordPlace::ended ? folder : folder + "/running";
        for (const std::string& name : recordNamesIn(subfolder)) {
            if (auto record = readRecordAt(subfolder + "/" + name, place, parts)) {
                records.push_back(std::move(*record));
            }
        }
    }
    std::sort(records.begin(), records.end(), [](const BatchRecord& a, const BatchRecord& b) {
        return std::tie(a.header.started, a.header.id) > std::tie(b.header.started, b.header.id);
    });
    return records;
}

std::vector<BatchRecord> readRunningRecords(const std::string& folder) {
    std::vector<BatchRecord> records;
    const std::string running = folder + "/running";
    for (const std::string& name : recordNamesIn(running)) {
        // A record nobody holds is an interrupted batch's.
        if (auto record = readRecordAt(running + "/" + name, RecordPlace::running);
            record && record->running) {
            records.push_back(std::move(*record));
        }
    }
    return records;
}

std::optional<BatchRecord> readBatchRecord(const std::string& folder, const std::string& id) {
    // An id is a name in the folder, never a path.
    if (id.empty() || id.find('/') != std::string::npos || id.starts_with('.')) {
        return std::nullopt;
    }
    if (auto record = readRecordAt(endedRecordPath(folder, id), RecordPlace::ended)) {
        return record;
    }
    return readRecordAt(runningRecordPath(folder, id), RecordPlace::running);
}
