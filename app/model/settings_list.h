#pragma once

#include <optional>
#include <string>
#include <vector>

#include "model/brv_workflow.h"

// The settings-list text: a JSON array of workflow objects, in list order.
std::string encodeSettingsList(const std::vector<BRVWorkflow>& workflows);

// The workflows of a settings-list text; none when the text is not JSON, its top level is not an
// array, or an element is not an object. Each object is read leniently (BRVWorkflow::fromJson),
// and each decoded workflow's watch folder is polling.
std::optional<std::vector<BRVWorkflow>> decodeSettingsList(const std::string& text);
