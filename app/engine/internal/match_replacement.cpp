/*
 * Replaces one matched file with the dropped file and can reverse that afterwards. carryOut
 * reaches the match beneath the search folder, checks it again, backs it up when a backup path is
 * planned, copies the dropped file over it and records the result. Its findings stay in the
 * MatchReplacement: step results, placed facts and backup flags. takeBack reads these, so it must
 * come after carryOut for the same replacement. entryOf turns the same state into a journal entry.
 */
#include "engine/internal/match_replacement.h"

#include <fcntl.h>

#include "corvella/file_copy.h"
#include "corvella/posix_support.h"
#include "engine/internal/placed_files.h"
#include "engine/internal/put_back_original.h"

ReplacementEntry entryOf(const MatchReplacement& replacement, const std::string& dropped,
                         Outcome outcome, const std::string& reason) {
    // The after facts are filled only for Outcome::done; for other outcomes the caller adds what
    // it knows, as carryOut does for the intended line.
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

void carryOut(const ReplacementSetting& setting, MatchReplacement& replacement,
              const std::string& dropped, const std::optional<corvella::FileFacts>& droppedState,
              const MatchReplacement* sameTargetBefore) {
    // Progress of a live copy goes out at once; a worker's is recorded for the batch.
    using SpanValue = double (batch_texts::CopyProgressSpan::*)(double) const;
    // Builds the progress callback for one copy step. A live replacement maps the fraction through
    // its span to batch progress and sends it; otherwise the raw fraction is stored. The callback
    // holds references to replacement and the record vector, so both must outlive the copy.
    const auto progressInto = [&replacement, &setting](
                                  std::vector<double>& record,
                                  SpanValue toBatch) -> corvella::CopyProgress {
        return [&replacement, &record, toBatch, &setting](double fraction) {
            if (replacement.live) {
                setting.liveProgress((replacement.span.*toBatch)(fraction));
            } else {
                record.push_back(fraction);
            }
        };
    };
    // Every step reaches the match through real folders beneath the search folder, whatever the
    // tree has become since it was listed.
    const corvella::OpenedEntry target = setting.searchRoot->entryAt(replacement.relative);
    if (!target.ok()) {
        (replacement.backupCopy.empty() ? replacement.replaceResult : replacement.backupResult) =
            unreachable(target);
        return;
    }
    // The rules are checked again as the match is replaced, not only when it was planned.
    const std::optional<corvella::FileFacts> now =
        corvella::fu_fileFactsAt(target.folder.get(), target.name);
    // A failure before any copying is booked on the step that would have come first: the backup
    // when one is planned, otherwise the replacement.
    corvella::FileResult& firstStep =
        replacement.backupCopy.empty() ? replacement.replaceResult : replacement.backupResult;
    // Below this check `now` is dereferenced without another test, which relies on
    // refusalToReplace giving a reason when there are no facts.
    if (const std::optional<std::string> refusal = refusalToReplace(now, setting.readOnlyFiles)) {
        firstStep = corvella::FileResult::failure(*refusal);
        return;
    }
    // An earlier replacement in this batch has already changed this target, so comparing it with
    // the planned state would refuse it; what stands there now becomes the new before state.
    if (replacement.sameTargetBefore) {
        replacement.before = *now;
    } else if (setting.changedMatches == ChangedMatches::leftAlone &&
               !corvella::sameState(*now, replacement.before)) {
        // What the preview showed is what happens: a match that changed since is not touched.
        firstStep =
            corvella::FileResult::failure("it changed after the preview, so it was left as it is");
        return;
    } else if (now->identity != replacement.before.identity) {
        firstStep = corvella::FileResult::failure(
            "another file took its place after the batch looked at it, so it was left as it is");
        return;
    }
    setting.writingIn(target.folder.get());
    if (!replacement.backupCopy.empty()) {
        // A file replaced twice in one batch (two dropped files of one name) keeps the
        // original in the backup, not the first replacement.
        if (sameTargetBefore && sameTargetBefore->backupKept) {
            // backedUpHere is not set on this path, so it marks only the replacement that made the
            // backup copy itself.
            replacement.backupKept = true;
        } else {
            replacement.backupResult =
                setting.backup && setting.backup->ready()
                    ? setting.backup->keep(target.at(), replacement.relative,
                                           progressInto(replacement.backupProgress,
                                                        &batch_texts::CopyProgressSpan::backupCopy))
                    : corvella::FileResult::failure("there is no backup folder");
            // No backup, no replacement: the match stays as it is when keeping it failed.
            if (!replacement.backupResult) {
                return;
            }
            replacement.backupKept = replacement.backedUpHere = true;
        }
    }
    // The dropped file may be a link and is followed, unlike the match. droppedState is what it
    // was at planning, and the copy is held to it.
    replacement.replaceResult = corvella::fu_copy({
        .source = {.folder = AT_FDCWD, .name = dropped, .path = dropped},
        .sourceLinks = corvella::Links::followed,
        .target = target.at(),
        .ifTargetExists = corvella::IfTargetExists::replace,
        .expectedSource = droppedState,
        .progress =
            progressInto(replacement.replaceProgress, &batch_texts::CopyProgressSpan::replaceCopy),
        .placed = &replacement.placed,
        .beforePlacing =
            [&](const corvella::PlacingCopy& placing) {
                // Written before the new file takes the target's name, with its temporary name and
                // facts, so a batch stopped in between has left a trace of both. A line that
                // cannot be written is returned as a failure to the copy.
                ReplacementEntry intended = entryOf(replacement, dropped, Outcome::intended);
                intended.after = placing.facts;
                intended.temporary = placing.temporaryName;
                return setting.record.addFirst(journalLine(intended));
            },
    });
    if (replacement.replaceResult) {
        noteWritten(target, replacement.placed);
        // Recorded at once: a batch killed from here on leaves this replacement in its record.
        setting.record.add(journalLine(entryOf(replacement, dropped, Outcome::done)));
        setting.afterReplacing(replacement.target);
    }
}

void takeBack(const ReplacementSetting& setting, MatchReplacement& replacement,
              const std::string& dropped) {
    if (!replacement.backupResult || !replacement.replaceResult) {
        return;  // nothing was put in place
    }
    // Starts as the good ending; each obstacle below replaces it with its own text.
    std::string outcome = "the original is back";
    const corvella::OpenedEntry target = setting.searchRoot->entryAt(replacement.relative);
    const auto now =
        target.ok() ? corvella::fu_fileFactsAt(target.folder.get(), target.name) : std::nullopt;
    // Only the very file this batch placed may be overwritten. If someone saved another file there
    // in the meantime, its identity differs and it is kept.
    if (!now || !replacement.placed || now->identity != replacement.placed->identity) {
        outcome = "it has changed again since, so it stays as it is";
    } else if (!replacement.backupKept) {
        outcome = "there is no backup to put back";
    } else {
        const corvella::OpenedEntry copy = setting.backup->keptAt(replacement.relative);
        const corvella::FileResult restored =
            copy.ok() ? putBackOriginal(copy.at(), target) : unreachable(copy);
        if (restored) {
            replacement.takenBack = true;
        } else {
            outcome = "the original stays in the backup folder (" + restored.error() + ")";
        }
    }
    // Set even when the original is back: the replacement does not stand in any of these cases, so
    // it must not count as a success.
    replacement.replaceResult =
        corvella::FileResult::failure("the dropped file " + corvella::quotedPath(dropped) +
                                      " changed while it was copied; " + outcome);
}
