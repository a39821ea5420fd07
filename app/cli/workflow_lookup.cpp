/*
 * Resolves a key to a pointer into the store's list, trying ids before names, so a key that is one
 * workflow's id and another's name finds the first.
 */
#include "cli/workflow_lookup.h"

WorkflowLookup findWorkflow(const BRVStore& store, const std::string& key) {
    if (const BRVWorkflow* byId = store.workflow(key)) {
        return {byId, {}};
    }
    const BRVWorkflow* found = nullptr;
    for (const BRVWorkflow& workflow : store.settingsList()) {
        if (workflow.name == key) {
            // A second match ends the search, since list order should not decide which one is
            // meant.
            if (found != nullptr) {
                return {nullptr, "several workflows are named \"" + key + "\"; give its id"};
            }
            found = &workflow;
        }
    }
    if (found == nullptr) {
        return {nullptr, "no workflow named or with the id \"" + key + "\""};
    }
    return {found, {}};
}
