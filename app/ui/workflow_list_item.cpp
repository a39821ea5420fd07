/*
 * Translates a workflow's colour, picture and search folder into the kit's types, with a missing
 * picture id or an empty folder path given as no value, so the kit never receives an empty path.
 */
#include "ui/workflow_list_item.h"

#include "ui/kit_color.h"

vistrel::KZColor WorkflowListItem::itemColor() const {
    return kitColorOf(workflow_.color);
}

std::optional<vistrel::KZLeftSideItemableShareAppData> WorkflowListItem::shareAppData() const {
    if (!workflow_.shareAppImageId) {
        return std::nullopt;
    }
    return vistrel::KZLeftSideItemableShareAppData{BRVWorkflow::shareApp(),
                                                   *workflow_.shareAppImageId};
}

std::optional<std::string> WorkflowListItem::kzFolderPath() const {
    if (workflow_.searchFolder.empty()) {
        return std::nullopt;
    }
    return workflow_.searchFolder;
}
