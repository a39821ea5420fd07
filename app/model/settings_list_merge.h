#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "model/brv_workflow.h"

// Saving the workflow list when other processes (a second window, brevand-cli) may have stored
// theirs since this process read it: each process applies its own changes to the list stored
// now, workflow by workflow (matched by id) and key by key.

// Values of a stored list that this process could not read: for each workflow id, the keys
// whose stored value differs from what the decoded workflow writes (a fallback took its place).
//   {{"BRV-1", {"stats", "destFolderList"}}}
using UnreadValues = std::map<std::string, std::set<std::string>>;

// The unread values of the stored list `text`, whose decoding is `decoded` (same order). Keys the
// decoded workflows do not write at all (from a later version, say) are not unread: a save keeps
// them as stored.
UnreadValues unreadValuesOf(const std::string& text, const std::vector<BRVWorkflow>& decoded);

// The three lists a save brings together.
struct ListVersions {
    // The list stored now (settings-list text; anything but a JSON array counts as empty).
    std::string stored{};
    // This process's encoding of the list as it last read or wrote it.
    std::string base{};
    // This process's list now.
    std::vector<BRVWorkflow> ours{};
};

// What a save writes.
struct MergedList {
    // The settings-list text to store.
    std::string text{};
    // The unread values (as given to mergeSettingsLists) that a change of this process writes
    // over; the stored text should be kept elsewhere first.
    UnreadValues overwritten{};
};

// The stored list with this process's changes (from `base` to `ours`) applied:
// - a key this process changed takes its value, except "stats", whose counts add up (stored +
//   ours - base, when all three are readable); every other key keeps the stored value, even one
//   this process could not read;
// - workflows added here are added, workflows removed here are removed; workflows added elsewhere
//   stay, and workflows removed elsewhere stay removed, changed here or not;
// - the order is this process's when it reordered the workflows it shares with the stored list
//   (workflows added elsewhere then follow), the stored one otherwise (workflows added here then
//   follow);
// - keys are written in the order this process writes them.
// Example: base [A{n:1}], ours [A{n:2}], stored [A{n:1,d:"x"}, B] gives [A{n:2,d:"x"}, B].
MergedList mergeSettingsLists(const ListVersions& versions, const UnreadValues& unread);
