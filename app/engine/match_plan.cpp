#include "engine/match_plan.h"

#include <cerrno>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "corvella/backup_mark.h"
#include "corvella/file_facts.h"
#include "corvella/file_result.h"
#include "corvella/fu_files.h"
#include "corvella/paths.h"
#include "corvella/posix_support.h"
#include "corvella/same_content.h"
#include "engine/name_index.h"
#include "engine/ordered_work.h"

namespace {

// Matches are looked at on several threads: a look mostly waits for the disk, when it does any
// work.
constexpr std::size_t kLookThreads = 8;

// A listed file named like a dropped one, and what a look at it found: its facts, or the errno
// of the look.
struct LookedAt {
    std::string path{};
    // Its path inside the search folder; none for a file outside it, which is not looked at.
    std::optional<std::string> relative{};
    std::optional<corvella::FileFacts> facts{};
    int error = 0;
    // Its bytes against the dropped file's, when they were compared.
    std::optional<corvella::ContentComparison> content{};
};

// The dropped files and what a look at each found (none when it could not be looked at).
struct DroppedLooks {
    const std::vector<std::string>& paths;
    const std::vector<DroppedFileMatches>& found;
};

// Compares the listed file of `look` with the dropped file `dropped` (looked at as `facts`),
// reaching it beneath the search folder. Files of different sizes are different unread.
corvella::ContentComparison compareWithDropped(const MatchSearch& search, const LookedAt& look,
                                               const std::string& dropped,
                                               const corvella::FileFacts& facts) {
    if (look.facts->identity != facts.identity && look.facts->size != facts.size) {
        return corvella::ContentComparison::different;
    }
    const corvella::OpenedEntry match = search.searchRoot->entryAt(*look.relative);
    if (!match.ok()) {
        return corvella::ContentComparison::unreadable;
    }
    return corvella::compareContent(
        {.entry = {.folder = AT_FDCWD, .name = dropped, .path = dropped},
         .links = corvella::Links::followed,
         .facts = facts},
        {.entry = match.at(), .facts = *look.facts});
}

// Looks at the listed files at `positions` (each dropped file's in turn), and compares each with
// its dropped file when identical files are left alone; the looks come back in the same order.
std::vector<std::vector<LookedAt>> lookAtCandidates(
    const MatchSearch& search, const std::vector<std::vector<std::size_t>>& positions,
    const DroppedLooks& dropped) {
    std::vector<std::vector<LookedAt>> looks;
    std::vector<LookedAt*> toLookAt;
    std::vector<std::size_t> droppedOf;
    for (std::size_t k = 0; k < positions.size(); ++k) {
        const std::vector<std::size_t>& namedAlike = positions[k];
        // Reserved whole, so that the looks keep their addresses.
        std::vector<LookedAt>& found = looks.emplace_back();
        found.reserve(namedAlike.size());
        for (const std::size_t position : namedAlike) {
            LookedAt& look = found.emplace_back(LookedAt{.path = search.listing->path(position)});
            if (const auto relative = corvella::relativePathIn(search.searchFolder, look.path);
                relative && search.searchRoot) {
                look.relative = std::string(*relative);
                toLookAt.push_back(&look);
                droppedOf.push_back(k);
            }
        }
    }
    // Where a match is written is decided again, beneath the search folder, when it is.
    OrderedWork work(
        std::vector<OrderedWork::Order>(toLookAt.size()), kLookThreads, [&](std::size_t i) {
            LookedAt& look = *toLookAt[i];
            look.facts = search.searchRoot->factsAt(*look.relative);
            look.error = look.facts ? 0 : errno;
            const std::optional<corvella::FileFacts>& droppedFacts =
                dropped.found[droppedOf[i]].facts;
            if (search.identicalFiles == IdenticalFiles::leftAlone && look.facts &&
                !look.facts->isAlias && droppedFacts) {
                look.content =
                    compareWithDropped(search, look, dropped.paths[droppedOf[i]], *droppedFacts);
            }
        });
    for (std::size_t i = 0; i < toLookAt.size(); ++i) {
        work.await(i);
    }
    return looks;
}

// Whether the match at `relative`, whose look found `facts`, is one of `matches` reached by
// another path (the same entry of the same folder, as through a folder mounted twice).
bool listedBefore(const MatchSearch& search, const std::vector<FoundMatch>& matches,
                  const std::string& relative, const corvella::FileFacts& facts) {
    // Hard links of one file are files of their own, each in its own place; the same place
    // reached again (a folder mounted inside the tree once more) is one file.
    const std::string_view name = corvella::fileNameOf(relative);
    const auto folderOf = [&search](std::string_view path) {
        const std::string_view parent = corvella::parentOf(path);
        return search.searchRoot->factsAt(parent.empty() ? "." : parent);
    };
    for (const FoundMatch& earlier : matches) {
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

// Whether the listed file at `relative`, whose facts are the dropped file's, is the dropped file's
// own entry (the same name in the same folder) rather than another name of it (a hard link).
bool isDroppedEntry(const MatchSearch& search, const std::string& relative,
                    const std::string& dropped) {
    if (corvella::fileNameOf(relative) != corvella::fileNameOf(dropped)) {
        return false;
    }
    const std::string_view parent = corvella::parentOf(relative);
    const auto folder = search.searchRoot->factsAt(parent.empty() ? "." : parent);
    const auto droppedFolder =
        corvella::fu_fileFacts(std::string(corvella::parentOf(dropped)), corvella::Links::followed);
    return !folder || !droppedFolder || folder->identity == droppedFolder->identity;
}

// A match modified at `modifiedNs` is left as newer than the dropped file `dropped` when only
// older matches are replaced and it is not older (the same time is not older).
std::optional<MatchLeft> leftByTime(NewerFiles newerFiles, std::int64_t modifiedNs,
                                    const corvella::FileFacts& dropped) {
    if (newerFiles == NewerFiles::leftAlone && modifiedNs >= dropped.modifiedNs) {
        return MatchLeft::newer;
    }
    return std::nullopt;
}

// Why the workflow leaves the listed file of `look`, a match of the dropped file `dropped`, as
// it is; none when it does not. A match that could not be read whole is replaced as without the
// choice: its bytes are not known to be the dropped file's.
std::optional<MatchLeft> leftByChoice(const MatchSearch& search, const LookedAt& look,
                                      const corvella::FileFacts& dropped) {
    if (look.content == corvella::ContentComparison::same) {
        return MatchLeft::upToDate;
    }
    return leftByTime(search.newerFiles, look.facts->modifiedNs, dropped);
}

// Sorts the looks at the files named like the dropped file `dropped` (at `droppedPath`) into
// `found`.
void sortLooks(const MatchSearch& search, std::vector<LookedAt> looks,
               const std::string& droppedPath, const corvella::FileFacts& dropped,
               DroppedFileMatches& found) {
    for (LookedAt& look : looks) {
        if (!look.relative) {
            continue;
        }
        const std::string& candidate = look.path;
        const std::optional<corvella::FileFacts>& facts = look.facts;
        if (!facts) {
            // A file gone since the listing is no match; one that cannot be looked at is told.
            if (const int error = look.error; error != ENOENT) {
                found.refusals.push_back(
                    {"Could not replace " + candidate,
                     corvella::systemFailure("cannot look at it", error).error()});
            }
            continue;
        }
        // A link is never replaced, nor a zip this program made of an earlier batch's originals.
        if (facts->isAlias || corvella::isMarkedBackupZip(candidate)) {
            continue;
        }
        // Nor the dropped file itself; another name of it (a hard link) is up to date when
        // identical files are left alone, and passed over otherwise.
        if (facts->identity == dropped.identity &&
            (search.identicalFiles == IdenticalFiles::replaced ||
             isDroppedEntry(search, *look.relative, droppedPath))) {
            continue;
        }
        if (const std::optional<MatchLeft> left = leftByChoice(search, look, dropped)) {
            if (!listedBefore(search, found.matches, *look.relative, *facts)) {
                found.matches.push_back(
                    {std::move(look.path), std::move(*look.relative), *facts, left});
            }
            continue;
        }
        if (const std::optional<std::string> refusal =
                refusalToReplace(facts, search.readOnlyFiles)) {
            ++found.refusedMatches;
            found.refusals.push_back({"Could not replace " + candidate, *refusal});
            continue;
        }
        if (listedBefore(search, found.matches, *look.relative, *facts)) {
            continue;
        }
        found.matches.push_back({std::move(look.path), std::move(*look.relative), *facts});
    }
}

}  // namespace

std::vector<DroppedFileMatches> findMatches(const MatchSearch& search,
                                            const std::vector<std::string>& dropped) {
    std::vector<std::string> names;
    names.reserve(dropped.size());
    for (const std::string& path : dropped) {
        names.push_back(corvella::fu_getFileNameFromPath(path));
    }
    // Backup folders of batches made before backups were marked sit directly in the search
    // folder under the current backup name: their copies are never matched either.
    const std::string backupPrefix = search.backupFolderName + " ";
    const NameIndex index(names, search.nameCase);
    const auto positions = index.positionsIn(search.listing, [&](const std::string& path) {
        const auto relative = corvella::relativePathIn(search.searchFolder, path);
        return relative && relative->starts_with(backupPrefix) &&
               relative->find('/', backupPrefix.size()) != std::string_view::npos;
    });

    // The dropped files are looked at first: their matches are compared with them.
    std::vector<DroppedFileMatches> found(dropped.size());
    std::vector<int> lookErrors(dropped.size());
    for (std::size_t k = 0; k < dropped.size(); ++k) {
        found[k].facts = corvella::fu_fileFacts(dropped[k], corvella::Links::followed);
        lookErrors[k] = errno;
    }
    std::vector<std::vector<LookedAt>> looks =
        lookAtCandidates(search, positions, {.paths = dropped, .found = found});

    std::unordered_map<std::string, std::int64_t> excludedByName;
    for (const std::string& path : search.excludedFiles) {
        ++excludedByName[name_match::comparableName(corvella::fileNameOf(path), search.nameCase)];
    }
    for (std::size_t k = 0; k < dropped.size(); ++k) {
        DroppedFileMatches& ofFile = found[k];
        if (const auto excluded =
                excludedByName.find(name_match::comparableName(names[k], search.nameCase));
            excluded != excludedByName.end()) {
            ofFile.excludedMatches = excluded->second;
        }
        ofFile.repeatsEarlierName = index.repeatsAnEarlierName(k);
        if (!ofFile.facts) {
            ofFile.refusals.push_back(
                {"Could not read the dropped file " + dropped[k],
                 corvella::systemFailure("cannot look at it", lookErrors[k]).error()});
            continue;
        }
        sortLooks(search, std::move(looks[k]), dropped[k], *ofFile.facts, ofFile);
    }
    return found;
}

std::optional<MatchLeft> leftAfterEarlierCopy(NewerFiles newerFiles,
                                              const corvella::FileFacts& earlier,
                                              const corvella::FileFacts& dropped) {
    return leftByTime(newerFiles, earlier.modifiedNs, dropped);
}

std::optional<std::string> refusalToReplace(const std::optional<corvella::FileFacts>& facts,
                                            ReadOnlyFiles readOnlyFiles) {
    if (!facts) {
        return "it is no longer there";
    }
    if (facts->isAlias) {
        return "it is a symbolic link now, which is never replaced";
    }
    if (!facts->ownerCanWrite && readOnlyFiles == ReadOnlyFiles::leftAlone) {
        return "it is read-only (the workflow's \"Replace Read-Only Files\" is off)";
    }
    return std::nullopt;
}
