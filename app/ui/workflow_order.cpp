/*
 * Sorts a by-value copy by last use; the stable sort is what keeps ties in their given order.
 */
#include "ui/workflow_order.h"

#include <algorithm>

std::vector<BRVWorkflow> sortedByLastUse(std::vector<BRVWorkflow> workflows) {
    std::stable_sort(workflows.begin(), workflows.end(),
                     [](const BRVWorkflow& first, const BRVWorkflow& second) {
                         return first.lastUseDate > second.lastUseDate;
                     });
    return workflows;
}
