#pragma once

#include <string>

#include <QDialog>

#include "store/brv_store.h"

class QPushButton;
class BRVDestFoldersView;

// The destination-folder sheet of one workflow: the list of its destination folders over an OK
// button that only closes it (the edits are already in the store).
class BRVDestFoldersSheetView : public QDialog {
    Q_OBJECT
  public:
    BRVDestFoldersSheetView(BRVStore& store, std::string workflowId, QWidget* parent = nullptr);

    BRVDestFoldersView* foldersView() const { return folders_; }
    QPushButton* okButton() const { return ok_; }

  private:
    BRVDestFoldersView* folders_;
    QPushButton* ok_;
};
