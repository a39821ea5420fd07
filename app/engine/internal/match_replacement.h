#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "corvella/file_facts.h"
#include "corvella/file_result.h"
#include "corvella/folder_beneath.h"
#include "corvella/ordered_json.h"
#include "engine/backup_folder.h"
#include "engine/batch_texts.h"
#include "engine/match_plan.h"
#include "engine/record_lines.h"
#include "journal/batch_record.h"

// One match of a dropped file: planned on the batch's thread, carried out by carryOut (on a
// worker, or on the batch's thread when `live`), then accounted for in order by the batch.
struct MatchReplacement {
    std::size_t dropped = 0;  // position among the dropped files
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
    // Not carried out: the batch was asked to stop before its turn came.
    bool skipped = false;
    // Left as it is, neither backed up nor replaced: the person did not choose it.
    bool notChosen = false;
};

// Whether a match that changed since it was planned is replaced: not after a preview, which
// showed it as it was.
enum class ChangedMatches { replaced, leftAlone };

// What the replacements of a batch share; its functions may be called from several threads.
struct ReplacementSetting {
    const corvella::FolderBeneath* searchRoot = nullptr;
    // The backup folder; none without backup.
    BackupFolder* backup = nullptr;
    ReadOnlyFiles readOnlyFiles = ReadOnlyFiles::leftAlone;
    ChangedMatches changedMatches = ChangedMatches::replaced;
    // Takes the batch's progress of a live copy as it goes.
    std::function<void(double done)> liveProgress;
    // Told of an open folder before anything is written into it.
    std::function<void(int folder)> writingIn;
    // The lines for the batch's record: a change is made only once its intent is written.
    RecordLines record;
    // Called with the target once it has been replaced.
    std::function<void(const std::string& target)> afterReplacing;
};

// The line of the record telling how `replacement` of the dropped file `dropped` went.
[[nodiscard]] ReplacementEntry entryOf(const MatchReplacement& replacement,
                                       const std::string& dropped, Outcome outcome,
                                       const std::string& reason = {});

// The backup and the overwrite of one match with the dropped file `dropped`, which must still be
// as it was planned (`droppedState`); `sameTargetBefore` is the earlier replacement of the same
// file, if any. The rules are checked again first; the outcome goes into `replacement`, and the
// replacement into the record once done (its intent line written first).
void carryOut(const ReplacementSetting& setting, MatchReplacement& replacement,
              const std::string& dropped, const std::optional<corvella::FileFacts>& droppedState,
              const MatchReplacement* sameTargetBefore);

// Turns a carried-out replacement whose dropped file `dropped` changed meanwhile into a failure,
// and puts the match's original back when it was kept and the match is still the copy placed:
//   "the dropped file \"/d/x.png\" changed while it was copied; the original is back"
void takeBack(const ReplacementSetting& setting, MatchReplacement& replacement,
              const std::string& dropped);
