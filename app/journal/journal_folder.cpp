/*
 * Finds, reads and tidies the records in the journal folder and its "running" subfolder. The file
 * lock tells a live batch from a stopped one: its holder is still writing, so
 * closeInterruptedRecords leaves that record alone and readRunningRecords returns it. Both try the
 * lock without waiting, and it goes when the descriptor closes at the end of each turn of the
 * loop. Reading gathers a file's text and leaves its meaning to parseBatchRecord, so a file
 * without a header yields no record.
 */
#include "journal/journal_folder.h"

#include <algorithm>
#include <tuple>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QStandardPaths>

#include "corvella/dir_reader.h"
#include "corvella/posix_support.h"
#include "corvella/unique_fd.h"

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

std::optional<BatchRecord> readRecordAt(const std::string& path,
                                        RecordParts parts = RecordParts::whole) {
    const corvella::UniqueFd fd(open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (!fd.valid()) {
        return std::nullopt;
    }
    return parseBatchRecord(textOf(fd.get(), parts));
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
        const corvella::UniqueFd fd(open(path.c_str(), O_RDWR | O_APPEND | O_NOFOLLOW | O_CLOEXEC));
        // A running batch holds its record's lock from before its first line: an empty record
        // may be one that is just starting.
        struct stat info {};
        if (!fd.valid() || flock(fd.get(), LOCK_EX | LOCK_NB) != 0 || fstat(fd.get(), &info) != 0 ||
            info.st_size == 0) {
            continue;
        }
        const std::string line = interruptedLine(now).toText() + "\n";
        // The record moves only once the line is fully written, and while the lock is still held.
        // If the write fails, it stays in "running" for a later call to try again.
        if (corvella::writeAll(fd.get(), line.data(), line.size()) == 0) {
            static_cast<void>(corvella::renameNoReplace(path, folder + "/" + name));
        }
    }
}

std::vector<BatchRecord> readBatchRecords(const std::string& folder, RecordParts parts) {
    std::vector<BatchRecord> records;
    for (const std::string& subfolder : {folder, folder + "/running"}) {
        for (const std::string& name : recordNamesIn(subfolder)) {
            if (auto record = readRecordAt(subfolder + "/" + name, parts)) {
                records.push_back(std::move(*record));
            }
        }
    }
    // Compares start first, then id, both descending, so batches started at the same moment still
    // come in a fixed order.
    std::sort(records.begin(), records.end(), [](const BatchRecord& a, const BatchRecord& b) {
        return std::tie(a.header.started, a.header.id) > std::tie(b.header.started, b.header.id);
    });
    return records;
}

std::vector<BatchRecord> readRunningRecords(const std::string& folder) {
    std::vector<BatchRecord> records;
    const std::string running = folder + "/running";
    for (const std::string& name : recordNamesIn(running)) {
        const std::string path = running + "/" + name;
        // The lock belongs to this opening of the file, so a shared lock gained here is dropped
        // again when `fd` closes at the end of the turn.
        const corvella::UniqueFd fd(open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
        // A record nobody holds is an interrupted batch's.
        if (!fd.valid() || flock(fd.get(), LOCK_SH | LOCK_NB) == 0) {
            continue;
        }
        if (auto record = parseBatchRecord(textOf(fd.get()))) {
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
    // The ended record is tried first and wins if both exist.
    if (auto record = readRecordAt(endedRecordPath(folder, id))) {
        return record;
    }
    return readRecordAt(runningRecordPath(folder, id));
}
