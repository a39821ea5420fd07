/*
 * Finds a destination folder by its workflow's id and its own, and changes it through the store's
 * updateWorkflow.
 */
#include "ui/dest_folder_edits.h"

#include "corvella/kz_id.h"

const BRVDestFolder* findDestFolder(const BRVStore& store, const std::string& workflowId,
                                    const std::string& destFolderId) {
    const BRVWorkflow* workflow = store.workflow(workflowId);
    if (workflow == nullptr) {
        return nullptr;
    }
    const auto index = corvella::indexOf(workflow->destFolderList, destFolderId);
    return index ? &workflow->destFolderList.at(*index) : nullptr;
}

bool editDestFolder(BRVStore& store, const std::string& workflowId, const std::string& destFolderId,
                    const std::function<void(BRVDestFolder&)>& change) {
    // Checked first, so a missing folder never reaches the update and the index below is not
    // dereferenced empty. The lambda looks the index up again in the workflow it is given.
    if (findDestFolder(store, workflowId, destFolderId) == nullptr) {
        return false;
    }
    return store.updateWorkflow(workflowId, [&](BRVWorkflow& workflow) {
        change(
            workflow.destFolderList.at(*corvella::indexOf(workflow.destFolderList, destFolderId)));
    });
}
