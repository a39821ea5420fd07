#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QDateTime>

#include "corvella/fu_safety.h"
#include "journal/batch_record.h"
#include "model/brv_workflow.h"

// What the used-file policy does with a dropped file a batch used whole: leave it, move it to the
// trash, delete it, or move it into "<its folder>/<subfolder>/<stamp>/", a folder that holds
// corvella::kUsedFilesMarkName before the file goes in, so no listing ever sees it there (no
// batch, and no watch folder over the folder it came from).

// The action `policy` takes with the used file at `path`, planned at `now` (Outcome::planned,
// with where the file goes); none for "Ignore".
//   usedFileAction(Policy::putInSubfolder, "/d/x.png", "Replaced Files", 16 Dec 2026 14:01:02)
//       == UsedFileEntry{.action = subfolder, .from = "/d/x.png",
//                        .to = "/d/Replaced Files/16Dec26_140102/x.png"}
[[nodiscard]] std::optional<UsedFileEntry> usedFileAction(BRVWorkflow::UsedFilePolicy policy,
                                                          const std::string& path,
                                                          const std::string& subfolder,
                                                          const QDateTime& now);

// What one batch's used-file actions are planned with.
struct UsedFilePlanning {
    BRVWorkflow::UsedFilePolicy policy = BRVWorkflow::UsedFilePolicy::ignore;
    std::string subfolder{};
    // The time each action is planned at.
    std::function<QDateTime()> clock{};
    // The search folder: a dropped file inside it is never used up.
    std::string searchFolder{};
};

// One dropped file, as the plan of its batch leaves it.
struct DroppedFileUse {
    std::string path{};
    // It replaces at least one match, or a match already holds its bytes.
    bool replaces = false;
    // Something of it will not be done (a refused match, a file it could not read): it stays.
    bool incomplete = false;
};

// The used-file actions of a batch whose dropped files are `dropped` (in drop order) and whose
// planned destination copies are `copies`: one per dropped file used whole (it replaces a match
// or is copied somewhere, and every copy of it is planned to succeed), once per path, in drop
// order; none for a file inside the search folder, nor for "Ignore".
//   dropped {"/d/x.png" replaces, "/d/y.png" copied, "/d/z.png" unused}, Policy::remove
//       == {{.action = remove, .from = "/d/x.png"}, {.action = remove, .from = "/d/y.png"}}
[[nodiscard]] std::vector<UsedFileEntry> plannedUsedFileActions(
    const UsedFilePlanning& planning, const std::vector<DroppedFileUse>& dropped,
    const std::vector<CopyEntry>& copies);

// Carries out `action`: the file's new path (in the trash, in its subfolder; empty once
// deleted), or why it stays where it is. A subfolder that cannot be marked is a failure, and the
// file stays.
[[nodiscard]] corvella::MadePath carryOutUsedFileAction(const UsedFileEntry& action);
