#pragma once

#include <functional>
#include <string>

#include "model/brv_dest_folder.h"
#include "store/brv_store.h"

// The destination folder `destFolderId` of the workflow `workflowId` in the store; null when
// either is gone. Valid until the store's list changes.
const BRVDestFolder* findDestFolder(const BRVStore& store, const std::string& workflowId,
                                    const std::string& destFolderId);

// Changes that destination folder in the store (announced); false when either is gone.
bool editDestFolder(BRVStore& store, const std::string& workflowId, const std::string& destFolderId,
                    const std::function<void(BRVDestFolder&)>& change);
