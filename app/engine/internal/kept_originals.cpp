/*
 * Restores replaced files from a batch's backup folder or zip. The constructor opens what the
 * record names, and putBack then sends each entry to linkBack or extractBack, as inZip decides at
 * that moment. Both compare what is kept with the recorded size and time, have beforeNaming record
 * the coming name, and only then touch the target. extractBack remembers what it restored in
 * putBackFromZip_, so that later hard links of the same original go through linkBack too. Failures
 * come back as a PutBack that separates those worth retrying from those that are final.
 */
#include "engine/internal/kept_originals.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "corvella/file_copy.h"
#include "corvella/own_writes.h"
#include "corvella/paths.h"
#include "corvella/posix_support.h"

namespace {

// Gives the file open as `fd` the modification time `modifiedNs` (its access time too).
int setModified(int fd, std::int64_t modifiedNs) {
    // Splits nanoseconds into whole seconds and the rest: 1'500'000'000 becomes 1 s and
    // 500'000'000 ns.
    const timespec time{.tv_sec = modifiedNs / 1'000'000'000,
                        .tv_nsec = modifiedNs % 1'000'000'000};
    const timespec times[2] = {time, time};
    // Answers the error number itself, 0 for success, so callers can hand it on without reading
    // errno.
    return futimens(fd, times) == 0 ? 0 : errno;
}

PutBack notTheOriginal(const std::string& what) {
    return PutBack::failure(PutBackOutcome::notTheOriginal,
                            std::string(KeptOriginals::kNotTheOriginal) + " (" + what + ")");
}

// Tells the process-wide OwnWrites which file now stands at the target. The facts are read again
// by name after the file is placed; when they cannot be read, nothing is noted and the put back
// still counts.
void noteWritten(const corvella::OpenedEntry& target) {
    if (const auto placed = corvella::fu_fileFactsAt(target.folder.get(), target.name)) {
        corvella::OwnWrites::process().noteAt(target.folder.get(), target.name, placed->identity);
    }
}

}  // namespace

PutBack PutBack::of(corvella::FileResult result) {
    // Decided before the result is moved from on the next line.
    const PutBackOutcome outcome = result ? PutBackOutcome::putBack : PutBackOutcome::retryLater;
    return {outcome, std::move(result)};
}

PutBack PutBack::failure(PutBackOutcome outcome, std::string reason) {
    return {outcome, corvella::FileResult::failure(std::move(reason))};
}

// Opening problems do not surface here: a zip that fails to open leaves its reason in zipOpened_,
// which extractBack returns for each original it is asked for.
KeptOriginals::KeptOriginals(const BatchRecord& record)
    : backupFolder_(record.header.backupFolder), zipPath_(record.zip) {
    if (!backupFolder_.empty()) {
        backupRoot_ = corvella::FolderBeneath::open(backupFolder_);
    }
    if (!zipPath_.empty()) {
        corvella::OpenedZip opened = corvella::ZipReader::open(zipPath_);
        zip_ = std::move(opened.reader);
        zipOpened_ = std::move(opened.result);
    }
    if (!record.header.searchFolder.empty()) {
        searchRoot_ = corvella::FolderBeneath::open(record.header.searchFolder);
    }
}

std::optional<std::string> KeptOriginals::relativeInBackup(const ReplacementEntry& entry) const {
    const auto relative = corvella::relativePathIn(backupFolder_, entry.kept);
    return relative ? std::optional<std::string>(*relative) : std::nullopt;
}

bool KeptOriginals::inZip(const ReplacementEntry& entry) const {
    if (zipPath_.empty()) {
        return false;
    }
    const std::optional<std::string> relative = relativeInBackup(entry);
    // With a zip recorded, whatever cannot be found in the folder counts as zipped, including an
    // entry whose kept path lies outside the backup folder. Since the folder is looked at on each
    // call, a folder only partly removed after zipping still serves the files it has left.
    return !backupRoot_ || !relative || !backupRoot_->factsAt(*relative);
}

std::vector<std::size_t> KeptOriginals::zipOrder(
    const std::vector<const ReplacementEntry*>& entries) const {
    std::vector<std::string> names;
    names.reserve(entries.size());
    for (const ReplacementEntry* entry : entries) {
        // An entry outside the backup folder gets an empty name instead of being skipped, so that
        // position i in names stays position i in entries.
        names.push_back(relativeInBackup(*entry).value_or(std::string()));
    }
    // Without an open zip there is no archive order to follow, so the entries keep their own:
    // three entries give 0, 1, 2.
    if (!zip_) {
        std::vector<std::size_t> order(entries.size());
        for (std::size_t i = 0; i < order.size(); ++i) {
            order[i] = i;
        }
        return order;
    }
    return zip_->archiveOrder(names);
}

// Entries outside the backup folder are turned down first, because both ways back need the
// relative path. linkBack changes no member, whereas extractBack adds to putBackFromZip_ without a
// lock, which is one reason zipped originals must go one at a time.
PutBack KeptOriginals::putBack(const ReplacementEntry& entry, const corvella::OpenedEntry& target,
                               const BeforeNaming& beforeNaming) {
    const std::optional<std::string> relative = relativeInBackup(entry);
    if (!relative) {
        return PutBack::of(corvella::FileResult::failure(
            "its backup " + corvella::quotedPath(entry.kept) + " is not in the backup folder"));
    }
    if (inZip(entry)) {
        return extractBack(entry, target, beforeNaming);
    }
    const corvella::OpenedEntry kept = backupRoot_->entryAt(*relative);
    if (!kept.ok()) {
        return PutBack::of(corvella::systemFailure(
            "cannot reach " + corvella::quotedPath(entry.kept), kept.error));
    }
    return linkBack(entry, kept, target, beforeNaming);
}

// Puts the file `kept` over the target by hard link and rename, or by a copy across file systems.
// `kept` is either the backup file or, when extractBack calls, another target already restored
// from the zip; the same size and time check covers both.
PutBack KeptOriginals::linkBack(const ReplacementEntry& entry, const corvella::OpenedEntry& kept,
                                const corvella::OpenedEntry& target,
                                const BeforeNaming& beforeNaming) const {
    const std::optional<corvella::FileFacts> facts =
        corvella::fu_fileFactsAt(kept.folder.get(), kept.name);
    if (!facts) {
        return PutBack::of(corvella::systemFailure(
            "cannot look at its backup " + corvella::quotedPath(entry.kept), errno));
    }
    // A backup linked to the original is the original: written to since, it is not what was
    // replaced any more.
    if (facts->isAlias || facts->size != entry.before.size ||
        facts->modifiedNs != entry.before.modifiedNs) {
        return notTheOriginal(corvella::quotedPath(entry.kept) + " changed after the batch");
    }
    // A name a batch that finds it left behind removes (corvella::isCopyLeftover).
    const std::string temporary = corvella::freshLeftoverName();
    // Asked before the link exists, so a refusal leaves nothing to clean up.
    if (corvella::FileResult ready = beforeNaming({temporary, *facts}); !ready) {
        return PutBack::of(ready);
    }
    // linkat cannot replace an existing name, so the link gets a temporary name first and the
    // rename below swaps it in. The target therefore holds either the replacement or the original,
    // with no moment in which it is missing.
    if (linkat(kept.folder.get(), kept.name.c_str(), target.folder.get(), temporary.c_str(), 0) !=
        0) {
        // EXDEV means the two folders are on different file systems, which a hard link cannot
        // span; other errors end the attempt.
        if (errno != EXDEV) {
            return PutBack::of(corvella::systemFailure(
                "cannot link its backup beside " + corvella::quotedPath(target.path), errno));
        }
        // Another file system: a copy, given the original's time.
        std::optional<corvella::FileFacts> placed;
        // The facts checked above are passed as the expected source, tying the copy to the file
        // that was compared with the record.
        corvella::FileResult copied = corvella::fu_copy({
            .source = kept.at(),
            .sourceLinks = corvella::Links::notFollowed,
            .target = target.at(),
            .ifTargetExists = corvella::IfTargetExists::replace,
            .expectedSource = facts,
            .progress = {},
            .placed = &placed,
        });
        if (copied) {
            const corvella::UniqueFd file(openat(target.folder.get(), target.name.c_str(),
                                                 O_WRONLY | O_NOFOLLOW | O_CLOEXEC));
            // The copy is already over the target here. If its time cannot be set, the outcome is
            // retryLater although the contents are in place, and the file is still noted as
            // written by this process.
            if (!file.valid() || setModified(file.get(), entry.before.modifiedNs) != 0) {
                copied = corvella::systemFailure(
                    "cannot give " + corvella::quotedPath(target.path) + " its time back", errno);
            }
            noteWritten(target);
        }
        return PutBack::of(copied);
    }
    if (renameat(target.folder.get(), temporary.c_str(), target.folder.get(),
                 target.name.c_str()) != 0) {
        // Saved first, because the unlinkat that clears the temporary link may overwrite errno.
        const int error = errno;
        unlinkat(target.folder.get(), temporary.c_str(), 0);
        return PutBack::of(corvella::systemFailure(
            "cannot put it back at " + corvella::quotedPath(target.path), error));
    }
    noteWritten(target);
    return PutBack::of(corvella::FileResult::success());
}

PutBack KeptOriginals::extractBack(const ReplacementEntry& entry,
                                   const corvella::OpenedEntry& target,
                                   const BeforeNaming& beforeNaming) {
    if (!zip_) {
        // A stored failure means the recorded zip could not be opened; a stored success means no
        // zip was opened at all, so that case needs a text of its own.
        return PutBack::of(zipOpened_
                               ? corvella::FileResult::failure(
                                     "its backup is neither in the backup folder nor in a zip")
                               : zipOpened_);
    }
    const std::string name = relativeInBackup(entry).value_or(std::string());
    // Hard links of one file were one original: the first put back serves the others.
    const auto identity = std::make_pair(entry.before.identity.device, entry.before.identity.inode);
    // If a and b were both inode 42 on one device, a is extracted and b is then linked to a, so
    // they are one file again. When the first target cannot be reached any more, the code falls
    // through and extracts the entry anew.
    if (const auto first = putBackFromZip_.find(identity);
        first != putBackFromZip_.end() && searchRoot_) {
        const auto relative = corvella::relativePathIn(searchRoot_->path(), first->second);
        if (relative) {
            const corvella::OpenedEntry sibling = searchRoot_->entryAt(*relative);
            if (sibling.ok()) {
                return linkBack(entry, sibling, target, beforeNaming);
            }
        }
    }
    const corvella::ZipEntryInfo* info = zip_->find(name);
    if (!info) {
        return notTheOriginal(corvella::quotedPath(zipPath_) + " does not hold " +
                              corvella::quotedPath(name));
    }
    // Checked before extracting, so an entry of another size or time costs no unpacking. The zip
    // side gives its time in seconds and the record in nanoseconds, hence zipTimeMatches rather
    // than a plain comparison.
    if (info->size != entry.before.size ||
        !corvella::zipTimeMatches(info->modifiedSeconds, entry.before.modifiedNs)) {
        return notTheOriginal("the entry " + corvella::quotedPath(name) + " of " +
                              corvella::quotedPath(zipPath_) + " is another file");
    }
    // The original gets the owner and permission bits the replacement kept of it.
    struct stat now {};
    if (fstatat(target.folder.get(), target.name.c_str(), &now, AT_SYMLINK_NOFOLLOW) != 0) {
        return PutBack::of(
            corvella::systemFailure("cannot look at " + corvella::quotedPath(target.path), errno));
    }
    corvella::Extraction extracted =
        zip_->extract({.entry = name,
                       .target = target.at(),
                       .expectedSize = entry.before.size,
                       .mode = static_cast<mode_t>(now.st_mode & 07777)});
    if (!extracted.file) {
        // An entry that is not whole is no original; anything else (a full disk, say) may be
        // mended by trying again.
        return extracted.fault == corvella::ExtractionFault::entry
                   ? notTheOriginal(extracted.result.error())
                   : PutBack::of(std::move(extracted.result));
    }
    // EPERM is let pass because an ordinary user may not give a file to another owner; the
    // original then comes back under the current user rather than not at all.
    if (fchown(extracted.file->fd(), now.st_uid, now.st_gid) != 0 && errno != EPERM) {
        return PutBack::of(corvella::systemFailure("cannot give it its owner back", errno));
    }
    // Set after the data is written, since writing would move the time on, and before the facts
    // are read below, so that the recorded facts carry the final time.
    if (const int error = setModified(extracted.file->fd(), entry.before.modifiedNs); error != 0) {
        return PutBack::of(corvella::systemFailure("cannot give it its time back", error));
    }
    const std::optional<corvella::FileFacts> facts = corvella::fu_fileFactsOf(extracted.file->fd());
    if (!facts) {
        return PutBack::of(
            corvella::systemFailure("cannot look at what was taken out of the zip", errno));
    }
    if (corvella::FileResult ready = beforeNaming({extracted.file->temporaryName(), *facts});
        !ready) {
        return PutBack::of(ready);
    }
    // Up to this call the target still holds the replacement, so each failure above leaves it
    // untouched.
    if (corvella::FileResult placed = extracted.file->place(corvella::IfTargetExists::replace);
        !placed) {
        return PutBack::of(placed);
    }
    noteWritten(target);
    // Remembered only once the file is in place, because later hard links of this original are
    // made from that path.
    putBackFromZip_.emplace(identity, entry.target);
    return PutBack::of(corvella::FileResult::success());
}
