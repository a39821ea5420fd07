/*
 * Turns the workflow list into its stored text and back through corvella's JSON list helpers.
 */
#include "model/settings_list.h"

#include "corvella/json.h"

std::string encodeSettingsList(const std::vector<BRVWorkflow>& workflows) {
    return corvella::JU::encodeToString(workflows);
}

std::optional<std::vector<BRVWorkflow>> decodeSettingsList(const std::string& text) {
    return corvella::decodeList<BRVWorkflow>(text);
}
