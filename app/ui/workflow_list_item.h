#pragma once

#include <optional>
#include <string>

#include "model/brv_workflow.h"
#include "vistrel/kz_left_side_itemable.h"

// One workflow as the kit's workflow list sees it: each answer reads the workflow's field of the
// same meaning, each setter writes it. It holds a reference to the workflow, which must outlive
// it; the list itself keeps only snapshots (vistrel::KZLeftSideItem::from(WorkflowListItem(w))).
class WorkflowListItem : public vistrel::KZLeftSideItemable {
  public:
    explicit WorkflowListItem(BRVWorkflow& workflow) : workflow_(workflow) {}

    std::string itemId() const override { return workflow_.id; }
    void setItemId(const std::string& id) override { workflow_.id = id; }
    std::string itemName() const override { return workflow_.name; }
    void setItemName(const std::string& name) override { workflow_.name = name; }
    bool itemFavorite() const override { return workflow_.favorite; }
    void setItemFavorite(bool favorite) override { workflow_.favorite = favorite; }
    bool itemHidden() const override { return workflow_.hidden; }
    void setItemHidden(bool hidden) override { workflow_.hidden = hidden; }
    bool itemShouldBeDeleted() const override { return workflow_.shouldBeDeleted; }
    void setItemShouldBeDeleted(bool shouldBeDeleted) override {
        workflow_.shouldBeDeleted = shouldBeDeleted;
    }
    vistrel::KZColor itemColor() const override;
    std::optional<std::string> itemIcon() const override { return workflow_.icon; }
    std::optional<corvella::FileUrl> itemIconUrl() const override { return workflow_.iconUrl; }
    // The workflow's imageOnlyInDisplay.
    bool imageOnly() const override { return workflow_.imageOnlyInDisplay; }
    // The workflow's picture (shareAppImageId) in the product's picture store
    // (BRVWorkflow::shareApp()); none when it has none.
    std::optional<vistrel::KZLeftSideItemableShareAppData> shareAppData() const override;
    // The search folder, the one a batch overwrites files in; none while there is none.
    std::optional<std::string> kzFolderPath() const override;

  private:
    BRVWorkflow& workflow_;
};
