/*
 * Plans one batch that overwrites files of a search tree with dropped files of the same name, then
 * carries the plan out. Planning fills plan_ and the Run, whose per-file vectors share the index
 * of filesToReplace_; a later call reuses them. Carrying out opens the record, makes the backup
 * folder, lets workers replace files while the calling thread accounts for them in dropped order,
 * and last deals with the used files and emptied folders. Failures met while planning wait in the
 * plan and are reported once the record is open. Each run, even a refused or stopped one, finishes
 * through endRun.
 */
#include "engine/kz_brevand.h"

#include <algorithm>
#include <cerrno>
#include <set>
#include <unordered_map>
#include <utility>

#include <unistd.h>

#include <QDateTime>

#include "corvella/fu_files.h"
#include "corvella/fu_safety.h"
#include "corvella/paths.h"
#include "corvella/posix_support.h"
#include "engine/backup_folder.h"
#include "engine/batch_texts.h"
#include "engine/destination_copies.h"
#include "engine/internal/batch_run.h"
#include "engine/internal/copy_leftovers.h"
#include "engine/internal/placed_files.h"
#include "engine/match_plan.h"
#include "engine/ordered_work.h"
#include "engine/used_files.h"

namespace {

// A small copy is over in a moment: made on a worker, its progress passed on afterwards looks
// the same. Copies of larger files are made on the calling thread, their progress seen live.
constexpr std::int64_t kLiveProgressSize = 8 * 1024 * 1024;
// A replacement costs file-system latency (a link, a new file, a rename) rather than bytes, so
// a few are carried out at once.
constexpr std::size_t kCopyThreads = 4;
}  // namespace

// searchFolder_, n_ and records_ are computed from members, not from the moved-from parameters, so
// settings_, filesToReplace_ and environment_ must be declared before them in the class: members
// are initialised in declaration order, whatever the order of this list.
KZBrevand::KZBrevand(std::string batchId, BRVWorkflow settings,
                     std::vector<std::string> filesToReplace, BatchEnvironment environment)
    : batchId_(std::move(batchId)),
      settings_(std::move(settings)),
      environment_(std::move(environment)),
      searchFolder_(corvella::withoutTrailingSlashes(settings_.searchFolder)),
      filesToReplace_(std::move(filesToReplace)),
      n_(static_cast<std::int64_t>(filesToReplace_.size())),
      records_(environment_.journalFolder) {}

// Defaulted here, where Run is a complete type, because the unique_ptr in run_ needs that to
// delete it.
KZBrevand::~KZBrevand() = default;

// The function-local static is initialised once even when several threads make the first call
// together, so all batches of the process share one cache.
corvella::FUListCached& KZBrevand::sharedFileListCache() {
    // Never destroyed: batches on other threads may still use it while the process ends, and
    // freeing a large listing at exit is work for nothing.
    static corvella::FUListCached& cache = *new corvella::FUListCached(30);
    return cache;
}

// Plans at most once: a further call returns the plan already made and ignores its argument. The
// previewed flag later makes replaceAll leave alone a match that changed after the person saw it;
// a batch planned by run() itself does not set it.
const BatchRecord& KZBrevand::plan(const std::vector<std::string>& foldersDragged) {
    if (!run_) {
        planOnce(foldersDragged);
        run_->previewed = true;
    }
    return plan_;
}

// Builds the whole plan without replacing anything. A refused drop ends it early; otherwise the
// listing comes first, since every later step works from it, then the open root and the backup
// setup, then the three plans.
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
        .ignoreNameCase = preferences.ignoreNameCase,
    };
    if (const auto refusal = settings_.dropRefusal(foldersDragged)) {
        // The store refuses such a drop first; a batch never carries one out.
        refuse("Refused the drop", corvella::FileResult::failure(refusal->text));
        // The per-file vectors are still empty at this point, so run() has to test this flag
        // before anything that indexes them, such as replaceAll.
        run.refused = true;
        return;
    }
    // Kept in a member because kzProgressNotifyProgress shows this phase again with every progress
    // step of the listing.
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
    // Opened once and kept for the whole batch; the backup setup and the replacement setting hold
    // plain pointers to it, so it must not be reset while they are in use.
    searchRoot_ = corvella::FolderBeneath::open(searchFolder_);
    if (preferences.backupOriginalFiles && searchRoot_) {
        backup_.emplace(BackupFolder::Setup{
            .searchRoot = &*searchRoot_,
            .backupName = preferences.backupFolderName,
            .reports = {
                .failure = [this](
                               const std::string& what,
                               const corvella::FileResult& result) { reportFailure(what, result); },
                .record = recordLines(),
                .progress = [this](double done) { reportProgress("", done); },
            }});
        // The name the backup folder will get, unless another takes it first.
        plan_.header.backupFolder = backup_->plannedPath(environment_.clock());
    }
    // The order matters: the copies are planned from the ranges, left matches and incomplete files
    // the replacements leave in the Run, and the used files from those and from the planned
    // copies.
    planReplacements(run);
    planDestinationCopies(run);
    planUsedFiles(run);
}

// Only stores the failure in the plan, so a preview can show it without calling the failure sink
// or raising failures_. run() reports the stored ones later.
void KZBrevand::refuse(const std::string& what, const corvella::FileResult& result) {
    plan_.failures.push_back({what, result.error()});
}

// Carries out the plan, making it first if no preview did. When a plan exists, the argument is
// ignored and the folders given at planning are used.
void KZBrevand::run(const std::vector<std::string>& foldersDragged) {
    if (!run_) {
        planOnce(foldersDragged);
    }
    Run& run = *run_;
    // A batch is carried out once. A second call returns here, before it could replace, record or
    // report anything again.
    if (run.carriedOut) {
        return;
    }
    run.carriedOut = true;
    const auto& preferences = settings_.preferences;
    if (!run.refused && searchRoot_) {
        removeLeftovers(*run.tree);
    }
    // Has to precede the start of the record: it sets the notChosen count of the header written
    // there, and it may add failures that the loop further down reports.
    if (!run.refused) {
        leaveUnchosen(run);
    }
    // The record names the backup folder before it appears.
    startRecord();
    if (!run.refused && backup_) {
        backup_->make(environment_.clock(), plan_.header.backupFolder);
        reportStatus(
            "", batch_texts::creatingBackupPhase(corvella::fu_getFileNameFromPath(backup_->path())),
            "");
    }
    // Reported only now because reportFailure also writes a line to the record, which has just
    // been started.
    for (const FailureEntry& refusal : plan_.failures) {
        reportFailure(refusal.what, corvella::FileResult::failure(refusal.reason));
    }
    if (run.refused) {
        endRun();
        return;
    }
    // The backup copies were planned under the folder's expected name. The folder now exists,
    // perhaps under another name, so each path is derived again from the real one. An empty path
    // means no backup and stays empty.
    if (backup_ && backup_->ready()) {
        run.notingWritesIn(backup_->fd());
        for (MatchReplacement& replacement : run.replacements) {
            if (!replacement.backupCopy.empty()) {
                replacement.backupCopy = backup_->keptPath(replacement.relative);
            }
        }
    }
    environment_.afterPlanning();
    replaceAll(run);
    reportProgress("", std::nullopt);
    // Stopped, the batch ends here: the backup stays a folder, the dropped files where they are.
    stopped_ = stopped_ || stopRequested();
    // A request that arrives after the last replacement counts as well, so zipping, retention, the
    // used files and the dropped folders are all left out.
    if (stopped_) {
        if (backup_) {
            backup_->removeIfUnused();
        }
        endRun();
        return;
    }

    if (backup_) {
        if (preferences.zipBackup) {
            reportStatus(
                "", batch_texts::zippingPhase(static_cast<std::int64_t>(backup_->kept().size())),
                "");
            backup_->zip(environment_.zipper);
        } else {
            backup_->removeIfUnused();
        }
        // Retention comes after this batch's own backup has reached its final form, as a zip, a
        // folder or nothing.
        backup_->applyRetention(preferences.keepBackups, environment_.clock(),
                                environment_.journalFolder);
    }
    applyUsedFilePolicy(run);
    // Comes after the used files have been moved or deleted, since that is what can leave the
    // dropped folders empty.
    removeEmptyDroppedFolders(run.foldersDragged);
    endRun();
}

// A record that cannot be started is reported as a failure but does not end the batch here; run()
// goes on with its next steps.
void KZBrevand::startRecord() {
    if (const corvella::FileResult started = records_.start(plan_.header, environment_.clock());
        !started) {
        reportFailure("Could not keep a record of this batch (it cannot be undone)", started);
    }
}

void KZBrevand::record(const corvella::OrderedJson& line) {
    records_.record(line);
}

// Returns the result of the write, unlike record(), so that a caller can hold back a change whose
// intent line did not get written. applyUsedFilePolicy does so.
corvella::FileResult KZBrevand::recordFirst(const corvella::OrderedJson& line) {
    return records_.recordFirst(line);
}

// Both functions capture this batch by pointer, so whoever holds the returned lines must not
// outlive it.
RecordLines KZBrevand::recordLines() {
    return {.add = [this](const corvella::OrderedJson& line) { record(line); },
            .addFirst = [this](const corvella::OrderedJson& line) { return recordFirst(line); }};
}

// The delegate hears of the finish first and of the totals last, with the record closed in
// between. A write failure is reported before end() is called, so the count of failures in the
// closing line includes it; a failure of end() itself comes too late for that line and reaches
// only the sink and the result.
void KZBrevand::endRun() {
    finishBatch();
    if (records_.isOpen()) {
        if (const auto failure = records_.writeFailure()) {
            reportFailure("Could not keep the whole record of this batch", *failure);
        }
        // Nothing more goes into an ended record; a record that could not end is told.
        if (const corvella::FileResult ended = records_.end({.ended = environment_.clock(),
                                                             .replaced = totalCount_,
                                                             .size = totalSize_,
                                                             .failures = failures_,
                                                             .stopped = stopped_});
            !ended) {
            reportFailure("Could not end the record of this batch", ended);
        }
    }
    if (delegate) {
        delegate->notifyTotals(batchId_, totalCount_, totalSize_);
    }
}

// Called by the KZRecursiveProgress of listSearchTree while the tree is listed. Its text argument
// is ignored; the stored search phase is shown instead.
void KZBrevand::kzProgressNotifyProgress(double percentage, const std::optional<std::string>&) {
    reportProgress(batchId_, percentage);
    reportStatus(batchId_, searchPhase_, "");
}

// Without a delegate the batch runs just the same and its reports are dropped; the other notifying
// methods follow this rule too.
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

// Spreads one failure to the count, the sink, the entries returned by result() and the record, so
// a failure told in any other way would be missing from some of them. The sink gets both parts in
// one text: what "Could not replace /s/a.png" and error "no space" give "Could not replace
// /s/a.png: no space". The result must be a failure, as its error is read unchecked.
void KZBrevand::reportFailure(const std::string& what, const corvella::FileResult& result) {
    ++failures_;
    environment_.failureSink(what + ": " + result.error());
    failureEntries_.push_back({.what = what, .reason = result.error()});
    record(journalLine(failureEntries_.back()));
}

// A batch without a stop signal cannot be stopped. The workers of replaceAll call this as well as
// the batch's thread, so the signal has to bear being read from several threads.
bool KZBrevand::stopRequested() const {
    return stopSignal && stopSignal->requested();
}

// Assembled from the running counts, so it describes the batch fully only after run() has
// returned. Without a backup the backup field is an empty string.
BatchResult KZBrevand::result() const {
    return {.workflowId = settings_.id,
            .recordId = records_.id(),
            .files = totalCount_,
            .size = totalSize_,
            .written = tally_.written,
            .copies = tally_.copies,
            .trashed = tally_.trashed,
            .deleted = tally_.deleted,
            .filedAway = tally_.filedAway,
            .excluded = plan_.header.excludedMatches,
            .upToDate = plan_.header.upToDateMatches,
            .newer = plan_.header.newerMatches,
            .notChosen = plan_.header.notChosen,
            .ignoredNameCase = plan_.header.ignoreNameCase,
            .failures = failureEntries_,
            .backup = backup_ ? backup_->originals() : std::string(),
            .stopped = stopped_};
}

void KZBrevand::reportFinished() {
    if (delegate) {
        delegate->notifyFinished(batchId_);
    }
}

// The listing is shared and const: run.tree keeps it alive for this batch even if the cache lets
// go of it, and it must not be altered for one batch's needs.
std::shared_ptr<const corvella::FUList::Listing> KZBrevand::listSearchTree() {
    corvella::KZRecursiveProgress progress({.size = 0.5}, this);
    return sharedFileListCache().getSharedListing(
        searchFolder_,
        {.searchInHiddenFolders = settings_.preferences.searchInHiddenFolders,
         .excludePatterns = settings_.preferences.excludePatterns,
         // Patterns are names too: a workflow that ignores case in names ignores it in them.
         .excludeCase = settings_.preferences.ignoreNameCase ? corvella::PatternCase::ignored
                                                             : corvella::PatternCase::significant},
        &progress);
}

// Dereferences searchRoot_, so the caller must have checked that the search folder could be
// opened, as run() does.
void KZBrevand::removeLeftovers(const corvella::FUList::Listing& listing) const {
    removeAbandonedCopies(*searchRoot_, searchFolder_, listing.copyLeftovers, environment_.clock());
    BackupFolder::removeAbandonedZipWork(*searchRoot_, environment_.clock());
    BackupFolder::removeUnnamedFolders(*searchRoot_, environment_.clock());
}

// Turns the matches of each dropped file into one run of neighbouring entries in run.replacements,
// and stores its bounds as a half-open range in replacementsOf. Three dropped files with 2, 0 and
// 1 matches to replace give the ranges (0, 2), (2, 2) and (2, 3). Each pass must add exactly one
// element to droppedState, leftOf and replacementsOf, or the index k no longer means the same file
// in all of them.
void KZBrevand::planReplacements(Run& run) {
    std::vector<DroppedFileMatches> found = findMatches(
        {.listing = run.listing,
         .searchFolder = searchFolder_,
         .searchRoot = searchRoot_ ? &*searchRoot_ : nullptr,
         .backupFolderName = settings_.preferences.backupFolderName,
         .readOnlyFiles = readOnlyFiles(),
         .excludedFiles = run.tree->excludedFiles,
         .identicalFiles = settings_.preferences.skipIdentical ? IdenticalFiles::leftAlone
                                                               : IdenticalFiles::replaced,
         .newerFiles = newerFiles(),
         .nameCase = nameCase()},
        filesToReplace_);
    // Maps a target to the index of the latest replacement planned for it, which is how a second
    // dropped file of the same name learns whose copy it will find there.
    std::unordered_map<std::string, std::size_t> lastReplacementOf;
    for (std::size_t k = 0; k < filesToReplace_.size(); ++k) {
        const std::string& dropped = filesToReplace_[k];
        DroppedFileMatches& ofFile = found[k];
        run.droppedState.push_back(ofFile.facts);
        Run::LeftMatches& left = run.leftOf.emplace_back();
        // A repeated name's excluded files are the earlier one's.
        if (!ofFile.repeatsEarlierName) {
            plan_.header.excludedMatches += ofFile.excludedMatches;
        }
        for (const FailureEntry& refusal : ofFile.refusals) {
            plan_.failures.push_back(refusal);
        }
        if (!ofFile.refusals.empty()) {
            run.incompleteFiles.insert(dropped);
        }
        // A dropped file whose facts could not be read replaces nothing, but still gets an empty
        // range so that the later entries stay in step with their index.
        if (!ofFile.facts) {
            run.replacementsOf.emplace_back(run.replacements.size(), run.replacements.size());
            continue;
        }
        // Dropped files of one name replace the same files, and one may be among the others'
        // matches: such a file's replacements wait for every earlier one, as if made one by one.
        const bool repeatedName = ofFile.repeatsEarlierName;
        // The matches the workflow leaves as they are are found, not replaced; one an earlier
        // dropped file replaces is judged by the copy it will then hold.
        std::vector<FoundMatch> matches;
        for (FoundMatch& match : ofFile.matches) {
            std::optional<MatchLeft> leftAs = match.left;
            if (const auto earlier = lastReplacementOf.find(match.path);
                earlier != lastReplacementOf.end()) {
                // The facts of the earlier dropped file can be dereferenced: one without facts
                // gets an empty range above and so never enters the map.
                const std::size_t earlierDropped = run.replacements[earlier->second].dropped;
                leftAs = leftAfterEarlierCopy(newerFiles(), *run.droppedState[earlierDropped],
                                              *ofFile.facts);
            }
            if (!leftAs) {
                matches.push_back(std::move(match));
            } else {
                // Left matches keep their path in leftTargets, so leaveUnchosen does not take a
                // chosen one for a file that has vanished.
                ++(*leftAs == MatchLeft::upToDate ? left.upToDate : left.newer);
                run.leftTargets.insert(match.path);
            }
        }
        plan_.header.upToDateMatches += left.upToDate;
        plan_.header.newerMatches += left.newer;
        // Matches that may not be replaced are found all the same.
        f_ += ofFile.refusedMatches + left.upToDate + left.newer;
        const auto matchCount = static_cast<std::int64_t>(matches.size());
        // The comparison is strict: a file of exactly 8388608 bytes still goes to a worker, one of
        // 8388609 bytes is copied on the calling thread.
        const bool live = ofFile.facts->size > kLiveProgressSize;
        const std::size_t first = run.replacements.size();
        for (std::size_t j = 0; j < matches.size(); ++j) {
            MatchReplacement& replacement = run.replacements.emplace_back();
            replacement.dropped = k;
            replacement.target = std::move(matches[j].path);
            replacement.relative = std::move(matches[j].relative);
            replacement.before = matches[j].facts;
            // Positions are counted from 1 for display: k = 0 and j = 1 mean the first dropped
            // file and its second match.
            replacement.span = {static_cast<std::int64_t>(k) + 1, static_cast<std::int64_t>(j) + 1,
                                n_, matchCount, settings_.preferences.backupOriginalFiles};
            if (replacement.span.backup && backup_) {
                // The copy keeps the match's place in the tree, so same-named matches keep
                // their own backup.
                replacement.backupCopy = plan_.header.backupFolder + "/" + replacement.relative;
            }
            replacement.live = live;
            replacement.afterEarlier = repeatedName;
            // try_emplace leaves an existing entry untouched and returns it, so the earlier index
            // can be read before it is overwritten. A target replaced by entries 0, 4 and 9 gets
            // the links none, 0 and 4: each points to the one just before it.
            const auto [last, added] = lastReplacementOf.try_emplace(replacement.target, first + j);
            if (!added) {
                replacement.sameTargetBefore = last->second;
                last->second = first + j;
            }
        }
        run.replacementsOf.emplace_back(first, run.replacements.size());
        // f_ thus counts every match found, whether replaced, refused or left as it is.
        // finishBatch needs only to know whether there was one.
        f_ += matchCount;
    }
    for (const MatchReplacement& replacement : run.replacements) {
        plan_.replacements.push_back(
            entryOf(replacement, filesToReplace_[replacement.dropped], Outcome::planned));
    }
}

// Applies the person's choice to the finished plan by marking entries instead of removing them, so
// the ranges and the sameTargetBefore indexes stay valid.
void KZBrevand::leaveUnchosen(Run& run) {
    // No set means no choice was made and everything planned is replaced. An empty set is
    // different: it leaves every match as it is.
    if (!chosenMatches) {
        return;
    }
    std::set<std::string> planned;
    std::set<std::string> unchosen;
    for (MatchReplacement& replacement : run.replacements) {
        planned.insert(replacement.target);
        // Every replacement of one file is chosen or not, so a repeated name keeps its order.
        replacement.notChosen = !chosenMatches->contains(replacement.target);
        if (replacement.notChosen) {
            unchosen.insert(replacement.target);
        }
    }
    // Counts files, not replacements: a target that two dropped files would have replaced counts
    // once.
    plan_.header.notChosen = static_cast<std::int64_t>(unchosen.size());
    // The tree may have changed since the person chose: a chosen file that is no match now is
    // not replaced, and the dropped files of its name stay where they are. One the workflow now
    // leaves as it is (up to date, newer) is counted so.
    for (const std::string& target : *chosenMatches) {
        // Compared below with the failures already in the plan, so this wording must stay the same
        // as that of the refusals made while matching; otherwise a file refused there would be
        // told twice.
        const std::string what = "Could not replace " + target;
        if (planned.contains(target) || run.leftTargets.contains(target) ||
            std::ranges::any_of(plan_.failures,
                                [&what](const FailureEntry& told) { return told.what == what; })) {
            continue;
        }
        // The file is looked at afresh to give the actual reason, such as a rule on read-only
        // files. Only when no rule speaks against it does the general text stand in.
        const std::optional<std::string> refusal =
            refusalToReplace(corvella::fu_fileFacts(target), readOnlyFiles());
        refuse(what, corvella::FileResult::failure(
                         refusal.value_or("it is no longer a file the batch replaces")));
        // Names are compared by the workflow's own case rule, the one the matches were found with,
        // so that the dropped files held back are those that would have matched this target.
        const std::string name =
            name_match::comparableName(corvella::fu_getFileNameFromPath(target), nameCase());
        for (const std::string& dropped : filesToReplace_) {
            if (name_match::comparableName(corvella::fu_getFileNameFromPath(dropped), nameCase()) ==
                name) {
                run.incompleteFiles.insert(dropped);
            }
        }
    }
}

// Destination folders are for dropped files that matched nothing. A file that could not be read or
// that met a refusal gets no copies, because a match may exist that was merely not replaceable.
void KZBrevand::planDestinationCopies(Run& run) {
    for (std::size_t k = 0; k < filesToReplace_.size(); ++k) {
        const std::string& dropped = filesToReplace_[k];
        const auto [first, end] = run.replacementsOf[k];
        // A dropped file whose matches are all left as they are matched all the same.
        if (first != end || run.leftOf[k].upToDate + run.leftOf[k].newer > 0 ||
            !run.droppedState[k] || run.incompleteFiles.contains(dropped)) {
            continue;
        }
        for (CopyEntry& copy : plannedCopiesOf(dropped, settings_.destFolderList)) {
            plan_.copies.push_back(std::move(copy));
        }
    }
}

void KZBrevand::planUsedFiles(Run& run) {
    // A folder that was not searched may hold matches of any dropped file: then every dropped
    // file stays where it is.
    if (!run.wholeTreeSearched) {
        // Leaves plan_.usedFiles empty, which makes applyUsedFilePolicy return at once.
        return;
    }
    std::vector<DroppedFileUse> dropped;
    for (std::size_t k = 0; k < filesToReplace_.size(); ++k) {
        const auto [first, end] = run.replacementsOf[k];
        // An up-to-date match counts as a replacement, since the tree already holds those bytes. A
        // match left for being newer does not: a dropped file with only such matches was not put
        // to use.
        dropped.push_back({.path = filesToReplace_[k],
                           .replaces = first != end || run.leftOf[k].upToDate > 0,
                           .incomplete = run.incompleteFiles.contains(filesToReplace_[k])});
    }
    plan_.usedFiles = plannedUsedFileActions({.policy = settings_.preferences.usedFilePolicy,
                                              .subfolder = settings_.preferences.usedFileSubfolder,
                                              .clock = [this] { return environment_.clock(); },
                                              .searchFolder = searchFolder_},
                                             dropped, plan_.copies);
}

NewerFiles KZBrevand::newerFiles() const {
    return settings_.preferences.onlyOlder ? NewerFiles::leftAlone : NewerFiles::replaced;
}

// Planning, the check of chosen files and the replacing all take the rule from here, so a file is
// judged alike at each stage.
ReadOnlyFiles KZBrevand::readOnlyFiles() const {
    return settings_.preferences.replaceReadOnlyFiles ? ReadOnlyFiles::replaced
                                                      : ReadOnlyFiles::leftAlone;
}

name_match::NameCase KZBrevand::nameCase() const {
    return settings_.preferences.ignoreNameCase ? name_match::NameCase::ignored
                                                : name_match::NameCase::significant;
}

// Workers carry out the replacements in any order their rules allow, while this thread waits for
// them and accounts for them one dropped file at a time. Reports, totals and used files therefore
// follow the dropped order, whichever worker finishes first.
void KZBrevand::replaceAll(Run& run) {
    std::vector<OrderedWork::Order> orders;
    orders.reserve(run.replacements.size());
    for (const MatchReplacement& replacement : run.replacements) {
        orders.push_back({replacement.live, replacement.afterEarlier});
    }
    // Declared before the work object whose callback refers to it, so it is destroyed after that
    // object.
    const ReplacementSetting setting{
        .searchRoot = &*searchRoot_,
        .backup = backup_ ? &*backup_ : nullptr,
        .readOnlyFiles = readOnlyFiles(),
        .changedMatches = run.previewed ? ChangedMatches::leftAlone : ChangedMatches::replaced,
        .liveProgress = [this](double done) { reportProgress("", done); },
        .writingIn = [&run](int folder) { run.notingWritesIn(folder); },
        .record = recordLines(),
        .afterReplacing =
            [this](const std::string& target) { environment_.afterReplacing(target); },
    };
    // May run on a worker. Apart from reading shared state it writes only to its own entry, and
    // run.replacements must not grow meanwhile, since references and pointers into it are in use.
    OrderedWork work(std::move(orders), kCopyThreads, [&](std::size_t i) {
        MatchReplacement& replacement = run.replacements[i];
        // Tested before the stop request so that an unchosen match is not marked as skipped, which
        // would count the batch as stopped.
        if (replacement.notChosen) {
            return;
        }
        if (stopRequested()) {
            replacement.skipped = true;
            return;
        }
        // The earlier entry is read while others may still be running; a repeated name waits for
        // every earlier replacement, so that entry's outcome is settled by then.
        carryOut(setting, replacement, filesToReplace_[replacement.dropped],
                 run.droppedState[replacement.dropped],
                 replacement.sameTargetBefore ? &run.replacements[*replacement.sameTargetBefore]
                                              : nullptr);
    });
    for (std::size_t k = 0; k < filesToReplace_.size(); ++k) {
        const auto [first, end] = run.replacementsOf[k];
        const std::string name = corvella::fu_getFileNameFromPath(filesToReplace_[k]);
        // An empty range covers a file without matches, one whose matches were all left or
        // refused, and one that could not be read. Only a readable file without refusals goes
        // further.
        if (first == end) {
            if (stopRequested()) {
                stopped_ = true;
            } else if (run.droppedState[k] && !run.incompleteFiles.contains(filesToReplace_[k])) {
                if (run.leftOf[k].upToDate > 0) {
                    // Its bytes are in the tree already: it is used as if it had replaced them.
                    run.usedFiles.push_back(filesToReplace_[k]);
                } else {
                    copyToDestinationFolders(run, k);
                }
            }
            continue;
        }
        // The status names the number really to be replaced: of five matches with two unchosen it
        // says three, and with none chosen no status is shown.
        const auto chosen = static_cast<std::int64_t>(std::count_if(
            run.replacements.begin() + static_cast<std::ptrdiff_t>(first),
            run.replacements.begin() + static_cast<std::ptrdiff_t>(end),
            [](const MatchReplacement& replacement) { return !replacement.notChosen; }));
        if (chosen > 0) {
            reportStatus(
                "", batch_texts::replacingPhase(name),
                batch_texts::replacingSubPhase(static_cast<std::int64_t>(k) + 1, n_, chosen));
        }
        // All copies of this file are awaited before its facts are read again. Read earlier, the
        // facts would miss a change made during one of the later copies.
        for (std::size_t i = first; i < end; ++i) {
            work.await(i);
        }
        // Copies of a file that changed meanwhile may each hold another part of it: none counts.
        const std::optional<corvella::FileFacts> now =
            corvella::fu_fileFacts(filesToReplace_[k], corvella::Links::followed);
        // A range that is not empty implies that droppedState[k] holds facts, so it can be
        // dereferenced. A dropped file that has vanished counts as changed.
        const bool changed = !now || !corvella::sameState(*now, *run.droppedState[k]);
        for (std::size_t i = first; i < end; ++i) {
            if (run.replacements[i].notChosen) {
                continue;
            }
            // A skipped entry has no outcome to account for. Marking the dropped file incomplete
            // keeps the used file policy from moving or deleting it.
            if (run.replacements[i].skipped) {
                stopped_ = true;
                run.incompleteFiles.insert(filesToReplace_[k]);
                continue;
            }
            // takeBack turns a replacement that succeeded into a failure, and account() right
            // after it then reports that instead of adding it to the totals.
            if (changed) {
                run.incompleteFiles.insert(filesToReplace_[k]);
                takeBack(setting, run.replacements[i], filesToReplace_[k]);
            }
            account(run, run.replacements[i]);
        }
    }
}

// Runs on the batch's thread, so the counters need no lock. Progress that a worker gathered is
// passed on here, backup first, then the replacement.
void KZBrevand::account(Run& run, const MatchReplacement& replacement) {
    const std::string& dropped = filesToReplace_[replacement.dropped];
    for (const double fraction : replacement.backupProgress) {
        reportProgress("", replacement.span.backupCopy(fraction));
    }
    // Checked before the replacement's own result, since a match whose backup failed was not
    // overwritten and has no replacement to tell of.
    if (!replacement.backupResult) {
        record(journalLine(
            entryOf(replacement, dropped, Outcome::failed, replacement.backupResult.error())));
        reportFailure("Could not back up " + replacement.target + " (left as it was)",
                      replacement.backupResult);
        run.incompleteFiles.insert(dropped);
        return;
    }
    // Only the replacement that made the copy notes it, so an original kept by an earlier one is
    // not counted twice. It is noted before the replacement is judged, because the backup holds it
    // even if the overwrite failed.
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
    // No record line is added for a success, as carryOut has already written it.
    ++totalCount_;
    // The two sums differ: totalSize_ adds what was replaced, written adds what took its place. A
    // 250-byte file put over one of 100 bytes adds 100 to the first and 250 to the second.
    totalSize_ += replacement.before.size;
    tally_.written += run.droppedState[replacement.dropped]->size;
    run.usedFiles.push_back(dropped);
}

// Each copy stands alone: a failed one does not keep the rest from being tried. The dropped file
// may then be in both usedFiles and incompleteFiles, and the latter decides that it stays where it
// is.
void KZBrevand::copyToDestinationFolders(Run& run, std::size_t k) {
    const std::string& dropped = filesToReplace_[k];
    // The plan's copies of this dropped file (one that would fail is tried, and told, all the
    // same: the place may have changed since).
    for (const CopyEntry& planned : plan_.copies) {
        if (planned.dropped != dropped) {
            continue;
        }
        const corvella::FileResult copied =
            makeDestinationCopy(planned, run.droppedState[k],
                                {.record = recordLines(),
                                 .writingIn = [&run](int folder) { run.notingWritesIn(folder); }});
        if (!copied) {
            reportFailure("Could not copy " + dropped + " into a destination folder", copied);
            run.incompleteFiles.insert(dropped);
            continue;
        }
        ++tally_.copies;
        run.usedFiles.push_back(dropped);
    }
}

void KZBrevand::applyUsedFilePolicy(const Run& run) {
    // With nothing planned or nothing used, the costly flush of whole file systems is spared.
    if (plan_.usedFiles.empty() || run.usedFiles.empty()) {
        return;
    }
    // The copies reach the disk before the files they came from are moved or deleted: every file
    // system the batch wrote to, those mounted inside the search tree among them.
    for (const auto& [device, folder] : run.writtenFileSystems) {
        // One file system that cannot be flushed cancels the actions for all dropped files, as it
        // is not known here which of them have copies on it.
        if (syncfs(folder.get()) != 0) {
            reportFailure("Could not make the copies safe, so the used files stay where they are",
                          corvella::systemFailure("cannot write the changes to disk", errno));
            return;
        }
    }
    // The plan's actions, for the dropped files that were used whole after all.
    const std::set<std::string> usedWhole(run.usedFiles.begin(), run.usedFiles.end());
    // usedFiles holds a path once for each replacement or copy made from it; the set built above
    // makes the lookup cheap and ignores the repeats.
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
        // Works on a copy of the planned entry, so the plan keeps what was intended while this
        // entry collects the real outcome.
        UsedFileEntry entry = planned;
        entry.outcome = Outcome::intended;
        // The intent is written before the file is touched. If that write fails, its error is
        // already in handledAs, the action is not attempted, and the entry ends as failed.
        corvella::MadePath handledAs{entry.to, recordFirst(journalLine(entry))};
        if (handledAs.result) {
            handledAs = carryOutUsedFileAction(entry);
        }
        if (handledAs.result) {
            // The action reports the path it really used, and the closing line gives that instead
            // of the planned one.
            entry.to = std::move(handledAs.path);
            entry.outcome = Outcome::done;
            ++usedFilesCount(tally_, entry.action);
        } else {
            entry.outcome = Outcome::failed;
            entry.reason = handledAs.result.error();
        }
        // The second line for this file, giving the outcome of the intent written above, whether
        // it was done or failed.
        record(journalLine(entry));
        if (!handledAs.result) {
            reportFailure("Could not handle the used file " + path, handledAs.result);
        }
    }
}

// Returns a reason if the file is gone or differs from its planned state, and nothing if it is
// unchanged. All entries are searched because one path may have been dropped twice, each time with
// its own planned state, and a difference from either is enough.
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

void KZBrevand::removeEmptyDroppedFolders(const std::vector<std::string>& foldersDragged) {
    // A folder that still holds a file anywhere below it stays, and so does any folder of the
    // search tree; that is no failure.
    for (const std::string& folder : foldersDragged) {
        if (!corvella::fu_liesWithin(folder, searchFolder_)) {
            // The result is dropped on purpose, since a folder that still holds files is an
            // ordinary outcome here.
            static_cast<void>(corvella::fu_removeEmptyFolders(folder));
        }
    }
}

// The done status appears if any match was found, even when none was replaced: three matches that
// all failed give a count of 0. Without a match only the finish is told.
void KZBrevand::finishBatch() {
    // The files replaced, not the matches found: a match that failed was not replaced.
    if (f_ >= 1) {
        reportStatus("", batch_texts::donePhase(totalCount_, n_), "");
    }
    reportFinished();
}
