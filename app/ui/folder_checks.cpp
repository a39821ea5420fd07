/*
 * Asks the disk whether a folder exists, and combines that with the workflow's own check of its
 * destinations.
 */
#include "ui/folder_checks.h"

#include "corvella/fu_files.h"
#include "corvella/fu_list.h"

bool isExistingFolder(const std::string& path) {
    return !path.empty() && corvella::fu_fileExists(path, 0) && corvella::FUList::isFolder(path);
}

bool workflowNeedsAttention(const BRVWorkflow& workflow) {
    return !workflow.destFoldersValid() || !isExistingFolder(workflow.searchFolder);
}
