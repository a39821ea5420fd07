#pragma once

#include <functional>

#include <QDialog>

#include "journal/batch_record.h"
#include "store/brv_store.h"

class QLabel;
class QPushButton;
class QTreeWidget;

namespace vistrel {
class KZElidedLabel;
}

// The sheet a drop opens when its workflow's "Replace at Once" is off: what the batch would do,
// grouped by dropped file (each match and where its original would be kept, each destination
// copy, what happens to the dropped file), then what it would refuse, "Undo needs backup" when
// backup is off, and the totals; "Replace" carries out exactly this plan, "Cancel" (or closing
// the sheet) does nothing. The answer is given once, when the sheet closes.
class BRVPreviewSheetView : public QDialog {
    Q_OBJECT
  public:
    BRVPreviewSheetView(const BatchRecord& plan,
                        std::function<void(BRVStore::PreviewAnswer)> answer,
                        QWidget* parent = nullptr);

    // Parts, for tests and screenshots.
    vistrel::KZElidedLabel* titleLabel() const { return title_; }
    QTreeWidget* actionTree() const { return tree_; }
    QLabel* totalsLabel() const { return totals_; }
    QLabel* undoNeedsBackupLabel() const { return undoNeedsBackup_; }
    QPushButton* replaceButton() const { return replace_; }
    QPushButton* cancelButton() const { return cancel_; }

  private:
    void fill(const BatchRecord& plan);

    std::function<void(BRVStore::PreviewAnswer)> answer_;
    QTreeWidget* tree_ = nullptr;
    vistrel::KZElidedLabel* title_ = nullptr;
    QLabel* totals_ = nullptr;
    QLabel* undoNeedsBackup_ = nullptr;
    QPushButton* replace_ = nullptr;
    QPushButton* cancel_ = nullptr;
};
