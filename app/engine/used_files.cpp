/*
 * Decides what becomes of the dropped files once a batch has used them, and does it in a separate
 * step. plannedUsedFileActions picks the files used whole and has usedFileAction turn each into an
 * entry, whose destination, time stamp included, is fixed there. carryOutUsedFileAction later
 * works from that entry alone, so the file goes exactly where the plan said.
 */
#include "engine/used_files.h"

#include <cerrno>
#include <set>
#include <string_view>

#include <fcntl.h>

#include "corvella/backup_mark.h"
#include "corvella/dates.h"
#include "corvella/file_url.h"
#include "corvella/fu_files.h"
#include "corvella/paths.h"
#include "corvella/posix_support.h"
#include "corvella/unique_fd.h"

namespace {

using corvella::FileUrl;

// Moves `file` to `target` ("<folder>/<subfolder>/<stamp>/<name>"), making and marking its
// folder first.
corvella::MadePath putInUsedFilesFolder(const FileUrl& file, const std::string& target) {
    static constexpr std::string_view kMarkText =
        "Brevand put the files a batch used here. It never searches this folder, and a watch "
        "folder never takes a file in it for a new one.\n";
    // The planned path is split back into its levels: "/d/Replaced Files/16Dec26_140102/x.png"
    // gives the folder "/d/Replaced Files/16Dec26_140102" and the subfolder "/d/Replaced Files".
    const std::string folder(corvella::parentOf(target));
    const std::string subfolder(corvella::parentOf(folder));
    // Appended level by level with createParent, because the stamped folder has to exist before it
    // is opened for marking.
    const FileUrl placed =
        FileUrl::fromPath(std::string(corvella::parentOf(subfolder)))
            .append(std::string(corvella::fileNameOf(subfolder)), FileUrl::Then::createParent)
            .append(std::string(corvella::fileNameOf(folder)), FileUrl::Then::createParent)
            .append(std::string(corvella::fileNameOf(target)), FileUrl::Then::createParent);
    // The mark goes in first: no listing ever sees the used file in its new place.
    const corvella::UniqueFd opened(
        open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    // O_NOFOLLOW makes the open fail when the stamped folder is itself a symbolic link, and that
    // failure, like a failed mark, ends the move before the file is touched.
    const corvella::FileResult marked =
        opened.valid()
            ? corvella::writeFolderMark(opened.get(), folder, corvella::kUsedFilesMarkName,
                                        kMarkText)
            : corvella::systemFailure("cannot open " + corvella::quotedPath(folder), errno);
    if (!marked) {
        // The target is returned even though nothing was moved there, so a caller must look at the
        // result before using the path.
        return {target,
                corvella::FileResult::failure(marked.error() + ", so it stays where it is")};
    }
    return {target, corvella::fu_moveFile(file, placed, corvella::IfTargetExists::replace)};
}

}  // namespace

std::optional<UsedFileEntry> usedFileAction(BRVWorkflow::UsedFilePolicy policy,
                                            const std::string& path, const std::string& subfolder,
                                            const QDateTime& now) {
    using Policy = BRVWorkflow::UsedFilePolicy;
    // The destination is filled in only for a subfolder move; the other actions leave it unset.
    UsedFileEntry entry{.from = path};
    switch (policy) {
        case Policy::ignore:
            return std::nullopt;
        case Policy::moveToThrash:
            entry.action = UsedFileEntry::Action::trash;
            break;
        case Policy::deleteFile:
            entry.action = UsedFileEntry::Action::remove;
            break;
        case Policy::putInSubfolder: {
            const FileUrl file = FileUrl::fromPath(path);
            entry.action = UsedFileEntry::Action::subfolder;
            entry.to = file.parent()
                           .append(subfolder)
                           .append(corvella::du_formatDate(now, "ddMMMyy_HHmmss"))
                           .append(file.lastPathComponent())
                           .path();
            break;
        }
    }
    return entry;
}

std::vector<UsedFileEntry> plannedUsedFileActions(const UsedFilePlanning& planning,
                                                  const std::vector<DroppedFileUse>& dropped,
                                                  const std::vector<CopyEntry>& copies) {
    if (planning.policy == BRVWorkflow::UsedFilePolicy::ignore) {
        return {};
    }
    // The dropped files the batch will have used whole, in the order the batch finds them.
    std::set<std::string> incomplete;
    // Both sets are keyed by path and completed before any action is chosen. A file with one
    // planned copy and one that is not lands in both, and being incomplete wins, so it stays.
    std::set<std::string> copied;
    for (const CopyEntry& copy : copies) {
        if (copy.outcome == Outcome::planned) {
            copied.insert(copy.dropped);
        } else {
            incomplete.insert(copy.dropped);
        }
    }
    // Gathered in a pass of its own, so that when a path was dropped twice, an incomplete second
    // entry also holds back the first.
    for (const DroppedFileUse& file : dropped) {
        if (file.incomplete) {
            incomplete.insert(file.path);
        }
    }
    std::vector<UsedFileEntry> actions;
    std::set<std::string> handled;
    for (const DroppedFileUse& file : dropped) {
        const std::string& path = file.path;
        // The order of these tests matters: a path is marked as handled only after it proved used
        // and complete. If its first entry replaces nothing and its second does, the second still
        // gets the action.
        if ((!file.replaces && !copied.contains(path)) || incomplete.contains(path) ||
            !handled.insert(path).second || corvella::fu_liesWithin(path, planning.searchFolder)) {
            continue;
        }
        // The clock is read for each file, so files of one batch may get different stamps when the
        // second changes between them.
        if (std::optional<UsedFileEntry> action =
                usedFileAction(planning.policy, path, planning.subfolder, planning.clock())) {
            actions.push_back(std::move(*action));
        }
    }
    return actions;
}

corvella::MadePath carryOutUsedFileAction(const UsedFileEntry& action) {
    const FileUrl file = FileUrl::fromPath(action.from);
    switch (action.action) {
        case UsedFileEntry::Action::trash:
            return file.moveToTrash();
        case UsedFileEntry::Action::remove:
            return {{}, corvella::fu_deleteFile(action.from)};
        case UsedFileEntry::Action::subfolder:
            return putInUsedFilesFolder(file, action.to);
    }
    // Reached only when the action holds a value outside the enum, as each case above returns.
    return {{}, corvella::FileResult::failure("no such action")};
}
