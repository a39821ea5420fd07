#pragma once

#include <string>

#include "store/brv_store.h"

// The workflow a brevand-cli command names: the one whose id is `key`, else the only one named
// `key`; otherwise no workflow and the error text:
//   findWorkflow(store, "Site").error == "several workflows are named \"Site\"; give its id"
//   findWorkflow(store, "Gone").error == "no workflow named or with the id \"Gone\""
struct WorkflowLookup {
    const BRVWorkflow* workflow = nullptr;
    std::string error;
};
WorkflowLookup findWorkflow(const BRVStore& store, const std::string& key);
