#pragma once

#include <string>
#include <vector>

#include <QWidget>

#include "store/brv_store.h"

class QLabel;
class QVBoxLayout;
class BRVConditionView;

namespace vistrel {
class CaptionGrayText;
class KZBorderlessSmallButton;
class KZFolderDragAreaView;
class KZSmallSwitch;
class KZSystemImageButton;
}  // namespace vistrel

// One destination folder of a workflow: its drop zone (a dropped or chosen folder is saved at
// once), a warning mark while it holds no existing folder, the "Conditional" switch with a note
// telling which files a conditional folder receives (conditionalCaption), its conditions with
// "Add Condition", and a button that removes the folder.
class BRVDestFolderView : public QWidget {
    Q_OBJECT
  public:
    BRVDestFolderView(BRVStore& store, std::string workflowId, std::string destFolderId,
                      QWidget* parent = nullptr);

    const std::string& destFolderId() const { return destFolderId_; }

    // The note beneath the "Conditional" switch of `folder` (BRVDestFolder::receives):
    //   conditionalCaption({.isConditional = true}) == "Receives no copies until a condition has
    //   a text"
    static QString conditionalCaption(const BRVDestFolder& folder);

    // Sets the folder to `url` and saves, as a drop does.
    void folderDropped(const corvella::FileUrl& url);
    // Appends a condition with an empty seek text and "Ignore Case" on (not saved here).
    void addCondition();
    // Removes this destination folder from the workflow and saves.
    void removeDestFolder();

    vistrel::KZFolderDragAreaView* folderArea() const { return folderArea_; }
    // True while the warning mark is drawn (it keeps its place when not).
    bool warningShown() const { return warningShown_; }
    vistrel::KZSmallSwitch* conditionalSwitch() const { return conditional_; }
    vistrel::CaptionGrayText* conditionalNote() const { return conditionalNote_; }
    const std::vector<BRVConditionView*>& conditionRows() const { return conditionRows_; }
    vistrel::KZBorderlessSmallButton* addConditionButton() const { return addCondition_; }
    vistrel::KZSystemImageButton* removeButton() const { return remove_; }

  private:
    void refresh();
    void showConditions(const std::vector<std::string>& ids);

    BRVStore& store_;
    std::string workflowId_;
    std::string destFolderId_;
    bool warningShown_ = false;
    std::vector<std::string> shownConditionIds_;
    std::vector<BRVConditionView*> conditionRows_;

    vistrel::KZFolderDragAreaView* folderArea_;
    QLabel* warning_;
    vistrel::KZSmallSwitch* conditional_;
    vistrel::CaptionGrayText* conditionalNote_;
    QVBoxLayout* conditionsLayout_;
    vistrel::KZBorderlessSmallButton* addCondition_;
    vistrel::KZSystemImageButton* remove_;
};
