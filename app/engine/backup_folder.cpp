#include "engine/backup_folder.h"

#include <algorithm>
#include <cerrno>
#include <functional>
#include <set>
#include <string_view>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

#include "corvella/backup_mark.h"
#include "corvella/dates.h"
#include "corvella/dir_reader.h"
#include "corvella/file_copy.h"
#include "corvella/file_facts.h"
#include "corvella/fu_files.h"
#include "corvella/fu_safety.h"
#include "corvella/paths.h"
#include "corvella/posix_support.h"
#include "engine/backup_retention_rule.h"
#include "journal/batch_record.h"
#include "journal/journal_folder.h"

namespace {

// The zip is written in the backup folder under the mark's name and this suffix, which no original
// can have; libzip's own temporary files there begin with that name too.
constexpr const char* kZipWorkSuffix = ".zip";

// What a batch cut short left is abandoned once it has not changed for an hour.
constexpr std::int64_t kAbandonedAfterNs = 3600LL * 1'000'000'000;

corvella::FileResult writeMark(int folder, const std::string& folderPath) {
    static constexpr std::string_view kMarkText =
        "Brevand keeps the originals of the files it replaced here. It never searches this "
        "folder.\n";
    return corvella::writeFolderMark(folder, folderPath, corvella::kBackupMarkName, kMarkText);
}

// `path` relative to `folder` when it lies inside it; its file name otherwise.
std::string relativeOrName(const std::string& folder, const std::string& path) {
    return std::string(corvella::relativePathIn(folder, path).value_or(corvella::fileNameOf(path)));
}

// Calls `visit` with each folder directly in the search folder and its descriptor (a link is
// not followed).
void eachFolderIn(const corvella::FolderBeneath& searchRoot,
                  const std::function<void(const corvella::DirEntry& entry, int folder)>& visit) {
    corvella::DirReader reader;
    std::vector<corvella::DirEntry> entries;
    // A folder is read from its start: a descriptor of its own.
    const corvella::UniqueFd top(openat(searchRoot.fd(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!top.valid() || reader.read(top.get(), entries) != 0) {
        return;
    }
    for (const corvella::DirEntry& entry : entries) {
        if (corvella::entryType(searchRoot.fd(), entry) != DT_DIR) {
            continue;
        }
        const corvella::UniqueFd folder(openat(searchRoot.fd(), entry.name.c_str(),
                                               O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (folder.valid()) {
            visit(entry, folder.get());
        }
    }
}

}  // namespace

BackupFolder::BackupFolder(Setup setup)
    : searchRoot_(*setup.searchRoot),
      backupName_(std::move(setup.backupName)),
      reports_(std::move(setup.reports)) {}

std::string BackupFolder::plannedPath(const QDateTime& now) const {
    return corvella::fu_freeNumberedPath(searchRoot_.path() + "/" + backupName_ + " " +
                                         corvella::du_getCompactDate(now) + "-" +
                                         corvella::du_getCompactTimeSec(now));
}

void BackupFolder::make(const QDateTime& now, const std::string& planned) {
    // Batches started in the same second get folders of their own.
    const std::string stem = searchRoot_.path() + "/" + backupName_ + " " +
                             corvella::du_getCompactDate(now) + "-" +
                             corvella::du_getCompactTimeSec(now);
    corvella::MadePath made = corvella::fu_createNumberedFolder(stem, writeMark);
    path_ = made.path;
    if (made.result) {
        root_ = corvella::FolderBeneath::open(made.path);
        if (!root_) {
            made.result =
                corvella::systemFailure("cannot open " + corvella::quotedPath(made.path), errno);
            static_cast<void>(
                corvella::fu_removeMarkedFolder(made.path, corvella::kBackupMarkName));
        }
    }
    if (!made.result) {
        reports_.record.add(backupFolderLine({}));
        reports_.failure("Could not create the backup folder", made.result);
        return;
    }
    if (made.path != planned) {
        reports_.record.add(backupFolderLine(made.path));
    }
    made_ = true;
}

corvella::FileResult BackupFolder::keep(const corvella::EntryAt& target,
                                        const std::string& relative,
                                        const corvella::CopyProgress& progress) const {
    if (!root_) {
        return corvella::FileResult::failure("there is no backup folder");
    }
    const corvella::OpenedEntry copy = root_->entryAt(relative, corvella::MissingFolders::create);
    if (!copy.ok()) {
        return corvella::systemFailure(
            "cannot reach " + corvella::quotedPath(std::string(corvella::parentOf(copy.path))),
            copy.error);
    }
    return corvella::fu_keepFileAt(target, copy.at(), progress);
}

corvella::OpenedEntry BackupFolder::keptAt(const std::string& relative) const {
    return root_->entryAt(relative);
}

void BackupFolder::removeIfUnused() {
    // The folder this batch made holds nothing of the batch's but its mark; one that something
    // else has put a file into stays, marked, and that is no failure.
    if (!made_ || !kept_.empty()) {
        return;
    }
    const std::string mark = path_ + "/" + std::string(corvella::kBackupMarkName);
    unlink(mark.c_str());
    if (!corvella::fu_removeEmptyFolders(path_) && root_) {
        static_cast<void>(writeMark(root_->fd(), path_));
    }
}

void BackupFolder::zip(const BatchEnvironment::Zipper& zipper) {
    if (kept_.empty() || !root_) {
        // Nothing was backed up: no archive to make.
        removeIfUnused();
        return;
    }
    // The archive carries the mark too, and is written under a name no original can have.
    const std::string mark(corvella::kBackupMarkName);
    const std::string workName = mark + kZipWorkSuffix;
    std::vector<corvella::ZipEntry> entries;
    entries.reserve(kept_.size() + 1);
    entries.push_back({path_ + "/" + mark, mark});
    for (const std::string& copy : kept_) {
        entries.push_back({copy, relativeOrName(path_, copy)});
    }
    // The folder goes only once its zip is written, checked and safe in the search folder.
    corvella::FileResult result = zipper(entries, path_ + "/" + workName, reports_.progress);
    std::string zipPath;
    if (result) {
        corvella::MadePath placed = placeZip(workName);
        zipPath = std::move(placed.path);
        result = std::move(placed.result);
    }
    if (result) {
        result = flushZip(zipPath);
    }
    // The record names the zip before the first file of the folder goes: from then on an
    // original missing from the folder is found in the zip.
    if (result) {
        result = reports_.record.addFirst(zipLine(zipPath));
    }
    if (!result) {
        reports_.failure("Could not zip the backup folder " + path_ + " (kept as it is)", result);
        return;
    }
    zipPath_ = zipPath;
    if (const corvella::FileResult removed =
            corvella::fu_removeMarkedFolder(path_, corvella::kBackupMarkName);
        !removed) {
        reports_.failure("Could not remove the backup folder " + path_ +
                             " after zipping it (every original is in " + zipPath +
                             "; what the folder still holds stays there, marked)",
                         removed);
    }
}

std::string BackupFolder::originals() const {
    return !zipPath_.empty() ? zipPath_ : kept_.empty() ? std::string() : path_;
}

corvella::MadePath BackupFolder::placeZip(const std::string& workName) const {
    const std::string folderName = corvella::fu_getFileNameFromPath(path_);
    const std::string stem = folderName.starts_with(backupName_ + " ")
                                 ? backupName_ + "_" + folderName.substr(backupName_.size() + 1)
                                 : folderName;
    constexpr int kMostTries = 999;
    for (int number = 1;; ++number) {
        const std::string name =
            (number == 1 ? stem : stem + "-" + std::to_string(number)) + ".zip";
        const int error =
            corvella::renameNoReplaceAt(root_->fd(), workName, searchRoot_.fd(), name);
        if (error == 0 || error != EEXIST || number == kMostTries) {
            return {searchRoot_.path() + "/" + name,
                    error == 0
                        ? corvella::FileResult::success()
                        : corvella::systemFailure(
                              "cannot put the zip in " + corvella::quotedPath(searchRoot_.path()),
                              error)};
        }
    }
}

corvella::FileResult BackupFolder::flushZip(const std::string& zipPath) const {
    const std::string name = corvella::fu_getFileNameFromPath(zipPath);
    const corvella::UniqueFd zip(
        openat(searchRoot_.fd(), name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (!zip.valid() || fsync(zip.get()) != 0 || fsync(searchRoot_.fd()) != 0) {
        return corvella::systemFailure("cannot write " + corvella::quotedPath(zipPath) + " to disk",
                                       errno);
    }
    return corvella::FileResult::success();
}

void BackupFolder::applyRetention(const BackupRetention& keep, const QDateTime& now,
                                  const std::string& journalFolder) const {
    if (keep.rule == BackupRetention::Rule::allBatches) {
        return;
    }
    // A folder is read from its start: a descriptor of its own.
    const corvella::UniqueFd folder(
        openat(searchRoot_.fd(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    std::vector<corvella::DirEntry> entries;
    if (!folder.valid() || corvella::DirReader().read(folder.get(), entries) != 0) {
        return;
    }
    // The backups of batches still running, this one's among them, count among the kept ones and
    // stay whatever their age.
    std::set<std::pair<QDateTime, int>> running;
    const auto noteRunning = [&](const std::string& backupFolder) {
        if (const auto stamped =
                stampedBackupNamed(corvella::fu_getFileNameFromPath(backupFolder), backupName_)) {
            running.emplace(stamped->stamped, stamped->number);
        }
    };
    noteRunning(path_);
    if (!journalFolder.empty()) {
        for (const BatchRecord& record : readRunningRecords(journalFolder)) {
            noteRunning(record.header.backupFolder);
        }
    }
    const std::string& searchFolder = searchRoot_.path();
    const std::string mark(corvella::kBackupMarkName);
    std::vector<StampedBackup> backups;
    for (const corvella::DirEntry& entry : entries) {
        const auto stamped = stampedBackupNamed(entry.name, backupName_);
        if (!stamped) {
            continue;
        }
        const std::string path = searchFolder + "/" + entry.name;
        const unsigned char type = corvella::entryType(searchRoot_.fd(), entry);
        const bool marked = type == DT_DIR ? corvella::fu_fileFacts(path + "/" + mark).has_value()
                                           : type == DT_REG && corvella::isMarkedBackupZip(path);
        if (marked) {
            backups.push_back(*stamped);
        }
    }
    for (const StampedBackup& beyond : backupsBeyond(std::move(backups), keep, now)) {
        if (running.contains({beyond.stamped, beyond.number})) {
            continue;
        }
        const std::string path = searchFolder + "/" + beyond.name;
        if (const corvella::FileResult removed = corvella::fu_deleteFile(path); !removed) {
            reports_.failure("Could not remove the old backup " + path, removed);
        }
    }
}

void BackupFolder::removeAbandonedZipWork(const corvella::FolderBeneath& searchRoot,
                                          const QDateTime& now) {
    // A zip cut short leaves its work files in its backup folder; an hour after they were last
    // written, nothing is still making them. Backup folders sit directly in the search folder,
    // and are never listed.
    const std::int64_t nowNs = now.toMSecsSinceEpoch() * 1'000'000;
    const std::string mark(corvella::kBackupMarkName);
    const std::string zipWork = mark + kZipWorkSuffix;
    corvella::DirReader reader;
    std::vector<corvella::DirEntry> inside;
    eachFolderIn(searchRoot, [&](const corvella::DirEntry&, int folder) {
        if (faccessat(folder, mark.c_str(), F_OK, AT_SYMLINK_NOFOLLOW) != 0 ||
            reader.read(folder, inside) != 0) {
            return;
        }
        for (const corvella::DirEntry& work : inside) {
            const std::optional<corvella::FileFacts> facts =
                corvella::fu_fileFactsAt(folder, work.name);
            if (work.name.starts_with(zipWork) && facts && !facts->isAlias &&
                nowNs - facts->modifiedNs > kAbandonedAfterNs) {
                unlinkat(folder, work.name.c_str(), 0);
            }
        }
    });
}

void BackupFolder::removeUnnamedFolders(const corvella::FolderBeneath& searchRoot,
                                        const QDateTime& now) {
    const std::int64_t nowNs = now.toMSecsSinceEpoch() * 1'000'000;
    const std::string mark(corvella::kBackupMarkName);
    corvella::DirReader reader;
    std::vector<corvella::DirEntry> inside;
    eachFolderIn(searchRoot, [&](const corvella::DirEntry& entry, int folder) {
        // A new backup folder is made under a hidden name of the copies' kind, and only ever
        // holds its mark before it is named.
        if (!corvella::isCopyLeftover(entry.name)) {
            return;
        }
        const std::optional<corvella::FileFacts> facts =
            corvella::fu_fileFactsAt(searchRoot.fd(), entry.name);
        if (!facts || nowNs - facts->modifiedNs <= kAbandonedAfterNs ||
            reader.read(folder, inside) != 0 ||
            std::ranges::any_of(
                inside, [&mark](const corvella::DirEntry& held) { return held.name != mark; })) {
            return;
        }
        if (!inside.empty()) {
            unlinkat(folder, mark.c_str(), 0);
        }
        unlinkat(searchRoot.fd(), entry.name.c_str(), AT_REMOVEDIR);
    });
}
