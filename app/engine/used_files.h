#pragma once

#include <optional>
#include <string>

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

// Carries out `action`: the file's new path (in the trash, in its subfolder; empty once
// deleted), or why it stays where it is. A subfolder that cannot be marked is a failure, and the
// file stays.
[[nodiscard]] corvella::MadePath carryOutUsedFileAction(const UsedFileEntry& action);
