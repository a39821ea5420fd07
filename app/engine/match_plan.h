#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "corvella/file_list.h"
#include "corvella/folder_beneath.h"
#include "corvella/fu_files.h"
#include "engine/name_index.h"
#include "journal/batch_record.h"

// Which files of the search tree a batch replaces: for each dropped file, the listed files named
// like it that it may replace, and why it leaves the others alone.

// The matches a person chose to replace, by their paths (a preview's check boxes, brevand-cli
// replace --interactive); a batch given none replaces every match.
//   ChosenMatches{"/s/a/x.png"} leaves /s/b/x.png as it is
using ChosenMatches = std::set<std::string>;

// Whether a match its owner may not write is replaced.
enum class ReadOnlyFiles { leftAlone, replaced };
// Whether a match that already holds the dropped file's bytes is replaced.
enum class IdenticalFiles { replaced, leftAlone };
// Whether a match whose modification time is not older than the dropped file's is replaced.
enum class NewerFiles { replaced, leftAlone };

// Why a match found is left as it is, by the workflow's choice: it already holds the dropped
// file's bytes, or it is not older than the dropped file.
enum class MatchLeft { upToDate, newer };

// Where the matches are looked for.
struct MatchSearch {
    // The search tree's listing, shared with the cache that keeps its name hashes.
    std::shared_ptr<const corvella::FileList> listing{};
    // The search folder, without trailing slashes.
    std::string searchFolder{};
    // The search folder opened; without it no listed file is looked at, so none matches.
    const corvella::FolderBeneath* searchRoot = nullptr;
    // The workflow's backup folder name: copies in "<search folder>/<name> <stamp>/" made before
    // backups were marked are never matched.
    std::string backupFolderName{};
    ReadOnlyFiles readOnlyFiles = ReadOnlyFiles::leftAlone;
    // The paths of the files the listing's exclusions left out (FUList::Listing::excludedFiles).
    std::span<const std::string> excludedFiles{};
    IdenticalFiles identicalFiles = IdenticalFiles::replaced;
    NewerFiles newerFiles = NewerFiles::replaced;
    // Whether a listed "LOGO.png" is named like a dropped "Logo.PNG".
    name_match::NameCase nameCase = name_match::NameCase::significant;
};

// A file found to be replaced: its path, its path inside the search folder, its facts, and why
// it is left as it is when it is.
struct FoundMatch {
    std::string path{};
    std::string relative{};
    corvella::FileFacts facts{};
    std::optional<MatchLeft> left{};
};

// What the search found for one dropped file.
struct DroppedFileMatches {
    // The dropped file as it was looked at; none when it could not be (it is then matched with
    // nothing, and that is among `refusals`).
    std::optional<corvella::FileFacts> facts{};
    // Its matches, in listing order, each place once (a folder mounted twice in the tree).
    std::vector<FoundMatch> matches{};
    // Why a match is not replaced, or the dropped file not read, in the order found:
    //   {"Could not replace /s/x.png", "it is read-only (the workflow's \"Replace Read-Only
    //    Files\" is off)"}
    std::vector<FailureEntry> refusals{};
    // Matches found that may not be replaced (counted among the matches found, not replaced).
    std::int64_t refusedMatches = 0;
    // Files named like it that the exclusions left out (neither found nor replaced).
    std::int64_t excludedMatches = 0;
    // An earlier dropped file has the same name: its replacements wait for that one's.
    bool repeatsEarlierName = false;
};

// Looks at every listed file named like one of `dropped` (on several threads: on a cold cache
// each look waits for the disk, and with IdenticalFiles::leftAlone a match of the dropped file's
// size is read too) and at each dropped file, one entry per dropped file in order. Never
// matched: links, the dropped file itself, zips of kept originals, and files gone since the
// listing (not told either). Another name of the dropped file (a hard link) is found up to date
// with IdenticalFiles::leftAlone, without reading, and passed over otherwise. A match left as it
// is is never refused: it is not written.
[[nodiscard]] std::vector<DroppedFileMatches> findMatches(const MatchSearch& search,
                                                          const std::vector<std::string>& dropped);

// How a match that an earlier dropped file of the same name replaces, whose copy it will then
// hold, is left by a later one whose facts are `dropped`: with NewerFiles::leftAlone, it is
// judged by the earlier dropped file's modification time (`earlier`), as if the copy had kept
// it; an identical copy is not known without reading, so it is replaced. None: it is replaced.
//   leftAfterEarlierCopy(NewerFiles::leftAlone, {.modifiedNs = 5}, {.modifiedNs = 5})
//       == MatchLeft::newer
[[nodiscard]] std::optional<MatchLeft> leftAfterEarlierCopy(NewerFiles newerFiles,
                                                            const corvella::FileFacts& earlier,
                                                            const corvella::FileFacts& dropped);

// Why a match whose look found `facts` may not be replaced: it is gone, a link, or read-only
// while such files are left alone; none when it may be. Checked when planning and again when
// replacing.
//   refusalToReplace(std::nullopt, ReadOnlyFiles::replaced) == "it is no longer there"
[[nodiscard]] std::optional<std::string> refusalToReplace(
    const std::optional<corvella::FileFacts>& facts, ReadOnlyFiles readOnlyFiles);
