#include "engine/dropped_paths.h"

#include "corvella/fu_list.h"

void collectPaths(const std::string& path, std::vector<std::string>& folders,
                  std::vector<std::string>& files) {
    if (!corvella::FUList::isFolder(path)) {
        files.push_back(path);
        return;
    }
    folders.push_back(path);
    for (const std::string& listed : corvella::FUList::getFiles(path, {}).files) {
        collectPaths(listed, folders, files);
    }
}

DroppedPaths collectDroppedPaths(const std::vector<std::string>& paths) {
    DroppedPaths dropped;
    for (const std::string& path : paths) {
        collectPaths(path, dropped.folders, dropped.files);
    }
    return dropped;
}
