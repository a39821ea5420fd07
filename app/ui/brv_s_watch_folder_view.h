#pragma once

#include <string>

#include <QDialog>

#include "store/brv_store.h"

class QPushButton;

namespace vistrel {
class KZSmallSwitch;
class KZWatchFolderView;
}  // namespace vistrel

// The watch-folder sheet of one workflow: "Enable" and the kit's watch-folder editor over an OK
// button. Both edit the workflow's shared watch folder at once; the sheet saves nothing (the
// watch folder is stored with the list at the next save).
class BRVSWatchFolderView : public QDialog {
    Q_OBJECT
  public:
    BRVSWatchFolderView(BRVStore& store, std::string workflowId, QWidget* parent = nullptr);

    vistrel::KZSmallSwitch* enableSwitch() const { return enable_; }
    // Null when the workflow is gone.
    vistrel::KZWatchFolderView* editor() const { return editor_; }
    QPushButton* okButton() const { return ok_; }

  private:
    vistrel::KZSmallSwitch* enable_;
    vistrel::KZWatchFolderView* editor_ = nullptr;
    QPushButton* ok_;
};
