#pragma once

#include <string>

#include <QPointer>
#include <QWidget>

#include "store/brv_store.h"
#include "ui/brv_dest_folders_sheet_view.h"

class QLabel;

namespace vistrel {
class KZBorderlessSmallButton;
}

// The "Destination Folders" button of the settings editor, beside it how many the workflow has
// (stateText) and a warning mark, its tooltip saying why, while a destination folder of the
// workflow is missing. A click opens the destination-folder sheet.
class BRVDestFoldersSheetButtonView : public QWidget {
    Q_OBJECT
  public:
    BRVDestFoldersSheetButtonView(BRVStore& store, std::string workflowId,
                                  QWidget* parent = nullptr);

    // What the caption beside the button says of `count` destination folders.
    //   stateText(0) == "None", stateText(1) == "1 folder", stateText(3) == "3 folders"
    static QString stateText(std::size_t count);

    vistrel::KZBorderlessSmallButton* button() const { return button_; }
    QLabel* stateLabel() const { return state_; }
    QLabel* warningMark() const { return warning_; }
    bool showSheet() const { return showSheet_; }
    // The open sheet; null when closed.
    BRVDestFoldersSheetView* sheet() const { return sheet_; }

  private:
    void refresh();
    void setShowSheet(bool show);

    BRVStore& store_;
    std::string workflowId_;
    bool showSheet_ = false;
    vistrel::KZBorderlessSmallButton* button_;
    QLabel* state_;
    QLabel* warning_;
    QPointer<BRVDestFoldersSheetView> sheet_;
};
