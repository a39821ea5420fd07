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
// button. Each edit of either is written into the workflow's watch-folder settings and saved at
// once; the sheet shows the settings the store holds, those another process stored among them.
class BRVSWatchFolderView : public QDialog {
    Q_OBJECT
  public:
    BRVSWatchFolderView(BRVStore& store, std::string workflowId, QWidget* parent = nullptr);

    vistrel::KZSmallSwitch* enableSwitch() const { return enable_; }
    // Null when the workflow is gone.
    vistrel::KZWatchFolderView* editor() const { return editor_; }
    QPushButton* okButton() const { return ok_; }

  private:
    // Makes `setup` the workflow's watch-folder settings and saves them.
    void write(const corvella::KZWatchFolder::Setup& setup);
    // Shows the workflow's settings as the store holds them now.
    void refresh();

    BRVStore& store_;
    std::string workflowId_;
    vistrel::KZSmallSwitch* enable_;
    vistrel::KZWatchFolderView* editor_ = nullptr;
    QPushButton* ok_;
};
