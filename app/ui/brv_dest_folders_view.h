#pragma once

#include <string>
#include <vector>

#include <QWidget>

#include "store/brv_store.h"

class QVBoxLayout;
class BRVDestFolderView;

namespace vistrel {
class KZBorderlessSmallButton;
}

// The list of a workflow's destination folders: a title, one row per folder in a scroll area,
// and "Add Destination Folder", which appends an empty folder and saves.
class BRVDestFoldersView : public QWidget {
    Q_OBJECT
  public:
    BRVDestFoldersView(BRVStore& store, std::string workflowId, QWidget* parent = nullptr);

    // Appends a new destination folder (no folder, unconditional, no conditions) and saves.
    void addDestFolder();

    const std::vector<BRVDestFolderView*>& rows() const { return rows_; }
    vistrel::KZBorderlessSmallButton* addButton() const { return add_; }

  private:
    void refresh();

    BRVStore& store_;
    std::string workflowId_;
    std::vector<std::string> shownIds_;
    std::vector<BRVDestFolderView*> rows_;
    QVBoxLayout* rowsLayout_;
    vistrel::KZBorderlessSmallButton* add_;
};
