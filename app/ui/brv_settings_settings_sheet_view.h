#pragma once

#include <string>

#include <QDialog>

#include "store/brv_store.h"

class BRVWorkflowSettingsView;
class QPushButton;

// The settings sheet of one workflow: its editor over an OK button, as a window-modal dialog of
// the detail view. Closing it, by OK or otherwise, saves the store.
class BRVSettingsSettingsSheetView : public QDialog {
    Q_OBJECT
  public:
    BRVSettingsSettingsSheetView(BRVStore& store, std::string workflowId,
                                 QWidget* parent = nullptr);

    BRVWorkflowSettingsView* editor() const { return editor_; }
    QPushButton* okButton() const { return ok_; }

  private:
    BRVWorkflowSettingsView* editor_;
    QPushButton* ok_;
};
