/*
 * Turns the counts of a finished batch or undo into the phrases people read. The headline opens
 * with the number of files, even when it is 0, and then appends a phrase for each further count
 * above 0. The phrases on matches left alone are built as a separate list, which the headline
 * joins with commas and other callers can reuse.
 */
#include "engine/batch_result.h"

#include <utility>

#include "corvella/fu_files.h"
#include "engine/batch_texts.h"

std::string filesText(std::int64_t count) {
    return std::to_string(count) + (count == 1 ? " file" : " files");
}

// Replaced files count only with a backup, since their originals are needed to put them back; the
// other three counts suffice on their own. Deleted files are left out: 3 files replaced without a
// backup and 2 dropped files deleted give false.
bool BatchResult::leftSomethingToTakeBack() const {
    return (files > 0 && !backup.empty()) || copies > 0 || trashed > 0 || filedAway > 0;
}

// The reference points into `result`, so it must not outlive it. `subfolder` leaves the switch and
// takes the return at the end.
std::int64_t& usedFilesCount(BatchResult& result, UsedFileEntry::Action action) {
    switch (action) {
        case UsedFileEntry::Action::trash:
            return result.trashed;
        case UsedFileEntry::Action::remove:
            return result.deleted;
        case UsedFileEntry::Action::subfolder:
            break;
    }
    return result.filedAway;
}

namespace {

// "1 dropped file", "2 dropped files".
std::string droppedFilesText(std::int64_t count) {
    return std::to_string(count) + (count == 1 ? " dropped file" : " dropped files");
}

}  // namespace

std::string summaryOf(const BatchResult& result) {
    std::string summary;
    // The order of the calls is the order of the phrases. The text is built before the count is
    // checked, so a count of 0 merely discards it.
    const auto add = [&summary](std::int64_t count, const std::string& part) {
        if (count > 0) {
            summary += ", " + part;
        }
    };
    // An undo returns early because its counts mean something else: here `copies` are copies
    // removed, not made.
    if (result.kind == BatchResult::Kind::undo) {
        summary = "Took back " + filesText(result.files);
        add(result.copies, "removed " + std::to_string(result.copies) +
                               (result.copies == 1 ? " copy" : " copies") +
                               " from destination folders");
        add(result.broughtBack, "brought back " + droppedFilesText(result.broughtBack));
        add(result.stopped ? 1 : 0, "stopped by you");
        return summary;
    }
    // Shows the bytes written, not `size`, which holds the bytes the files had before.
    summary = "Replaced " + filesText(result.files) + " (" +
              corvella::fu_getReadableFileSizeBySize(result.written) + ")";
    add(result.copies, "copied " + std::to_string(result.copies) + " to destination folders");
    add(result.trashed, "moved " + droppedFilesText(result.trashed) + " to the Trash");
    add(result.deleted, "deleted " + droppedFilesText(result.deleted));
    add(result.filedAway, "moved " + droppedFilesText(result.filedAway) + " into their subfolder");
    // These texts are already filtered to those that apply, so they need no count check here.
    for (const std::string& left : leftMatchTexts(result)) {
        summary += ", " + left;
    }
    add(result.stopped ? 1 : 0, "stopped by you");
    return summary;
}

std::vector<std::string> leftMatchTexts(const BatchResult& result) {
    std::vector<std::string> texts;
    const auto add = [&texts](std::int64_t count, std::string text) {
        if (count > 0) {
            texts.push_back(std::move(text));
        }
    };
    add(result.excluded, excludedText(result.excluded));
    add(result.upToDate, upToDateText(result.upToDate));
    add(result.newer, newerLeftText(result.newer));
    add(result.notChosen, notChosenText(result.notChosen));
    // A flag has no count of its own, so 1 or 0 stands in to pass or fail the check in `add`.
    add(result.ignoredNameCase ? 1 : 0, batch_texts::namesIgnoringCase);
    return texts;
}

std::string excludedText(std::int64_t count) {
    return filesText(count) + " of the same name excluded";
}

std::string upToDateText(std::int64_t count) {
    return std::to_string(count) + " already up to date";
}

std::string newerLeftText(std::int64_t count) {
    return std::to_string(count) + " newer, left";
}

std::string notChosenText(std::int64_t count) {
    return filesText(count) + " not chosen";
}

std::string failuresText(std::size_t count) {
    return std::to_string(count) + (count == 1 ? " failure" : " failures");
}
