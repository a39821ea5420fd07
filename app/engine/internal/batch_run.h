#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>

#include "corvella/file_facts.h"
#include "corvella/file_list.h"
#include "corvella/fu_list.h"
#include "corvella/unique_fd.h"
#include "engine/internal/match_replacement.h"

// The state of one run, dropped when it ends.
struct BatchRun {
    std::vector<std::string> foldersDragged;
    // The drop is refused: nothing is carried out.
    bool refused = false;
    // Shown before it runs: a match that changed since it was planned is left alone.
    bool previewed = false;
    bool carriedOut = false;
    std::shared_ptr<const corvella::FUList::Listing> tree;
    // The files of the search tree's listing, sharing its ownership: the name hashes kept with
    // a cached listing are found again by every batch it answers.
    std::shared_ptr<const corvella::FileList> listing;
    std::vector<MatchReplacement> replacements;
    // For each dropped file, its replacements: [first, end) in `replacements`.
    std::vector<std::pair<std::size_t, std::size_t>> replacementsOf;
    // The dropped files, once per completed replacement or destination copy, in order.
    std::vector<std::string> usedFiles;
    // Dropped files of which a copy failed: the used-file policy leaves them where they are.
    std::set<std::string> incompleteFiles;
    // Whether every folder of the search tree was searched: a folder that was not may hold
    // matches of any dropped file, so then the used-file policy leaves every dropped file alone.
    bool wholeTreeSearched = true;
    // For each dropped file, its matches that the workflow's choices leave as they are: those
    // already holding its bytes, and those not older than it.
    struct LeftMatches {
        std::int64_t upToDate = 0;
        std::int64_t newer = 0;
    };
    std::vector<LeftMatches> leftOf;
    // The paths of those matches: a person's choice of one is answered by the workflow's.
    std::set<std::string> leftTargets;
    // For each dropped file, what it was when the batch was planned: every copy from it must find
    // it so, and none is made when it could not be read (that is a failure).
    std::vector<std::optional<corvella::FileFacts>> droppedState;
    // One open folder on each file system the batch wrote to, flushed before a used file goes;
    // only noted when the used-file policy may remove used files.
    bool usedFilesMayGo = false;
    std::mutex writtenMutex;
    std::map<dev_t, corvella::UniqueFd> writtenFileSystems;

    // Notes that the batch writes into the folder open as `folder`.
    void notingWritesIn(int folder) {
        struct stat info {};
        if (!usedFilesMayGo || fstat(folder, &info) != 0) {
            return;
        }
        std::lock_guard lock(writtenMutex);
        if (!writtenFileSystems.contains(info.st_dev)) {
            writtenFileSystems.emplace(info.st_dev,
                                       corvella::UniqueFd(fcntl(folder, F_DUPFD_CLOEXEC, 0)));
        }
    }
};
