/*
 * Plans and makes the copies of a dropped file in the destination folders. plannedCopiesOf() only
 * looks at the disk and marks targets already taken as failed, while makeDestinationCopy() creates
 * the folder, copies, and journals the outcome. The target may appear between the two, so the copy
 * itself again refuses to replace a file.
 */
#include "engine/destination_copies.h"

#include <cerrno>
#include <utility>

#include <fcntl.h>

#include "corvella/file_copy.h"
#include "corvella/file_url.h"
#include "corvella/folder_beneath.h"
#include "corvella/fu_files.h"
#include "corvella/fu_safety.h"
#include "corvella/paths.h"
#include "corvella/posix_support.h"
#include "engine/internal/placed_files.h"

using corvella::FileUrl;

std::vector<CopyEntry> plannedCopiesOf(const std::string& dropped,
                                       const std::vector<BRVDestFolder>& destinations) {
    std::vector<CopyEntry> copies;
    const std::string name = corvella::fu_getFileNameFromPath(dropped);
    for (const BRVDestFolder& destination : destinations) {
        // A destination without a folder, or one that does not receive this name, yields no entry
        // at all, not a failed one.
        if (!destination.destinationFolderUrl || !destination.receives(name)) {
            continue;
        }
        CopyEntry copy{.dropped = dropped,
                       .to = destination.destinationFolderUrl->append(name).path()};
        // A copy never replaces a file.
        if (corvella::fu_fileFacts(copy.to)) {
            // The entry stays in the plan with its reason, so the caller can report it.
            copy.outcome = Outcome::failed;
            copy.reason = "the target already exists";
        }
        copies.push_back(std::move(copy));
    }
    return copies;
}

corvella::FileResult makeDestinationCopy(const CopyEntry& planned,
                                         const std::optional<corvella::FileFacts>& expected,
                                         const CopyRecording& recording) {
    const std::string& dropped = planned.dropped;
    const std::string name = corvella::fu_getFileNameFromPath(dropped);
    // Only the folder is taken from `planned.to`; the name comes from the dropped file, which
    // gives the same path for entries made by plannedCopiesOf().
    const FileUrl folder = FileUrl::fromPath(std::string(corvella::parentOf(planned.to)));
    const std::string to = folder.append(name).path();
    corvella::FileResult copied = corvella::fu_createFolderIfNeeded(folder);
    const std::optional<corvella::FolderBeneath> root =
        copied ? corvella::FolderBeneath::open(folder.path()) : std::nullopt;
    // errno still belongs to the failed open here; a call put in between could overwrite it.
    if (copied && !root) {
        copied =
            corvella::systemFailure("cannot open " + corvella::quotedPath(folder.path()), errno);
    }
    if (copied) {
        const corvella::OpenedEntry target = root->entryAt(name);
        // Announced before the copy begins, so the recording knows the folder while a temporary
        // file may lie in it.
        recording.writingIn(root->fd());
        std::optional<corvella::FileFacts> placed;
        copied = target.ok() ? corvella::fu_copy({
                                   .source = {.folder = AT_FDCWD, .name = dropped, .path = dropped},
                                   .sourceLinks = corvella::Links::followed,
                                   .target = target.at(),
                                   .ifTargetExists = corvella::IfTargetExists::fail,
                                   .expectedSource = expected,
                                   .progress = {},
                                   .placed = &placed,
                                   .beforePlacing =
                                       [&](const corvella::PlacingCopy& placing) {
                                           // Notes the temporary name and the facts before the
                                           // copy gets its final name, so a batch killed at that
                                           // moment leaves a trace of both. The result of
                                           // addFirst() is handed back to the copy.
                                           return recording.record.addFirst(journalLine(
                                               CopyEntry{.dropped = dropped,
                                                         .to = to,
                                                         .after = placing.facts,
                                                         .outcome = Outcome::intended,
                                                         .temporary = placing.temporaryName}));
                                       },
                               })
                             : unreachable(target);
        if (copied) {
            noteWritten(target, placed);
            recording.record.add(journalLine(CopyEntry{
                .dropped = dropped, .to = to, .after = placed, .outcome = Outcome::done}));
            return copied;
        }
    }
    // Reached from each failure above, whether creating the folder, opening it or copying, so each
    // call that returns adds one closing line, done or failed.
    recording.record.add(journalLine(CopyEntry{
        .dropped = dropped, .to = to, .outcome = Outcome::failed, .reason = copied.error()}));
    return copied;
}
