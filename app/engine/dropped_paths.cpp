/*
 * Flattens a drop by putting every path, dropped or listed, through the same test for being a
 * folder.
 */
#include "engine/dropped_paths.h"

#include "corvella/fu_list.h"

void collectPaths(const std::string& path, std::vector<std::string>& folders,
                  std::vector<std::string>& files) {
    if (!corvella::FUList::isFolder(path)) {
        files.push_back(path);
        return;
    }
    folders.push_back(path);
    const corvella::FileList listed = corvella::FUList::getFiles(path, {}).files;
    for (std::size_t i = 0; i < listed.size(); ++i) {
        collectPaths(listed.path(i), folders, files);
    }
}

// Repeats are kept: dropping /a and /a/x.png gives x.png twice when the listing of /a holds it.
DroppedPaths collectDroppedPaths(const std::vector<std::string>& paths) {
    DroppedPaths dropped;
    for (const std::string& path : paths) {
        collectPaths(path, dropped.folders, dropped.files);
    }
    return dropped;
}
