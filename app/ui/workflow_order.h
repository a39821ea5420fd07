#pragma once

#include <vector>

#include "model/brv_workflow.h"

// The workflows in list order: the most recently used first; workflows used at the same moment
// keep their order in `workflows`.
std::vector<BRVWorkflow> sortedByLastUse(std::vector<BRVWorkflow> workflows);
