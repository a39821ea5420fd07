#include "engine/kz_brevand.h"

#include <set>
#include <utility>

#include <QDateTime>

#include "corvella/dates.h"
#include "corvella/file_url.h"
#include "corvella/fu_files.h"
#include "corvella/fu_safety.h"
#include "corvella/pakkon.h"
#include "engine/batch_texts.h"
#include "engine/failure_log.h"
#include "engine/name_index.h"

using corvella::FileUrl;

namespace {

std::string withoutTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') {
        path.pop_back();
    }
    return path;
}

// "<date>-<time>" of now, as the backup folder and the zip are stamped.
std::string compactStamp() {
    const QDateTime now = QDateTime::currentDateTime();
    return corvella::du_getCompactDate(now, false) + "-" + corvella::du_getCompactTimeSec(now);
}

// `path` relative to `folder` when it lies inside it; its file name otherwise.
std::string relativeTo(const std::string& folder, const std::string& path) {
    const std::string prefix = folder + "/";
    if (path.size() > prefix.size() && path.compare(0, prefix.size(), prefix) == 0) {
        return path.substr(prefix.size());
    }
    return corvella::fu_getFileNameFromPath(path);
}

}  // namespace

// The state of one run, dropped when it ends.
struct KZBrevand::Run {
    std::vector<std::string> listing;
    std::int64_t fileCounter = 0;
    std::vector<std::string> matchingFiles;
    std::int64_t copyCounter = 0;
    // The dropped files, once per completed replacement or destination copy, in order.
    std::vector<std::string> usedFiles;
    // Dropped files of which a copy failed: the used-file policy leaves them where they are.
    std::set<std::string> incompleteFiles;
};

KZBrevand::KZBrevand(std::string batchId, BRVWorkflow settings,
                     std::vector<std::string> filesToReplace)
    : batchId_(std::move(batchId)),
      settings_(std::move(settings)),
      searchFolder_(withoutTrailingSlashes(settings_.searchFolder)),
      filesToReplace_(std::move(filesToReplace)),
      n_(static_cast<std::int64_t>(filesToReplace_.size())) {}

corvella::FUListCached& KZBrevand::sharedFileListCache() {
    static corvella::FUListCached cache(30);
    return cache;
}

void KZBrevand::run(const std::vector<std::string>& foldersDragged) {
    const auto& preferences = settings_.preferences;
    searchPhase_ = batch_texts::seekingPhase(corvella::fu_getFileNameFromPath(searchFolder_));
    reportStatus(batchId_, searchPhase_, "");

    Run run;
    run.listing = listSearchTree();
    reportStatus("", "", "");

    if (preferences.backupOriginalFiles) {
        makeBackupFolder();
    }

    const NameIndex index(run.listing);
    for (const std::string& dropped : filesToReplace_) {
        ++run.fileCounter;
        const std::string name = corvella::fu_getFileNameFromPath(dropped);
        run.matchingFiles.clear();
        for (const std::size_t position : index.positionsOf(name)) {
            const std::string& candidate = run.listing[position];
            if (corvella::fu_isAlias(candidate) || corvella::fu_isSameFile(candidate, dropped)) {
                continue;
            }
            run.matchingFiles.push_back(candidate);
            ++f_;
        }
        if (!run.matchingFiles.empty()) {
            replaceMatches(run, dropped, name);
        } else {
            copyToDestinationFolders(run, dropped, name);
        }
    }
    reportProgress("", std::nullopt);

    if (preferences.zipBackup && preferences.backupOriginalFiles) {
        zipBackupFolder();
    }
    applyUsedFilePolicy(run);
    removeEmptyDroppedFolders(foldersDragged);
    finishBatch();
    if (delegate) {
        delegate->notifyTotals(batchId_, totalCount_, totalSize_);
    }
}

void KZBrevand::kzProgressNotifyProgress(double percentage, const std::optional<std::string>&) {
    reportProgress(batchId_, percentage);
    reportStatus(batchId_, searchPhase_, "");
}

void KZBrevand::reportStatus(const std::string& batchId, const std::string& phase,
                             const std::string& subPhase) {
    if (delegate) {
        delegate->notifyStatus(batchId, phase, subPhase);
    }
}

void KZBrevand::reportProgress(const std::string& batchId, std::optional<double> percentage) {
    if (delegate) {
        delegate->notifyProgress(batchId, percentage);
    }
}

void KZBrevand::reportFailure(const std::string& what, const corvella::FileResult& result) {
    ++failures_;
    logFailure(what, result);
}

void KZBrevand::reportFinished() {
    if (delegate) {
        delegate->notifyFinished(batchId_);
    }
}

std::vector<std::string> KZBrevand::listSearchTree() {
    if (searchFolder_.empty()) {
        return {};  // no search folder set: nothing is searched (never the working folder)
    }
    corvella::KZRecursiveProgress progress(0.5, 0.0, this);
    std::vector<std::string> listing = sharedFileListCache().getFiles(
        searchFolder_, true, {}, settings_.preferences.searchInHiddenFolders, &progress);
    // Earlier batches' backup folders sit directly in the search folder: their copies are
    // never matched, so a later batch cannot overwrite a backup.
    const std::string backupPrefix =
        searchFolder_ + "/" + settings_.preferences.backupFolderName + " ";
    std::erase_if(listing, [&](const std::string& path) {
        return path.compare(0, backupPrefix.size(), backupPrefix) == 0 &&
               path.find('/', backupPrefix.size()) != std::string::npos;
    });
    return listing;
}

void KZBrevand::makeBackupFolder() {
    const std::string base =
        searchFolder_ + "/" + settings_.preferences.backupFolderName + " " + compactStamp();
    // Batches started in the same second get folders of their own.
    backupPath_ = base;
    corvella::FileResult created = corvella::fu_createNewFolder(backupPath_);
    for (int attempt = 2; !created && corvella::fu_fileExists(backupPath_) && attempt < 1000;
         ++attempt) {
        backupPath_ = base + "-" + std::to_string(attempt);
        created = corvella::fu_createNewFolder(backupPath_);
    }
    reportStatus(
        "", batch_texts::creatingBackupPhase(corvella::fu_getFileNameFromPath(backupPath_)), "");
    if (!created) {
        reportFailure("Could not create the backup folder", created);
    }
}

void KZBrevand::replaceMatches(Run& run, const std::string& dropped, const std::string& name) {
    const auto matchCount = static_cast<std::int64_t>(run.matchingFiles.size());
    reportStatus("", batch_texts::replacingPhase(name),
                 batch_texts::replacingSubPhase(run.fileCounter, n_, matchCount));
    run.copyCounter = 0;
    for (const std::string& target : run.matchingFiles) {
        ++run.copyCounter;
        const batch_texts::CopyProgressSpan span{run.fileCounter, run.copyCounter, n_, matchCount,
                                                 settings_.preferences.backupOriginalFiles};
        const std::int64_t sizeBefore = corvella::fu_getFileSize(target, false);
        if (span.backup && !backUp(target, span)) {
            run.incompleteFiles.insert(dropped);
            continue;
        }
        const corvella::FileResult replaced = corvella::fu_copyFileWithProgress(
            dropped, target, true,
            [&](double fraction) { reportProgress("", span.replaceCopy(fraction)); });
        if (!replaced) {
            reportFailure("Could not replace " + target, replaced);
            run.incompleteFiles.insert(dropped);
            continue;
        }
        ++totalCount_;
        totalSize_ += sizeBefore;
        run.usedFiles.push_back(dropped);
    }
}

bool KZBrevand::backUp(const std::string& target, const batch_texts::CopyProgressSpan& span) {
    // The copy keeps the match's place in the tree, so same-named matches keep their own backup.
    const std::string backupCopy = backupPath_ + "/" + relativeTo(searchFolder_, target);
    filesToZip_.push_back(backupCopy);
    const std::string folder = FileUrl::fromPath(backupCopy).parent().path();
    corvella::FileResult result = corvella::FileResult::success();
    if (!backupFolders_.contains(folder)) {
        result = corvella::fu_createFolder(folder);
        if (result) {
            backupFolders_.insert(folder);
        }
    }
    if (result) {
        result = corvella::fu_keepFileAs(target, backupCopy, [&](double fraction) {
            reportProgress("", span.backupCopy(fraction));
        });
    }
    if (!result) {
        reportFailure("Could not back up " + target + " (left as it was)", result);
        filesToZip_.pop_back();
    }
    return result.ok();
}

void KZBrevand::copyToDestinationFolders(Run& run, const std::string& dropped,
                                         const std::string& name) {
    for (const BRVDestFolder& destination : settings_.destFolderList) {
        if (!destination.destinationFolderUrl || destination.isConditional) {
            continue;
        }
        const FileUrl target = destination.destinationFolderUrl->append(name, true);
        const corvella::FileResult copied = corvella::fu_copyFile(dropped, target.path(), false);
        if (!copied) {
            reportFailure("Could not copy " + dropped + " into a destination folder", copied);
            run.incompleteFiles.insert(dropped);
            continue;
        }
        run.usedFiles.push_back(dropped);
    }
}

void KZBrevand::zipBackupFolder() {
    reportStatus("", batch_texts::zippingPhase(static_cast<std::int64_t>(filesToZip_.size())), "");
    const std::string zipName =
        settings_.preferences.backupFolderName + "_" + compactStamp() + ".zip";
    const std::string zipPath = backupPath_ + "/" + zipName;
    std::vector<corvella::ZipEntry> entries;
    entries.reserve(filesToZip_.size());
    for (const std::string& copy : filesToZip_) {
        entries.push_back({copy, relativeTo(backupPath_, copy)});
    }
    if (entries.empty()) {
        // Nothing was backed up: no archive to make, and the backup folder holds nothing.
        corvella::fu_removeEmptyFolders(backupPath_);
        finishBatch();
        return;
    }
    // The backup folder goes only once its zip is written, checked and in the search folder.
    corvella::FileResult result = corvella::Pakkon().zipEntries(entries, zipPath);
    if (result) {
        result = corvella::fu_copyFile(zipPath, searchFolder_ + "/" + zipName, false);
    }
    if (result) {
        result = corvella::fu_deleteFile(backupPath_);
    }
    if (!result) {
        reportFailure("Could not zip the backup folder " + backupPath_ + " (kept as it is)",
                      result);
    }
    finishBatch();
}

void KZBrevand::applyUsedFilePolicy(const Run& run) {
    using Policy = BRVWorkflow::UsedFilePolicy;
    const auto& preferences = settings_.preferences;
    if (preferences.usedFilePolicy == Policy::ignore || run.usedFiles.empty()) {
        return;
    }
    // The copies reach the disk before the files they came from are moved or deleted.
    std::vector<std::string> copiedInto = {searchFolder_};
    for (const BRVDestFolder& destination : settings_.destFolderList) {
        if (destination.destinationFolderUrl) {
            copiedInto.push_back(destination.destinationFolderUrl->path());
        }
    }
    if (const corvella::FileResult synced = corvella::fu_syncFileSystems(copiedInto); !synced) {
        reportFailure("Could not make the copies safe, so the used files stay where they are",
                      synced);
        return;
    }
    std::set<std::string> handled;
    for (const std::string& path : run.usedFiles) {
        if (run.incompleteFiles.contains(path) || !handled.insert(path).second) {
            continue;
        }
        const FileUrl file = FileUrl::fromPath(path);
        corvella::FileResult result = corvella::FileResult::success();
        switch (preferences.usedFilePolicy) {
            case Policy::ignore:
                break;
            case Policy::moveToThrash:
                result = file.moveToTrash();
                break;
            case Policy::deleteFile:
                result = corvella::fu_deleteFile(path);
                break;
            case Policy::putInSubfolder: {
                const std::string stamp =
                    corvella::du_formatDate(QDateTime::currentDateTime(), "ddMMMyy_HHmmss");
                const FileUrl target = file.parent()
                                           .append(preferences.usedFileSubfolder, true)
                                           .append(stamp, true)
                                           .append(file.lastPathComponent(), true);
                result = corvella::fu_moveFile(file, target, true);
                break;
            }
        }
        if (!result) {
            reportFailure("Could not handle the used file " + path, result);
        }
    }
}

void KZBrevand::removeEmptyDroppedFolders(const std::vector<std::string>& foldersDragged) {
    // A folder that still holds a file anywhere below it stays; that is no failure.
    for (const std::string& folder : foldersDragged) {
        corvella::fu_removeEmptyFolders(folder);
    }
}

void KZBrevand::finishBatch() {
    if (f_ >= 1) {
        reportStatus("", batch_texts::donePhase(f_, n_), "");
    }
    reportFinished();
}
