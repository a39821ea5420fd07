#pragma once

#include <string>

#include <QWidget>

#include "store/brv_store.h"

class QLineEdit;

namespace vistrel {
class KZSmallSwitch;
class KZSystemImageButton;
}  // namespace vistrel

// One name condition of a destination folder: its seek text, "Ignore Case", and a button that
// removes it. Edits go into the store at once and are saved with the list's next save.
class BRVConditionView : public QWidget {
    Q_OBJECT
  public:
    BRVConditionView(BRVStore& store, std::string workflowId, std::string destFolderId,
                     std::string conditionId, QWidget* parent = nullptr);

    QLineEdit* seekTextField() const { return seekText_; }
    vistrel::KZSmallSwitch* ignoreCaseSwitch() const { return ignoreCase_; }
    vistrel::KZSystemImageButton* removeButton() const { return remove_; }

    // Removes this condition from its destination folder.
    void removeCondition();

  private:
    void refresh();
    void editCondition(const std::function<void(BRVDestFolder::Condition&)>& change);

    BRVStore& store_;
    std::string workflowId_;
    std::string destFolderId_;
    std::string conditionId_;
    QLineEdit* seekText_;
    vistrel::KZSmallSwitch* ignoreCase_;
    vistrel::KZSystemImageButton* remove_;
};
