#pragma once

#include <string>

#include "model/brv_workflow.h"

// True when `path` names an existing folder (an empty path names none).
bool isExistingFolder(const std::string& path);

// True when the workflow's header shows its warning mark: a destination folder is missing, or
// the search folder is not an existing folder.
bool workflowNeedsAttention(const BRVWorkflow& workflow);
