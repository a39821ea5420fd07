#pragma once

#include "store/brv_store.h"
#include "ui/single_instance.h"

// What the running Brevand answers a later start whose files it ran (`brevand FILE --workflow
// NAME`), told how that batch request ended: status 2 and the refusal's text when it was
// refused (no such workflow, no search folder, cancelled...), status 1 and the first failure
// when a file operation failed, status 0 with nothing to print when it was done.
//   handOverAnswer({.refusal = Refusal{Rule::noSuchWorkflow, "No workflow is named \"X\""}})
//       == {.status = 2, .text = "No workflow is named \"X\""}
[[nodiscard]] SingleInstance::Answer handOverAnswer(const BRVStore::BatchAnswer& answer);
