#include "engine/kz_brevand.h"

#include <cerrno>
#include <mutex>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include <QDateTime>

#include "corvella/dates.h"
#include "corvella/file_copy.h"
#include "corvella/file_url.h"
#include "corvella/fu_files.h"
#include "corvella/fu_safety.h"
#include "corvella/pakkon.h"
#include "corvella/paths.h"
#include "corvella/posix_support.h"
#include "engine/batch_texts.h"
#include "engine/name_index.h"
#include "engine/ordered_work.h"

using corvella::FileUrl;

namespace {

// `path` relative to `folder` when it lies inside it; its file name otherwise.
std::string relativeOrName(const std::string& folder, const std::string& path) {
    return std::string(corvella::relativePathIn(folder, path).value_or(corvella::fileNameOf(path)));
}

// A small copy is over in a moment: made on a worker, its progress passed on afterwards looks
// the same. Copies of larger files are made on the calling thread, their progress seen live.
constexpr std::int64_t kLiveProgressSize = 8 * 1024 * 1024;
// A replacement costs file-system latency (a link, a new file, a rename) rather than bytes, so
// a few are carried out at once.
constexpr std::size_t kCopyThreads = 4;

}  // namespace

// One match of a dropped file: planned on the calling thread, carried out by `carryOut` (on a
// worker, or on the calling thread when `live`), then accounted for in order by `account`.
struct KZBrevand::Replacement {
    std::size_t dropped = 0;  // position in filesToReplace_
    std::string target;
    batch_texts::CopyProgressSpan span{};
    std::string backupCopy;  // where the original is kept; empty without backup
    bool live = false;
    bool afterEarlier = false;                    // waits for every earlier replacement
    std::optional<std::size_t> sameTargetBefore;  // an earlier replacement of the same file
    // The match's size as planned; read again when an earlier replacement changed the file.
    std::int64_t sizeBefore = 0;

    // The outcome.
    bool backupKept = false;  // the original is in the backup folder (kept here or before)
    bool backedUpHere = false;
    std::vector<double> backupProgress;
    std::vector<double> replaceProgress;
    corvella::FileResult backupResult = corvella::FileResult::success();
    corvella::FileResult replaceResult = corvella::FileResult::success();
};

// The state of one run, dropped when it ends.
struct KZBrevand::Run {
    std::shared_ptr<const std::vector<std::string>> listing;
    std::vector<Replacement> replacements;
    // For each dropped file, its replacements: [first, end) in `replacements`.
    std::vector<std::pair<std::size_t, std::size_t>> replacementsOf;
    // The dropped files, once per completed replacement or destination copy, in order.
    std::vector<std::string> usedFiles;
    // Dropped files of which a copy failed: the used-file policy leaves them where they are.
    std::set<std::string> incompleteFiles;
    // For each dropped file, whether it could be read when the batch was planned; one that could
    // not is a failure and is copied nowhere.
    std::vector<bool> droppedReadable;
    // Folders made inside the backup folder so far, each made once.
    std::mutex backupFoldersMutex;
    std::unordered_set<std::string> backupFolders;
};

KZBrevand::KZBrevand(std::string batchId, BRVWorkflow settings,
                     std::vector<std::string> filesToReplace, BatchEnvironment environment)
    : batchId_(std::move(batchId)),
      settings_(std::move(settings)),
      environment_(std::move(environment)),
      searchFolder_(corvella::withoutTrailingSlashes(settings_.searchFolder)),
      filesToReplace_(std::move(filesToReplace)),
      n_(static_cast<std::int64_t>(filesToReplace_.size())) {}

corvella::FUListCached& KZBrevand::sharedFileListCache() {
    // Never destroyed: batches on other threads may still use it while the process ends, and
    // freeing a large listing at exit is work for nothing.
    static corvella::FUListCached& cache = *new corvella::FUListCached(30);
    return cache;
}

void KZBrevand::run(const std::vector<std::string>& foldersDragged) {
    const auto& preferences = settings_.preferences;
    if (const std::optional<std::string> refusal = settings_.dropRefusal(foldersDragged)) {
        // Starters refuse such a drop first; a batch never carries one out.
        reportFailure("Refused the drop", corvella::FileResult::failure(*refusal));
        endRun();
        return;
    }
    searchPhase_ = batch_texts::seekingPhase(corvella::fu_getFileNameFromPath(searchFolder_));
    reportStatus(batchId_, searchPhase_, "");

    Run run;
    run.listing = listSearchTree();
    reportStatus("", "", "");

    if (preferences.backupOriginalFiles) {
        makeBackupFolder();
    }
    planReplacements(run);
    replaceAll(run);
    reportProgress("", std::nullopt);

    if (preferences.zipBackup && preferences.backupOriginalFiles) {
        zipBackupFolder();
    } else if (filesToZip_.empty()) {
        removeEmptyBackupFolder();
    }
    applyUsedFilePolicy(run);
    removeEmptyDroppedFolders(foldersDragged);
    endRun();
}

void KZBrevand::endRun() {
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
    environment_.failureSink(what + ": " + result.error());
}

std::string KZBrevand::compactStamp() const {
    const QDateTime now = environment_.clock();
    return corvella::du_getCompactDate(now) + "-" + corvella::du_getCompactTimeSec(now);
}

void KZBrevand::reportFinished() {
    if (delegate) {
        delegate->notifyFinished(batchId_);
    }
}

std::shared_ptr<const std::vector<std::string>> KZBrevand::listSearchTree() {
    if (searchFolder_.empty()) {
        // No search folder set: nothing is searched (never the working folder).
        return std::make_shared<const std::vector<std::string>>();
    }
    corvella::KZRecursiveProgress progress({.size = 0.5}, this);
    return sharedFileListCache().getSharedFiles(
        searchFolder_, {.searchInHiddenFolders = settings_.preferences.searchInHiddenFolders},
        &progress);
}

void KZBrevand::makeBackupFolder() {
    // Batches started in the same second get folders of their own.
    corvella::MadePath made = corvella::fu_createNumberedFolder(
        searchFolder_ + "/" + settings_.preferences.backupFolderName + " " + compactStamp());
    backupPath_ = std::move(made.path);
    backupFolderMade_ = made.result.ok();
    reportStatus(
        "", batch_texts::creatingBackupPhase(corvella::fu_getFileNameFromPath(backupPath_)), "");
    if (!made.result) {
        reportFailure("Could not create the backup folder", made.result);
    }
}

void KZBrevand::planReplacements(Run& run) {
    std::vector<std::string> names;
    names.reserve(filesToReplace_.size());
    for (const std::string& dropped : filesToReplace_) {
        names.push_back(corvella::fu_getFileNameFromPath(dropped));
    }
    // Earlier batches' backup folders sit directly in the search folder: their copies are never
    // matched, so a later batch cannot overwrite a backup.
    const std::string backupPrefix = settings_.preferences.backupFolderName + " ";
    const auto hashes = name_match::nameHashesOf(run.listing);
    const NameIndex index(names);
    const auto positions = index.positionsIn(*run.listing, *hashes, [&](const std::string& path) {
        const auto relative = corvella::relativePathIn(searchFolder_, path);
        return relative && relative->starts_with(backupPrefix) &&
               relative->find('/', backupPrefix.size()) != std::string_view::npos;
    });

    std::unordered_map<std::string, std::size_t> lastReplacementOf;
    for (std::size_t k = 0; k < filesToReplace_.size(); ++k) {
        const std::string& dropped = filesToReplace_[k];
        // Dropped files of one name replace the same files, and one may be among the others'
        // matches: such a file's replacements wait for every earlier one, as if made one by one.
        const bool repeatedName = index.repeatsAnEarlierName(k);
        const std::optional<corvella::FileFacts> droppedFacts =
            corvella::fu_fileFacts(dropped, corvella::Links::followed);
        const int lookError = errno;
        run.droppedReadable.push_back(droppedFacts.has_value());
        if (!droppedFacts) {
            reportFailure("Could not read the dropped file " + dropped,
                          corvella::systemFailure("cannot look at it", lookError));
            run.incompleteFiles.insert(dropped);
            run.replacementsOf.emplace_back(run.replacements.size(), run.replacements.size());
            continue;
        }
        const corvella::FileIdentity droppedIdentity = droppedFacts->identity;
        std::vector<std::pair<std::string, std::int64_t>> matches;  // each with its size
        for (const std::size_t position : positions[k]) {
            const std::string& candidate = (*run.listing)[position];
            const std::optional<corvella::FileFacts> facts = corvella::fu_fileFacts(candidate);
            if (facts && !facts->isAlias && facts->identity != droppedIdentity) {
                matches.emplace_back(candidate, facts->size);
            }
        }
        const auto matchCount = static_cast<std::int64_t>(matches.size());
        const bool live = droppedFacts->size > kLiveProgressSize;
        const std::size_t first = run.replacements.size();
        for (std::size_t j = 0; j < matches.size(); ++j) {
            Replacement& replacement = run.replacements.emplace_back();
            replacement.dropped = k;
            replacement.target = std::move(matches[j].first);
            replacement.sizeBefore = matches[j].second;
            replacement.span = {static_cast<std::int64_t>(k) + 1, static_cast<std::int64_t>(j) + 1,
                                n_, matchCount, settings_.preferences.backupOriginalFiles};
            if (replacement.span.backup) {
                // The copy keeps the match's place in the tree, so same-named matches keep
                // their own backup.
                replacement.backupCopy =
                    backupPath_ + "/" + relativeOrName(searchFolder_, replacement.target);
            }
            replacement.live = live;
            replacement.afterEarlier = repeatedName;
            const auto [last, added] = lastReplacementOf.try_emplace(replacement.target, first + j);
            if (!added) {
                replacement.sameTargetBefore = last->second;
                last->second = first + j;
            }
        }
        run.replacementsOf.emplace_back(first, run.replacements.size());
        f_ += matchCount;
    }
}

void KZBrevand::replaceAll(Run& run) {
    std::vector<OrderedWork::Order> orders;
    orders.reserve(run.replacements.size());
    for (const Replacement& replacement : run.replacements) {
        orders.push_back({replacement.live, replacement.afterEarlier});
    }
    OrderedWork work(std::move(orders), kCopyThreads,
                     [&](std::size_t i) { carryOut(run, run.replacements[i]); });
    for (std::size_t k = 0; k < filesToReplace_.size(); ++k) {
        const auto [first, end] = run.replacementsOf[k];
        const std::string name = corvella::fu_getFileNameFromPath(filesToReplace_[k]);
        if (first == end) {
            if (run.droppedReadable[k]) {
                copyToDestinationFolders(run, filesToReplace_[k], name);
            }
            continue;
        }
        reportStatus("", batch_texts::replacingPhase(name),
                     batch_texts::replacingSubPhase(static_cast<std::int64_t>(k) + 1, n_,
                                                    static_cast<std::int64_t>(end - first)));
        for (std::size_t i = first; i < end; ++i) {
            work.await(i);
            account(run, run.replacements[i]);
        }
    }
}

void KZBrevand::carryOut(Run& run, Replacement& replacement) {
    const std::string& dropped = filesToReplace_[replacement.dropped];
    // Progress of a live copy goes out at once; a worker's is recorded for `account`.
    using SpanValue = double (batch_texts::CopyProgressSpan::*)(double) const;
    const auto progressInto = [&replacement, this](std::vector<double>& record,
                                                   SpanValue toBatch) -> corvella::CopyProgress {
        return [&replacement, &record, toBatch, this](double fraction) {
            if (replacement.live) {
                reportProgress("", (replacement.span.*toBatch)(fraction));
            } else {
                record.push_back(fraction);
            }
        };
    };
    if (replacement.sameTargetBefore) {
        replacement.sizeBefore = corvella::fu_getFileSize(replacement.target);
    }
    if (!replacement.backupCopy.empty()) {
        // A file replaced twice in one batch (two dropped files of one name) keeps the
        // original in the backup, not the first replacement.
        const auto before = replacement.sameTargetBefore;
        if (before && run.replacements[*before].backupKept) {
            replacement.backupKept = true;
        } else {
            replacement.backupResult =
                backUp(run, replacement.target, replacement.backupCopy,
                       progressInto(replacement.backupProgress,
                                    &batch_texts::CopyProgressSpan::backupCopy));
            if (!replacement.backupResult) {
                return;
            }
            replacement.backupKept = replacement.backedUpHere = true;
        }
    }
    replacement.replaceResult = corvella::fu_copyFileWithProgress(
        dropped, replacement.target, corvella::IfTargetExists::replace,
        progressInto(replacement.replaceProgress, &batch_texts::CopyProgressSpan::replaceCopy));
}

corvella::FileResult KZBrevand::backUp(Run& run, const std::string& target,
                                       const std::string& backupCopy,
                                       const corvella::CopyProgress& progress) const {
    const std::string folder(corvella::parentOf(backupCopy));
    bool made = false;
    {
        std::lock_guard lock(run.backupFoldersMutex);
        made = run.backupFolders.contains(folder);
    }
    if (!made) {
        if (corvella::FileResult created = corvella::fu_createFolder(folder); !created) {
            return created;
        }
        std::lock_guard lock(run.backupFoldersMutex);
        run.backupFolders.insert(folder);
    }
    return corvella::fu_keepFileAs(target, backupCopy, progress);
}

void KZBrevand::account(Run& run, const Replacement& replacement) {
    const std::string& dropped = filesToReplace_[replacement.dropped];
    for (const double fraction : replacement.backupProgress) {
        reportProgress("", replacement.span.backupCopy(fraction));
    }
    if (!replacement.backupResult) {
        reportFailure("Could not back up " + replacement.target + " (left as it was)",
                      replacement.backupResult);
        run.incompleteFiles.insert(dropped);
        return;
    }
    if (replacement.backedUpHere) {
        filesToZip_.push_back(replacement.backupCopy);
    }
    for (const double fraction : replacement.replaceProgress) {
        reportProgress("", replacement.span.replaceCopy(fraction));
    }
    if (!replacement.replaceResult) {
        reportFailure("Could not replace " + replacement.target, replacement.replaceResult);
        run.incompleteFiles.insert(dropped);
        return;
    }
    ++totalCount_;
    totalSize_ += replacement.sizeBefore;
    run.usedFiles.push_back(dropped);
}

void KZBrevand::copyToDestinationFolders(Run& run, const std::string& dropped,
                                         const std::string& name) {
    for (const BRVDestFolder& destination : settings_.destFolderList) {
        if (!destination.destinationFolderUrl || destination.isConditional) {
            continue;
        }
        const FileUrl target =
            destination.destinationFolderUrl->append(name, FileUrl::Then::createParent);
        const corvella::FileResult copied =
            corvella::fu_copyFile(dropped, target.path(), corvella::IfTargetExists::fail);
        if (!copied) {
            reportFailure("Could not copy " + dropped + " into a destination folder", copied);
            run.incompleteFiles.insert(dropped);
            continue;
        }
        run.usedFiles.push_back(dropped);
    }
}

void KZBrevand::removeEmptyBackupFolder() {
    // The folder this batch made holds nothing of the batch's; one that something else has put
    // a file into stays, and that is no failure.
    if (backupFolderMade_) {
        static_cast<void>(corvella::fu_removeEmptyFolders(backupPath_));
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
        entries.push_back({copy, relativeOrName(backupPath_, copy)});
    }
    if (entries.empty()) {
        // Nothing was backed up: no archive to make.
        removeEmptyBackupFolder();
        finishBatch();
        return;
    }
    // The backup folder goes only once its zip is written, checked and in the search folder.
    corvella::FileResult result = corvella::Pakkon().zipEntries(entries, zipPath);
    if (result) {
        result = corvella::fu_copyFile(zipPath, searchFolder_ + "/" + zipName,
                                       corvella::IfTargetExists::fail);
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
        // A file dropped from inside the search tree fixes its namesakes and stays where it is.
        if (run.incompleteFiles.contains(path) || !handled.insert(path).second ||
            corvella::fu_liesWithin(path, searchFolder_)) {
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
                    corvella::du_formatDate(environment_.clock(), "ddMMMyy_HHmmss");
                const FileUrl target =
                    file.parent()
                        .append(preferences.usedFileSubfolder, FileUrl::Then::createParent)
                        .append(stamp, FileUrl::Then::createParent)
                        .append(file.lastPathComponent(), FileUrl::Then::createParent);
                result = corvella::fu_moveFile(file, target, corvella::IfTargetExists::replace);
                break;
            }
        }
        if (!result) {
            reportFailure("Could not handle the used file " + path, result);
        }
    }
}

void KZBrevand::removeEmptyDroppedFolders(const std::vector<std::string>& foldersDragged) {
    // A folder that still holds a file anywhere below it stays, and so does any folder of the
    // search tree; that is no failure.
    for (const std::string& folder : foldersDragged) {
        if (!corvella::fu_liesWithin(folder, searchFolder_)) {
            static_cast<void>(corvella::fu_removeEmptyFolders(folder));
        }
    }
}

void KZBrevand::finishBatch() {
    if (f_ >= 1) {
        reportStatus("", batch_texts::donePhase(f_, n_), "");
    }
    reportFinished();
}
