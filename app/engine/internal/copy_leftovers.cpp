/*
 * Deletes old temporary files by age alone, reaching each through the open search folder; names
 * are not checked here, so the caller must pass only leftovers.
 */
#include "engine/internal/copy_leftovers.h"

#include <cstdint>
#include <optional>

#include <fcntl.h>
#include <unistd.h>

#include "corvella/file_facts.h"
#include "corvella/paths.h"

void removeAbandonedCopies(const corvella::FolderBeneath& root, const std::string& searchFolder,
                           const std::vector<std::string>& leftovers, const QDateTime& now) {
    constexpr std::int64_t kAbandonedAfterNs = 3600LL * 1'000'000'000;
    // Milliseconds become nanoseconds, the unit of modifiedNs.
    const std::int64_t nowNs = now.toMSecsSinceEpoch() * 1'000'000;
    for (const std::string& path : leftovers) {
        const auto relative = corvella::relativePathIn(searchFolder, path);
        if (!relative) {
            continue;
        }
        const corvella::OpenedEntry entry = root.entryAt(*relative);
        if (!entry.ok()) {
            continue;
        }
        const std::optional<corvella::FileFacts> facts =
            corvella::fu_fileFactsAt(entry.folder.get(), entry.name);
        // A file written 61 minutes ago goes, one written exactly an hour ago stays, and so does
        // one dated in the future, whose difference is negative.
        if (facts && !facts->isAlias && nowNs - facts->modifiedNs > kAbandonedAfterNs) {
            unlinkat(entry.folder.get(), entry.name.c_str(), 0);
        }
    }
}
