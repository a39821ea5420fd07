#include "engine/kz_brevand.h"

#include <cerrno>
#include <map>
#include <mutex>
#include <set>
#include <unordered_map>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDateTime>

#include "corvella/backup_mark.h"
#include "corvella/dates.h"
#include "corvella/dir_reader.h"
#include "corvella/file_copy.h"
#include "corvella/file_url.h"
#include "corvella/fu_files.h"
#include "corvella/fu_safety.h"
#include "corvella/own_writes.h"
#include "corvella/pakkon.h"
#include "corvella/paths.h"
#include "corvella/posix_support.h"
#include "engine/backup_folder.h"
#include "engine/batch_texts.h"
#include "engine/internal/put_back_original.h"
#include "engine/name_index.h"
#include "engine/ordered_work.h"
#include "engine/used_files.h"

using corvella::FileUrl;

namespace {

// A small copy is over in a moment: made on a worker, its progress passed on afterwards looks
// the same. Copies of larger files are made on the calling thread, their progress seen live.
constexpr std::int64_t kLiveProgressSize = 8 * 1024 * 1024;
// A replacement costs file-system latency (a link, a new file, a rename) rather than bytes, so
// a few are carried out at once.
constexpr std::size_t kCopyThreads = 4;
// Matches are looked at on more threads: a look mostly waits for the disk, when it does any work.
constexpr std::size_t kLookThreads = 8;
}  // namespace

// One match of a dropped file: planned on the calling thread, carried out by `carryOut` (on a
// worker, or on the calling thread when `live`), then accounted for in order by `account`.
struct KZBrevand::Replacement {
    std::size_t dropped = 0;  // position in filesToReplace_
    std::string target;
    std::string relative;  // the target's path inside the search folder
    batch_texts::CopyProgressSpan span{};
    std::string backupCopy;  // where the original is kept; empty without backup
    bool live = false;
    bool afterEarlier = false;                    // waits for every earlier replacement
    std::optional<std::size_t> sameTargetBefore;  // an earlier replacement of the same file
    // The match as planned; read again when an earlier replacement changed the file.
    corvella::FileFacts before{};

    // The outcome.
    bool backupKept = false;  // the original is in the backup folder (kept here or before)
    bool backedUpHere = false;
    std::vector<double> backupProgress;
    std::vector<double> replaceProgress;
    corvella::FileResult backupResult = corvella::FileResult::success();
    corvella::FileResult replaceResult = corvella::FileResult::success();
    // The copy put in place, told from whatever replaces it later.
    std::optional<corvella::FileFacts> placed;
    // Put back to its original by the batch (its dropped file changed while it was copied).
    bool takenBack = false;
};

// The state of one run, dropped when it ends.
struct KZBrevand::Run {
    std::vector<std::string> foldersDragged;
    // The drop is refused: nothing is carried out.
    bool refused = false;
    // Shown before it runs: a match that changed since it was planned is left alone.
    bool previewed = false;
    bool carriedOut = false;
    std::shared_ptr<const corvella::FUList::Listing> tree;
    // The files of the search tree's listing, sharing its ownership: the name hashes kept with
    // a cached listing are found again by every batch it answers.
    std::shared_ptr<const corvella::FileList> listing;
    std::vector<Replacement> replacements;
    // For each dropped file, its replacements: [first, end) in `replacements`.
    std::vector<std::pair<std::size_t, std::size_t>> replacementsOf;
    // The dropped files, once per completed replacement or destination copy, in order.
    std::vector<std::string> usedFiles;
    // Dropped files of which a copy failed: the used-file policy leaves them where they are.
    std::set<std::string> incompleteFiles;
    // Whether every folder of the search tree was searched: a folder that was not may hold
    // matches of any dropped file, so then the used-file policy leaves every dropped file alone.
    bool wholeTreeSearched = true;
    // For each dropped file, what it was when the batch was planned: every copy from it must find
    // it so, and none is made when it could not be read (that is a failure).
    std::vector<std::optional<corvella::FileFacts>> droppedState;
    // One open folder on each file system the batch wrote to, flushed before a used file goes;
    // only noted when the used-file policy may remove used files.
    bool usedFilesMayGo = false;
    std::mutex writtenMutex;
    std::map<dev_t, corvella::UniqueFd> writtenFileSystems;

    // Notes that the batch writes into the folder open as `folder`.
    void notingWritesIn(int folder) {
        struct stat info {};
        if (!usedFilesMayGo || fstat(folder, &info) != 0) {
            return;
        }
        std::lock_guard lock(writtenMutex);
        if (!writtenFileSystems.contains(info.st_dev)) {
            writtenFileSystems.emplace(info.st_dev,
                                       corvella::UniqueFd(fcntl(folder, F_DUPFD_CLOEXEC, 0)));
        }
    }
};

KZBrevand::KZBrevand(std::string batchId, BRVWorkflow settings,
                     std::vector<std::string> filesToReplace, BatchEnvironment environment)
    : batchId_(std::move(batchId)),
      settings_(std::move(settings)),
      environment_(std::move(environment)),
      searchFolder_(corvella::withoutTrailingSlashes(settings_.searchFolder)),
      filesToReplace_(std::move(filesToReplace)),
      n_(static_cast<std::int64_t>(filesToReplace_.size())) {}

KZBrevand::~KZBrevand() = default;

corvella::FUListCached& KZBrevand::sharedFileListCache() {
    // Never destroyed: batches on other threads may still use it while the process ends, and
    // freeing a large listing at exit is work for nothing.
    static corvella::FUListCached& cache = *new corvella::FUListCached(30);
    return cache;
}

const BatchRecord& KZBrevand::plan(const std::vector<std::string>& foldersDragged) {
    if (!run_) {
        planOnce(foldersDragged);
        run_->previewed = true;
    }
    return plan_;
}

void KZBrevand::planOnce(const std::vector<std::string>& foldersDragged) {
    run_ = std::make_unique<Run>();
    Run& run = *run_;
    run.foldersDragged = foldersDragged;
    const auto& preferences = settings_.preferences;
    plan_.header = {
        .workflowId = settings_.id,
        .workflowName = settings_.name,
        .started = environment_.clock(),
        .searchFolder = searchFolder_,
        .dropped = filesToReplace_,
        .zipBackup = preferences.backupOriginalFiles && preferences.zipBackup,
        .usedFilePolicy = std::string(preferences.usedFilePolicy.rawValue()),
    };
    if (const std::optional<std::string> refusal = settings_.dropRefusal(foldersDragged)) {
        // Starters refuse such a drop first; a batch never carries one out.
        refuse("Refused the drop", corvella::FileResult::failure(*refusal));
        run.refused = true;
        return;
    }
    searchPhase_ = batch_texts::seekingPhase(corvella::fu_getFileNameFromPath(searchFolder_));
    reportStatus(batchId_, searchPhase_, "");
    run.usedFilesMayGo = preferences.usedFilePolicy != BRVWorkflow::UsedFilePolicy::ignore;
    run.tree = listSearchTree();
    run.listing = {run.tree, &run.tree->files};
    reportStatus("", "", "");
    run.wholeTreeSearched = run.tree->unsearched.empty();
    for (const corvella::FUList::Unsearched& unsearched : run.tree->unsearched) {
        refuse("Could not search " + unsearched.path, corvella::systemFailure(unsearched.error));
    }
    searchRoot_ = corvella::FolderBeneath::open(searchFolder_);
    if (preferences.backupOriginalFiles && searchRoot_) {
        backup_.emplace(BackupFolder::Setup{
            .searchRoot = &*searchRoot_,
            .backupName = preferences.backupFolderName,
            .reports = {
                .failure = [this](
                               const std::string& what,
                               const corvella::FileResult& result) { reportFailure(what, result); },
                .record = [this](const corvella::OrderedJson& line) { record(line); },
                .recordFirst =
                    [this](const corvella::OrderedJson& line) { return recordFirst(line); },
                .progress = [this](double done) { reportProgress("", done); },
            }});
        // The name the backup folder will get, unless another takes it first.
        plan_.header.backupFolder = backup_->plannedPath(environment_.clock());
    }
    planReplacements(run);
    planDestinationCopies(run);
    planUsedFiles(run);
}

void KZBrevand::refuse(const std::string& what, const corvella::FileResult& result) {
    plan_.failures.push_back({what, result.error()});
}

void KZBrevand::run(const std::vector<std::string>& foldersDragged) {
    if (!run_) {
        planOnce(foldersDragged);
    }
    Run& run = *run_;
    if (run.carriedOut) {
        return;
    }
    run.carriedOut = true;
    const auto& preferences = settings_.preferences;
    if (!run.refused && searchRoot_) {
        removeLeftovers(*run.tree);
    }
    // The record names the backup folder before it appears.
    startRecord();
    if (!run.refused && backup_) {
        backup_->make(environment_.clock(), plan_.header.backupFolder);
        reportStatus(
            "", batch_texts::creatingBackupPhase(corvella::fu_getFileNameFromPath(backup_->path())),
            "");
    }
    for (const FailureEntry& refusal : plan_.failures) {
        reportFailure(refusal.what, corvella::FileResult::failure(refusal.reason));
    }
    if (run.refused) {
        endRun();
        return;
    }
    if (backup_ && backup_->ready()) {
        run.notingWritesIn(backup_->fd());
        for (Replacement& replacement : run.replacements) {
            if (!replacement.backupCopy.empty()) {
                replacement.backupCopy = backup_->keptPath(replacement.relative);
            }
        }
    }
    environment_.afterPlanning();
    replaceAll(run);
    reportProgress("", std::nullopt);

    if (backup_) {
        if (preferences.zipBackup) {
            reportStatus(
                "", batch_texts::zippingPhase(static_cast<std::int64_t>(backup_->kept().size())),
                "");
            backup_->zip(environment_.zipper);
        } else {
            backup_->removeIfUnused();
        }
        backup_->applyRetention(preferences.keepBackups, environment_.clock(),
                                environment_.journalFolder);
    }
    applyUsedFilePolicy(run);
    removeEmptyDroppedFolders(run.foldersDragged);
    endRun();
}

void KZBrevand::startRecord() {
    recordStarted_ = true;
    if (environment_.journalFolder.empty()) {
        unrecordedLines_.clear();
        return;
    }
    closeInterruptedRecords(environment_.journalFolder, environment_.clock());
    BatchHeader header = plan_.header;
    BatchJournal::Started started = BatchJournal::start(environment_.journalFolder, header);
    journal_ = std::move(started.journal);
    if (!journal_) {
        unrecordedLines_.clear();
        reportFailure("Could not keep a record of this batch (it cannot be undone)",
                      started.result);
        return;
    }
    recordId_ = journal_->id();
    for (const corvella::OrderedJson& line : unrecordedLines_) {
        record(line);
    }
    unrecordedLines_.clear();
}

void KZBrevand::record(const corvella::OrderedJson& line) {
    if (journal_) {
        // A line that cannot be written is told once the batch ends (writeFailure).
        static_cast<void>(journal_->add(line));
    } else if (!recordStarted_) {
        unrecordedLines_.push_back(line);
    }
}

corvella::FileResult KZBrevand::recordFirst(const corvella::OrderedJson& line) {
    if (!journal_) {
        return corvella::FileResult::success();
    }
    if (const corvella::FileResult written = journal_->add(line); !written) {
        return corvella::FileResult::failure(
            "it could not be noted in the batch's record first, so it was not done (" +
            written.error() + ")");
    }
    return corvella::FileResult::success();
}

void KZBrevand::endRun() {
    finishBatch();
    if (journal_) {
        if (const auto failure = journal_->writeFailure()) {
            reportFailure("Could not keep the whole record of this batch", *failure);
        }
        const corvella::FileResult ended = journal_->end({.ended = environment_.clock(),
                                                          .replaced = totalCount_,
                                                          .size = totalSize_,
                                                          .failures = failures_});
        // Nothing more goes into an ended record; a record that could not end is told.
        journal_.reset();
        if (!ended) {
            reportFailure("Could not end the record of this batch", ended);
        }
    }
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
    failureEntries_.push_back({.what = what, .reason = result.error()});
    record(journalLine(failureEntries_.back()));
}

BatchResult KZBrevand::result() const {
    return {.workflowId = settings_.id,
            .recordId = recordId_,
            .files = totalCount_,
            .size = totalSize_,
            .failures = failureEntries_,
            .backup = backup_ ? backup_->originals() : std::string()};
}

void KZBrevand::reportFinished() {
    if (delegate) {
        delegate->notifyFinished(batchId_);
    }
}

std::shared_ptr<const corvella::FUList::Listing> KZBrevand::listSearchTree() {
    corvella::KZRecursiveProgress progress({.size = 0.5}, this);
    return sharedFileListCache().getSharedListing(
        searchFolder_, {.searchInHiddenFolders = settings_.preferences.searchInHiddenFolders},
        &progress);
}

void KZBrevand::removeLeftovers(const corvella::FUList::Listing& listing) const {
    // A copy cut short where the file system has no unnamed files leaves its temporary file
    // behind; an hour after it was last written, nothing is still making it.
    constexpr std::int64_t kAbandonedAfterNs = 3600LL * 1'000'000'000;
    const std::int64_t nowNs = environment_.clock().toMSecsSinceEpoch() * 1'000'000;
    const auto removeIfAbandoned = [&](int folder, const std::string& name) {
        const std::optional<corvella::FileFacts> facts = corvella::fu_fileFactsAt(folder, name);
        if (facts && !facts->isAlias && nowNs - facts->modifiedNs > kAbandonedAfterNs) {
            unlinkat(folder, name.c_str(), 0);
        }
    };
    for (const std::string& path : listing.copyLeftovers) {
        if (const auto relative = corvella::relativePathIn(searchFolder_, path)) {
            const corvella::OpenedEntry entry = searchRoot_->entryAt(*relative);
            if (entry.ok()) {
                removeIfAbandoned(entry.folder.get(), entry.name);
            }
        }
    }
    BackupFolder::removeAbandonedZipWork(*searchRoot_, environment_.clock());
}

void KZBrevand::planReplacements(Run& run) {
    std::vector<std::string> names;
    names.reserve(filesToReplace_.size());
    for (const std::string& dropped : filesToReplace_) {
        names.push_back(corvella::fu_getFileNameFromPath(dropped));
    }
    // Backup folders of batches made before backups were marked sit directly in the search
    // folder under the current backup name: their copies are never matched either.
    const std::string backupPrefix = settings_.preferences.backupFolderName + " ";
    const auto hashes = name_match::nameHashesOf(run.listing);
    const NameIndex index(names);
    const auto positions = index.positionsIn(*run.listing, *hashes, [&](const std::string& path) {
        const auto relative = corvella::relativePathIn(searchFolder_, path);
        return relative && relative->starts_with(backupPrefix) &&
               relative->find('/', backupPrefix.size()) != std::string_view::npos;
    });

    std::vector<std::vector<LookedAt>> looks = lookAtCandidates(run, positions);

    std::unordered_map<std::string, std::size_t> lastReplacementOf;
    for (std::size_t k = 0; k < filesToReplace_.size(); ++k) {
        const std::string& dropped = filesToReplace_[k];
        // Dropped files of one name replace the same files, and one may be among the others'
        // matches: such a file's replacements wait for every earlier one, as if made one by one.
        const bool repeatedName = index.repeatsAnEarlierName(k);
        const std::optional<corvella::FileFacts> droppedFacts =
            corvella::fu_fileFacts(dropped, corvella::Links::followed);
        const int lookError = errno;
        run.droppedState.push_back(droppedFacts);
        if (!droppedFacts) {
            refuse("Could not read the dropped file " + dropped,
                   corvella::systemFailure("cannot look at it", lookError));
            run.incompleteFiles.insert(dropped);
            run.replacementsOf.emplace_back(run.replacements.size(), run.replacements.size());
            continue;
        }
        std::vector<Match> matches = matchesOf(run, k, std::move(looks[k]), *droppedFacts);
        const auto matchCount = static_cast<std::int64_t>(matches.size());
        const bool live = droppedFacts->size > kLiveProgressSize;
        const std::size_t first = run.replacements.size();
        for (std::size_t j = 0; j < matches.size(); ++j) {
            Replacement& replacement = run.replacements.emplace_back();
            replacement.dropped = k;
            replacement.target = std::move(matches[j].path);
            replacement.relative = std::move(matches[j].relative);
            replacement.before = matches[j].facts;
            replacement.span = {static_cast<std::int64_t>(k) + 1, static_cast<std::int64_t>(j) + 1,
                                n_, matchCount, settings_.preferences.backupOriginalFiles};
            if (replacement.span.backup && backup_) {
                // The copy keeps the match's place in the tree, so same-named matches keep
                // their own backup.
                replacement.backupCopy = plan_.header.backupFolder + "/" + replacement.relative;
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
    for (const Replacement& replacement : run.replacements) {
        plan_.replacements.push_back(
            entryOf(replacement, filesToReplace_[replacement.dropped], Outcome::planned));
    }
}

ReplacementEntry KZBrevand::entryOf(const Replacement& replacement, const std::string& dropped,
                                    Outcome outcome, const std::string& reason) {
    return {
        .dropped = dropped,
        .target = replacement.target,
        .kept = replacement.backupCopy,
        .before = replacement.before,
        .after = outcome == Outcome::done ? replacement.placed : std::nullopt,
        .outcome = outcome,
        .reason = reason,
    };
}

void KZBrevand::planDestinationCopies(Run& run) {
    for (std::size_t k = 0; k < filesToReplace_.size(); ++k) {
        const std::string& dropped = filesToReplace_[k];
        const auto [first, end] = run.replacementsOf[k];
        if (first != end || !run.droppedState[k] || run.incompleteFiles.contains(dropped)) {
            continue;
        }
        const std::string name = corvella::fu_getFileNameFromPath(dropped);
        for (const BRVDestFolder& destination : settings_.destFolderList) {
            if (!destination.destinationFolderUrl || !destination.receives(name)) {
                continue;
            }
            CopyEntry copy{.dropped = dropped,
                           .to = destination.destinationFolderUrl->append(name).path()};
            // A copy never replaces a file.
            if (corvella::fu_fileFacts(copy.to)) {
                copy.outcome = Outcome::failed;
                copy.reason = "the target already exists";
            }
            plan_.copies.push_back(std::move(copy));
        }
    }
}

void KZBrevand::planUsedFiles(Run& run) {
    using Policy = BRVWorkflow::UsedFilePolicy;
    const Policy policy = settings_.preferences.usedFilePolicy;
    if (policy == Policy::ignore || !run.wholeTreeSearched) {
        return;
    }
    // The dropped files the batch will have used whole, in the order applyUsedFilePolicy finds
    // them.
    std::set<std::string> incomplete = run.incompleteFiles;
    std::set<std::string> copied;
    for (const CopyEntry& copy : plan_.copies) {
        if (copy.outcome == Outcome::planned) {
            copied.insert(copy.dropped);
        } else {
            incomplete.insert(copy.dropped);
        }
    }
    std::vector<std::string> used;
    for (std::size_t k = 0; k < filesToReplace_.size(); ++k) {
        const auto [first, end] = run.replacementsOf[k];
        if (first != end || copied.contains(filesToReplace_[k])) {
            used.push_back(filesToReplace_[k]);
        }
    }
    std::set<std::string> handled;
    for (const std::string& path : used) {
        if (incomplete.contains(path) || !handled.insert(path).second ||
            corvella::fu_liesWithin(path, searchFolder_)) {
            continue;
        }
        if (std::optional<UsedFileEntry> action = usedFileAction(
                policy, path, settings_.preferences.usedFileSubfolder, environment_.clock())) {
            plan_.usedFiles.push_back(std::move(*action));
        }
    }
}

std::vector<std::vector<KZBrevand::LookedAt>> KZBrevand::lookAtCandidates(
    const Run& run, const std::vector<std::vector<std::size_t>>& positions) const {
    std::vector<std::vector<LookedAt>> looks;
    std::vector<LookedAt*> toLookAt;
    for (const std::vector<std::size_t>& namedAlike : positions) {
        // Reserved whole, so that the looks keep their addresses.
        std::vector<LookedAt>& found = looks.emplace_back();
        found.reserve(namedAlike.size());
        for (const std::size_t position : namedAlike) {
            LookedAt& look = found.emplace_back(LookedAt{.path = run.listing->path(position)});
            if (const auto relative = corvella::relativePathIn(searchFolder_, look.path);
                relative && searchRoot_) {
                look.relative = std::string(*relative);
                toLookAt.push_back(&look);
            }
        }
    }
    // Where a match is written is decided again, beneath the search folder, when it is.
    OrderedWork work(std::vector<OrderedWork::Order>(toLookAt.size()), kLookThreads,
                     [&](std::size_t i) {
                         LookedAt& look = *toLookAt[i];
                         look.facts = searchRoot_->factsAt(*look.relative);
                         look.error = look.facts ? 0 : errno;
                     });
    for (std::size_t i = 0; i < toLookAt.size(); ++i) {
        work.await(i);
    }
    return looks;
}

std::vector<KZBrevand::Match> KZBrevand::matchesOf(Run& run, std::size_t k,
                                                   std::vector<LookedAt> looks,
                                                   const corvella::FileFacts& dropped) {
    const std::string& droppedPath = filesToReplace_[k];
    std::vector<Match> matches;
    for (LookedAt& look : looks) {
        if (!look.relative) {
            continue;
        }
        const std::string& candidate = look.path;
        const std::optional<corvella::FileFacts>& facts = look.facts;
        if (!facts) {
            // A file gone since the listing is no match; one that cannot be looked at is told.
            if (const int error = look.error; error != ENOENT) {
                refuse("Could not replace " + candidate,
                       corvella::systemFailure("cannot look at it", error));
                run.incompleteFiles.insert(droppedPath);
            }
            continue;
        }
        // A link is never replaced, nor the dropped file itself (reached here by another name),
        // nor a zip this program made of an earlier batch's originals.
        if (facts->isAlias || facts->identity == dropped.identity ||
            corvella::isMarkedBackupZip(candidate)) {
            continue;
        }
        if (const std::optional<std::string> refusal = refusalToReplace(facts)) {
            ++f_;
            refuse("Could not replace " + candidate, corvella::FileResult::failure(*refusal));
            run.incompleteFiles.insert(droppedPath);
            continue;
        }
        if (listedBefore(matches, *look.relative, *facts)) {
            continue;
        }
        matches.push_back({std::move(look.path), std::move(*look.relative), *facts});
    }
    return matches;
}

bool KZBrevand::listedBefore(const std::vector<Match>& matches, const std::string& relative,
                             const corvella::FileFacts& facts) const {
    // Hard links of one file are files of their own, each in its own place; the same place
    // reached again (a folder mounted inside the tree once more) is one file.
    const std::string_view name = corvella::fileNameOf(relative);
    const auto folderOf = [this](std::string_view path) {
        const std::string_view parent = corvella::parentOf(path);
        return searchRoot_->factsAt(parent.empty() ? "." : parent);
    };
    for (const Match& earlier : matches) {
        if (earlier.facts.identity != facts.identity ||
            corvella::fileNameOf(earlier.relative) != name) {
            continue;
        }
        const auto earlierFolder = folderOf(earlier.relative);
        const auto folder = folderOf(relative);
        if (earlierFolder && folder && earlierFolder->identity == folder->identity) {
            return true;
        }
    }
    return false;
}

std::optional<std::string> KZBrevand::refusalToReplace(
    const std::optional<corvella::FileFacts>& facts) const {
    if (!facts) {
        return "it is no longer there";
    }
    if (facts->isAlias) {
        return "it is a symbolic link now, which is never replaced";
    }
    if (!facts->ownerCanWrite && !settings_.preferences.replaceReadOnlyFiles) {
        return "it is read-only (the workflow's \"Replace Read-Only Files\" is off)";
    }
    return std::nullopt;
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
            if (run.droppedState[k] && !run.incompleteFiles.contains(filesToReplace_[k])) {
                copyToDestinationFolders(run, k, name);
            }
            continue;
        }
        reportStatus("", batch_texts::replacingPhase(name),
                     batch_texts::replacingSubPhase(static_cast<std::int64_t>(k) + 1, n_,
                                                    static_cast<std::int64_t>(end - first)));
        for (std::size_t i = first; i < end; ++i) {
            work.await(i);
        }
        // Copies of a file that changed meanwhile may each hold another part of it: none counts.
        const std::optional<corvella::FileFacts> now =
            corvella::fu_fileFacts(filesToReplace_[k], corvella::Links::followed);
        const bool changed = !now || !corvella::sameState(*now, *run.droppedState[k]);
        for (std::size_t i = first; i < end; ++i) {
            if (changed) {
                takeBack(run, run.replacements[i]);
            }
            account(run, run.replacements[i]);
        }
    }
}

void KZBrevand::carryOut(Run& run, Replacement& replacement) {
    const std::size_t k = replacement.dropped;
    const std::string& dropped = filesToReplace_[k];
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
    // Every step reaches the match through real folders beneath the search folder, whatever the
    // tree has become since it was listed.
    const corvella::OpenedEntry target = searchRoot_->entryAt(replacement.relative);
    if (!target.ok()) {
        (replacement.backupCopy.empty() ? replacement.replaceResult : replacement.backupResult) =
            unreachable(target);
        return;
    }
    // The rules are checked again as the match is replaced, not only when it was planned.
    const std::optional<corvella::FileFacts> now =
        corvella::fu_fileFactsAt(target.folder.get(), target.name);
    corvella::FileResult& firstStep =
        replacement.backupCopy.empty() ? replacement.replaceResult : replacement.backupResult;
    if (const std::optional<std::string> refusal = refusalToReplace(now)) {
        firstStep = corvella::FileResult::failure(*refusal);
        return;
    }
    if (replacement.sameTargetBefore) {
        replacement.before = *now;
    } else if (run.previewed && !corvella::sameState(*now, replacement.before)) {
        // What the preview showed is what happens: a match that changed since is not touched.
        firstStep =
            corvella::FileResult::failure("it changed after the preview, so it was left as it is");
        return;
    } else if (now->identity != replacement.before.identity) {
        firstStep = corvella::FileResult::failure(
            "another file took its place after the batch looked at it, so it was left as it is");
        return;
    }
    run.notingWritesIn(target.folder.get());
    if (!replacement.backupCopy.empty()) {
        // A file replaced twice in one batch (two dropped files of one name) keeps the
        // original in the backup, not the first replacement.
        const auto before = replacement.sameTargetBefore;
        if (before && run.replacements[*before].backupKept) {
            replacement.backupKept = true;
        } else {
            replacement.backupResult =
                backup_ && backup_->ready()
                    ? backup_->keep(target.at(), replacement.relative,
                                    progressInto(replacement.backupProgress,
                                                 &batch_texts::CopyProgressSpan::backupCopy))
                    : corvella::FileResult::failure("there is no backup folder");
            if (!replacement.backupResult) {
                return;
            }
            replacement.backupKept = replacement.backedUpHere = true;
        }
    }
    replacement.replaceResult = corvella::fu_copy({
        .source = {.folder = AT_FDCWD, .name = dropped, .path = dropped},
        .sourceLinks = corvella::Links::followed,
        .target = target.at(),
        .ifTargetExists = corvella::IfTargetExists::replace,
        .expectedSource = run.droppedState[k],
        .progress =
            progressInto(replacement.replaceProgress, &batch_texts::CopyProgressSpan::replaceCopy),
        .placed = &replacement.placed,
        .beforePlacing =
            [&](const corvella::PlacingCopy& placing) {
                ReplacementEntry intended = entryOf(replacement, dropped, Outcome::intended);
                intended.after = placing.facts;
                intended.temporary = placing.temporaryName;
                return recordFirst(journalLine(intended));
            },
    });
    if (replacement.replaceResult) {
        noteWritten(target, replacement.placed);
        // Recorded at once: a batch killed from here on leaves this replacement in its record.
        record(journalLine(entryOf(replacement, dropped, Outcome::done)));
        environment_.afterReplacing(replacement.target);
    }
}

corvella::FileResult KZBrevand::unreachable(const corvella::OpenedEntry& entry) {
    const std::string folder(corvella::parentOf(entry.path));
    if (entry.error == ELOOP || entry.error == ENOTDIR || entry.error == EXDEV) {
        return corvella::FileResult::failure("cannot reach " + corvella::quotedPath(folder) +
                                             ": a symbolic link or a file stands in its way");
    }
    return corvella::systemFailure("cannot reach " + corvella::quotedPath(folder), entry.error);
}

void KZBrevand::takeBack(Run& run, Replacement& replacement) {
    const std::string& dropped = filesToReplace_[replacement.dropped];
    run.incompleteFiles.insert(dropped);
    if (!replacement.backupResult || !replacement.replaceResult) {
        return;  // nothing was put in place
    }
    std::string outcome = "the original is back";
    const corvella::OpenedEntry target = searchRoot_->entryAt(replacement.relative);
    const auto now =
        target.ok() ? corvella::fu_fileFactsAt(target.folder.get(), target.name) : std::nullopt;
    if (!now || !replacement.placed || now->identity != replacement.placed->identity) {
        outcome = "it has changed again since, so it stays as it is";
    } else if (!replacement.backupKept) {
        outcome = "there is no backup to put back";
    } else {
        const corvella::OpenedEntry copy = backup_->keptAt(replacement.relative);
        const corvella::FileResult restored =
            copy.ok() ? putBackOriginal(copy.at(), target) : unreachable(copy);
        if (restored) {
            replacement.takenBack = true;
        } else {
            outcome = "the original stays in the backup folder (" + restored.error() + ")";
        }
    }
    replacement.replaceResult =
        corvella::FileResult::failure("the dropped file " + corvella::quotedPath(dropped) +
                                      " changed while it was copied; " + outcome);
}

void KZBrevand::account(Run& run, const Replacement& replacement) {
    const std::string& dropped = filesToReplace_[replacement.dropped];
    for (const double fraction : replacement.backupProgress) {
        reportProgress("", replacement.span.backupCopy(fraction));
    }
    if (!replacement.backupResult) {
        record(journalLine(
            entryOf(replacement, dropped, Outcome::failed, replacement.backupResult.error())));
        reportFailure("Could not back up " + replacement.target + " (left as it was)",
                      replacement.backupResult);
        run.incompleteFiles.insert(dropped);
        return;
    }
    if (replacement.backedUpHere) {
        backup_->noteKept(replacement.backupCopy);
    }
    for (const double fraction : replacement.replaceProgress) {
        reportProgress("", replacement.span.replaceCopy(fraction));
    }
    if (!replacement.replaceResult) {
        record(journalLine(entryOf(replacement, dropped,
                                   replacement.takenBack ? Outcome::takenBack : Outcome::failed,
                                   replacement.replaceResult.error())));
        reportFailure("Could not replace " + replacement.target, replacement.replaceResult);
        run.incompleteFiles.insert(dropped);
        return;
    }
    ++totalCount_;
    totalSize_ += replacement.before.size;
    run.usedFiles.push_back(dropped);
}

void KZBrevand::copyToDestinationFolders(Run& run, std::size_t k, const std::string& name) {
    const std::string& dropped = filesToReplace_[k];
    // The plan's copies of this dropped file (one that would fail is tried, and told, all the
    // same: the place may have changed since).
    for (const CopyEntry& planned : plan_.copies) {
        if (planned.dropped != dropped) {
            continue;
        }
        const FileUrl folder = FileUrl::fromPath(std::string(corvella::parentOf(planned.to)));
        corvella::FileResult copied = corvella::fu_createFolderIfNeeded(folder);
        const std::optional<corvella::FolderBeneath> root =
            copied ? corvella::FolderBeneath::open(folder.path()) : std::nullopt;
        if (copied && !root) {
            copied = corvella::systemFailure("cannot open " + corvella::quotedPath(folder.path()),
                                             errno);
        }
        if (copied) {
            const corvella::OpenedEntry target = root->entryAt(name);
            run.notingWritesIn(root->fd());
            std::optional<corvella::FileFacts> placed;
            copied = target.ok()
                         ? corvella::fu_copy({
                               .source = {.folder = AT_FDCWD, .name = dropped, .path = dropped},
                               .sourceLinks = corvella::Links::followed,
                               .target = target.at(),
                               .ifTargetExists = corvella::IfTargetExists::fail,
                               .expectedSource = run.droppedState[k],
                               .progress = {},
                               .placed = &placed,
                               .beforePlacing =
                                   [&](const corvella::PlacingCopy& placing) {
                                       return recordFirst(journalLine(
                                           CopyEntry{.dropped = dropped,
                                                     .to = folder.append(name).path(),
                                                     .after = placing.facts,
                                                     .outcome = Outcome::intended,
                                                     .temporary = placing.temporaryName}));
                                   },
                           })
                         : unreachable(target);
            if (copied) {
                noteWritten(target, placed);
                record(journalLine(CopyEntry{.dropped = dropped,
                                             .to = folder.append(name).path(),
                                             .after = placed,
                                             .outcome = Outcome::done}));
            }
        }
        if (!copied) {
            record(journalLine(CopyEntry{.dropped = dropped,
                                         .to = folder.append(name).path(),
                                         .outcome = Outcome::failed,
                                         .reason = copied.error()}));
            reportFailure("Could not copy " + dropped + " into a destination folder", copied);
            run.incompleteFiles.insert(dropped);
            continue;
        }
        run.usedFiles.push_back(dropped);
    }
}

void KZBrevand::applyUsedFilePolicy(const Run& run) {
    if (plan_.usedFiles.empty() || run.usedFiles.empty()) {
        return;
    }
    // The copies reach the disk before the files they came from are moved or deleted: every file
    // system the batch wrote to, those mounted inside the search tree among them.
    for (const auto& [device, folder] : run.writtenFileSystems) {
        if (syncfs(folder.get()) != 0) {
            reportFailure("Could not make the copies safe, so the used files stay where they are",
                          corvella::systemFailure("cannot write the changes to disk", errno));
            return;
        }
    }
    // The plan's actions, for the dropped files that were used whole after all.
    const std::set<std::string> usedWhole(run.usedFiles.begin(), run.usedFiles.end());
    for (const UsedFileEntry& planned : plan_.usedFiles) {
        const std::string& path = planned.from;
        if (run.incompleteFiles.contains(path) || !usedWhole.contains(path)) {
            continue;
        }
        // Every copy was made from the file as it was planned; one that changed since (a file
        // still being written) is not used up.
        if (const std::optional<std::string> changed = changeSincePlanned(run, path)) {
            reportFailure("Left the dropped file " + path + " where it is",
                          corvella::FileResult::failure(*changed));
            continue;
        }
        UsedFileEntry entry = planned;
        entry.outcome = Outcome::intended;
        corvella::MadePath handledAs{entry.to, recordFirst(journalLine(entry))};
        if (handledAs.result) {
            handledAs = carryOutUsedFileAction(entry);
        }
        if (handledAs.result) {
            entry.to = std::move(handledAs.path);
            entry.outcome = Outcome::done;
        } else {
            entry.outcome = Outcome::failed;
            entry.reason = handledAs.result.error();
        }
        record(journalLine(entry));
        if (!handledAs.result) {
            reportFailure("Could not handle the used file " + path, handledAs.result);
        }
    }
}

std::optional<std::string> KZBrevand::changeSincePlanned(const Run& run,
                                                         const std::string& path) const {
    const std::optional<corvella::FileFacts> now =
        corvella::fu_fileFacts(path, corvella::Links::followed);
    for (std::size_t k = 0; k < filesToReplace_.size(); ++k) {
        if (filesToReplace_[k] != path) {
            continue;
        }
        if (!now || !run.droppedState[k] || !corvella::sameState(*now, *run.droppedState[k])) {
            return now ? "it changed while the batch used it (is it still being written?)"
                       : "it is no longer where it was dropped";
        }
    }
    return std::nullopt;
}

void KZBrevand::noteWritten(const corvella::OpenedEntry& target,
                            const std::optional<corvella::FileFacts>& placed) {
    if (placed) {
        corvella::OwnWrites::process().noteAt(target.folder.get(), target.name, placed->identity);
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
    // The files replaced, not the matches found: a match that failed was not replaced.
    if (f_ >= 1) {
        reportStatus("", batch_texts::donePhase(totalCount_, n_), "");
    }
    reportFinished();
}
