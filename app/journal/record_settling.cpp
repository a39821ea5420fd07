/*
 * Settles what a stopped batch left open by comparing each intended entry of its record with the
 * disk, and gives one journal line per entry with the outcome found. Targets of replacements and
 * undone entries are looked up beneath the search folder, which is opened once, and everything
 * else beneath its own folder. Entries are copied before they are changed, so the record passed in
 * stays as it was. Under Leftovers::remove, each temporary goes before its target is judged and
 * the backup folder is looked at last.
 */
#include "journal/record_settling.h"

#include <cerrno>
#include <optional>
#include <string>

#include <fcntl.h>
#include <unistd.h>

#include "corvella/backup_mark.h"
#include "corvella/dir_reader.h"
#include "corvella/file_copy.h"
#include "corvella/file_facts.h"
#include "corvella/folder_beneath.h"
#include "corvella/fu_safety.h"
#include "corvella/paths.h"

namespace {

constexpr const char* kNotMade = "the batch stopped before it was made";

// The entry at `path`, reached beneath the search folder `searchRoot` when it lies there, else
// beneath its own folder.
corvella::OpenedEntry entryOf(const std::optional<corvella::FolderBeneath>& searchRoot,
                              const std::string& path) {
    // With the search folder /s and the path /s/a/x.png, the entry is looked up as a/x.png from
    // the folder already open.
    if (searchRoot) {
        if (const auto relative = corvella::relativePathIn(searchRoot->path(), path)) {
            return searchRoot->entryAt(*relative);
        }
    }
    const std::string folder(corvella::parentOf(path));
    const std::optional<corvella::FolderBeneath> parent = corvella::FolderBeneath::open(folder);
    if (!parent) {
        // A parent that cannot be opened still gives an entry, holding no descriptor and the errno
        // of the failed open; factsOf asks ok() before it uses the descriptor.
        return {.folder = corvella::UniqueFd(), .name = {}, .path = path, .error = errno};
    }
    return parent->entryAt(corvella::fileNameOf(path));
}

// No facts means that the entry was not reached or that its facts could not be read; the callers
// take both as "not there".
std::optional<corvella::FileFacts> factsOf(const corvella::OpenedEntry& entry) {
    return entry.ok() ? corvella::fu_fileFactsAt(entry.folder.get(), entry.name) : std::nullopt;
}

// Only the identity is compared, not size or content. An entry recorded without its file never
// matches, so it settles as failed.
bool isFileOf(const corvella::OpenedEntry& entry, const std::optional<corvella::FileFacts>& file) {
    const std::optional<corvella::FileFacts> now = factsOf(entry);
    return now && file && now->identity == file->identity;
}

// Removes the temporary name `temporary` beside `entry` when it is still the file the batch wrote.
void removeTemporary(const corvella::OpenedEntry& entry, const std::string& temporary,
                     const std::optional<corvella::FileFacts>& written) {
    // The name comes from the record, so it must look like a copy's leftover before anything is
    // unlinked.
    if (!entry.ok() || !corvella::isCopyLeftover(temporary)) {
        return;
    }
    const auto facts = corvella::fu_fileFactsAt(entry.folder.get(), temporary);
    // A file that took the name since then has another identity and stays. When the record has no
    // identity, the leftover name alone decides.
    if (facts && (!written || facts->identity == written->identity)) {
        unlinkat(entry.folder.get(), temporary.c_str(), 0);
    }
}

bool exists(const std::optional<corvella::FolderBeneath>& searchRoot, const std::string& path) {
    return !path.empty() && factsOf(entryOf(searchRoot, path)).has_value();
}

// Removes the batch's backup folder when it holds nothing but its mark (or not even that), and
// finishes its removal once its zip, checked before it was recorded, holds every original.
void removeUnusedBackupFolder(const BatchRecord& record) {
    const std::string& backupFolder = record.header.backupFolder;
    if (backupFolder.empty()) {
        return;
    }
    // A zip that is recorded but gone does not count: the checks below then keep a folder that
    // still holds originals. A failed removal is ignored, so the settling goes on.
    if (!record.zip.empty() && corvella::fu_fileFacts(record.zip)) {
        static_cast<void>(corvella::fu_removeMarkedFolder(backupFolder, corvella::kBackupMarkName));
        return;
    }
    // O_NOFOLLOW makes the open fail when a symbolic link stands in the folder's place, so nothing
    // behind the link is listed or unlinked.
    const corvella::UniqueFd folder(
        open(backupFolder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    std::vector<corvella::DirEntry> entries;
    // A folder that cannot be listed is left alone, like one in use. The mark beside one original
    // makes two entries, which is enough to keep both.
    if (!folder.valid() || corvella::DirReader().read(folder.get(), entries) != 0 ||
        entries.size() > 1 ||
        (entries.size() == 1 && entries[0].name != corvella::kBackupMarkName)) {
        return;
    }
    // The mark has to go first, since rmdir takes only an empty folder; for the same reason a file
    // added after the listing makes rmdir fail and stays.
    if (entries.empty() || unlinkat(folder.get(), entries[0].name.c_str(), 0) == 0) {
        rmdir(backupFolder.c_str());
    }
}

}  // namespace

std::vector<corvella::OrderedJson> settlingLines(const BatchRecord& record, Leftovers leftovers) {
    const bool remove = leftovers == Leftovers::remove;
    std::vector<corvella::OrderedJson> lines;
    // Stays empty also when the folder cannot be opened; entryOf then opens the parent of each
    // path instead.
    const std::optional<corvella::FolderBeneath> searchRoot =
        record.header.searchFolder.empty()
            ? std::nullopt
            : corvella::FolderBeneath::open(record.header.searchFolder);
    // A replacement or a copy was made when its target is the file the batch wrote.
    const auto settlePlaced = [&](auto entry, const corvella::OpenedEntry& target) {
        // Must come before the name is cleared below, as the entry is the only place it is taken
        // from.
        if (remove) {
            removeTemporary(target, entry.temporary, entry.after);
        }
        entry.temporary.clear();
        // Killed after the rename, the target has the recorded identity: done. Killed before it,
        // the target is still the old file or absent: failed, and the identity is dropped because
        // no such file was put there.
        if (isFileOf(target, entry.after)) {
            entry.outcome = Outcome::done;
        } else {
            entry.outcome = Outcome::failed;
            entry.reason = kNotMade;
            entry.after.reset();
        }
        lines.push_back(journalLine(entry));
    };
    for (const ReplacementEntry& entry : record.replacements) {
        if (entry.outcome == Outcome::intended) {
            settlePlaced(entry, entryOf(searchRoot, entry.target));
        }
    }
    for (const CopyEntry& entry : record.copies) {
        if (entry.outcome == Outcome::intended) {
            // Copies are looked up from their own folder, even when that lies in the search
            // folder.
            settlePlaced(entry, entryOf(std::nullopt, entry.to));
        }
    }
    for (UsedFileEntry entry : record.usedFiles) {
        if (entry.outcome != Outcome::intended) {
            continue;
        }
        // A move into the subfolder needs both halves: with the file at both paths, or at neither,
        // it counts as failed. For the other actions, absence from the old path is enough.
        const bool done = entry.action == UsedFileEntry::Action::subfolder
                              ? exists(std::nullopt, entry.to) && !exists(std::nullopt, entry.from)
                              : !exists(std::nullopt, entry.from);
        entry.outcome = done ? Outcome::done : Outcome::failed;
        entry.reason = done ? std::string() : kNotMade;
        lines.push_back(journalLine(entry));
    }
    for (UndoneEntry entry : record.undone) {
        if (entry.outcome != Outcome::intended) {
            continue;
        }
        const corvella::OpenedEntry target = entryOf(searchRoot, entry.path);
        if (remove) {
            removeTemporary(target, entry.temporary, entry.after);
        }
        bool done = false;
        // A restored file must be the very one written, while a returned one only has to be
        // present with its former place empty. A removal is done when nothing is found at the
        // path.
        switch (entry.action) {
            case UndoneEntry::Action::restored:
                done = isFileOf(target, entry.after);
                break;
            case UndoneEntry::Action::removed:
                done = !factsOf(target);
                break;
            case UndoneEntry::Action::returned:
                done = factsOf(target) && !exists(std::nullopt, entry.from);
                break;
        }
        entry.temporary.clear();
        entry.outcome = done ? Outcome::done : Outcome::failed;
        entry.after.reset();
        lines.push_back(journalLine(entry));
    }
    // Runs even when no entry was left intended, since a batch can stop with only its backup
    // folder still to be removed.
    if (remove) {
        removeUnusedBackupFolder(record);
    }
    return lines;
}
