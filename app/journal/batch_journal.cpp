/*
 * Keeps the record of one batch as a file that grows by a line at a time. start claims a free id
 * by creating and locking the file in "running" and writes the header line, add appends lines from
 * any thread, and end writes the totals and renames the file into the journal folder. The lock
 * lasts as long as the descriptor the journal owns, and one mutex guards both the appends and the
 * first failure remembered.
 */
#include "journal/batch_journal.h"

#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QRandomGenerator>

#include "corvella/fu_files.h"
#include "corvella/posix_support.h"
#include "journal/journal_folder.h"

std::string newBatchId(const QDateTime& started) {
    char suffix[8];
    // The number drawn is at most 65535, so it fits four hex digits, padded with zeros: 42 gives
    // "002a".
    std::snprintf(suffix, sizeof suffix, "%04x", QRandomGenerator::system()->bounded(0x10000U));
    return started.toString("yyyyMMdd-HHmmss").toStdString() + "-" + suffix;
}

BatchJournal::BatchJournal(std::string folder, std::string id, corvella::UniqueFd fd)
    : folder_(std::move(folder)), id_(std::move(id)), fd_(std::move(fd)) {}

BatchJournal::Started BatchJournal::start(const std::string& folder, BatchHeader& header) {
    const std::string running = folder + "/running";
    if (const corvella::FileResult made = corvella::fu_createFolder(running); !made) {
        return {nullptr, made};
    }
    // Ids of one second differ in their random digits; a taken one is drawn again.
    constexpr int kMostTries = 100;
    for (int tries = 0; tries < kMostTries; ++tries) {
        header.id = newBatchId(header.started);
        const std::string path = runningRecordPath(folder, header.id);
        // O_EXCL makes creating the file the test for a free id, so two batches starting together
        // cannot both take it.
        corvella::UniqueFd fd(
            open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_APPEND | O_CLOEXEC, 0600));
        if (!fd.valid() && errno == EEXIST) {
            continue;
        }
        // An ended record keeps its id: a new record never takes it.
        if (fd.valid() && access(endedRecordPath(folder, header.id).c_str(), F_OK) == 0) {
            // Checked after creating the running file: from then on no other batch can hold this
            // id in "running" and end it unnoticed. The file removed is the empty one just made
            // here.
            unlink(path.c_str());
            continue;
        }
        if (!fd.valid() || flock(fd.get(), LOCK_EX) != 0) {
            return {nullptr,
                    corvella::systemFailure("cannot start " + corvella::quotedPath(path), errno)};
        }
        std::unique_ptr<BatchJournal> journal(new BatchJournal(folder, header.id, std::move(fd)));
        if (corvella::FileResult written = journal->add(journalLine(header)); !written) {
            return {nullptr, std::move(written)};
        }
        return {std::move(journal), corvella::FileResult::success()};
    }
    return {nullptr, corvella::FileResult::failure("cannot find a free record name in " +
                                                   corvella::quotedPath(running))};
}

corvella::FileResult BatchJournal::add(const corvella::OrderedJson& line) {
    const std::string text = line.toText() + "\n";
    const std::lock_guard lock(mutex_);
    struct stat info {};
    // Size and cut happen under the same lock, so no other thread's line can be cut off. If the
    // file had 120 bytes and 30 of a 50-byte line got written, it goes back to 120.
    const off_t before = fstat(fd_.get(), &info) == 0 ? info.st_size : -1;
    const int error = corvella::writeAll(fd_.get(), text.data(), text.size());
    if (error == 0) {
        return corvella::FileResult::success();
    }
    // A line written in part would join the next one: the part goes.
    if (before >= 0) {
        static_cast<void>(corvella::truncateTo(fd_.get(), before));
    }
    corvella::FileResult failure = corvella::systemFailure(
        "cannot write " + corvella::quotedPath(runningRecordPath(folder_, id_)), error);
    // Only the first failure is kept; later ones are told by the return value alone.
    if (!writeFailure_) {
        writeFailure_ = failure;
    }
    return failure;
}

corvella::FileResult BatchJournal::end(const BatchTotals& totals) {
    // add takes the mutex itself and std::mutex is not recursive, so the lock below must wait
    // until it has returned.
    if (corvella::FileResult written = add(journalLine(totals)); !written) {
        return written;
    }
    const std::lock_guard lock(mutex_);
    const std::string from = runningRecordPath(folder_, id_);
    // An ended record already under this name is not overwritten; the rename fails and this record
    // stays in "running".
    if (const int error = corvella::renameNoReplace(from, endedRecordPath(folder_, id_));
        error != 0) {
        corvella::FileResult failure =
            corvella::systemFailure("cannot file " + corvella::quotedPath(from), error);
        if (!writeFailure_) {
            writeFailure_ = failure;
        }
        return failure;
    }
    return corvella::FileResult::success();
}

std::optional<corvella::FileResult> BatchJournal::writeFailure() const {
    const std::lock_guard lock(mutex_);
    return writeFailure_;
}
