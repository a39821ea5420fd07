#pragma once

#include <functional>
#include <optional>
#include <vector>

#include <QDialog>

#include "engine/match_plan.h"
#include "journal/batch_record.h"
#include "store/brv_store.h"

class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace vistrel {
class KZElidedLabel;
}

// The sheet a drop opens when its workflow's "Replace at Once" is off: what the batch would do,
// grouped by dropped file (each match and where its original would be kept, each destination
// copy, what happens to the dropped file), then what it would refuse, "Undo needs backup" when
// backup is off, and the totals; "Replace" carries out exactly this plan, "Cancel" (or closing
// the sheet) does nothing. The answer is given once, when the sheet closes.
//
// Each match has a check box, all checked at first ("None" clears them, "All" checks them
// again): Replace replaces the checked ones only, and leaves the others as they are. The totals
// follow the checks; while a plan that has matches has none checked, Replace is disabled. A file
// two dropped files of one name would replace is checked or not under both.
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
    QPushButton* noneButton() const { return none_; }
    QPushButton* allButton() const { return all_; }
    // The rows of the matches, with their check boxes, in the plan's order.
    const std::vector<QTreeWidgetItem*>& matchItems() const { return matchItems_; }

    // The matches checked now, by their paths; none when every match is checked (the whole plan).
    [[nodiscard]] std::optional<ChosenMatches> chosenMatches() const;

  private:
    void fill(const BatchRecord& plan);
    // Checks or clears every row of the file `item` stands for, as `item` is now.
    void followCheck(QTreeWidgetItem* item);
    void checkAll(Qt::CheckState state);
    // The totals and the Replace button, as the checks stand.
    void showTotals();

    BatchRecord plan_;
    std::function<void(BRVStore::PreviewAnswer)> answer_;
    std::vector<QTreeWidgetItem*> matchItems_;
    QTreeWidget* tree_ = nullptr;
    vistrel::KZElidedLabel* title_ = nullptr;
    QLabel* totals_ = nullptr;
    QLabel* undoNeedsBackup_ = nullptr;
    QPushButton* replace_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPushButton* none_ = nullptr;
    QPushButton* all_ = nullptr;
};
