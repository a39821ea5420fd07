#pragma once

#include <functional>
#include <vector>

#include <QWidget>

#include "corvella/file_url.h"
#include "engine/batch_result.h"

class QLabel;
class QPushButton;
class QTreeWidget;

// What the detail view shows in place of its drop area once a batch or an undo ends: the
// summary ("Replaced 3 files (1.2 KB)"), the failures in a list opened by a button, "Show
// Backup" when the batch kept its originals, and "Undo" for a batch with a record. A click on
// the view outside its controls dismisses it; files dropped on it start a new batch as the drop
// area does. The failures' rows wrap their texts and tell them whole in their tooltips.
class BRVBatchResultView : public QWidget {
    Q_OBJECT
  public:
    // What the view's controls do.
    struct Actions {
        std::function<void()> showBackup{};
        std::function<void()> undo{};
        std::function<void()> dismiss{};
        std::function<void(const std::vector<corvella::FileUrl>&)> drop{};
    };

    BRVBatchResultView(const BatchResult& result, Actions actions, QWidget* parent = nullptr);

    // The text of the failures button while the list is closed and open.
    //   failuresButtonText(2, List::closed) == "Show 2 Failures"
    enum class List { closed, open };
    static QString failuresButtonText(std::size_t count, List list);
    // The tooltip of a failure's row: its whole text, what failed over why (when told).
    //   failureToolTip({"Could not replace /s/x.png", "Permission denied"})
    //     == "Could not replace /s/x.png\nPermission denied"
    static QString failureToolTip(const FailureEntry& failure);

    // Parts, for tests and screenshots.
    QLabel* summaryLabel() const { return summary_; }
    QPushButton* failuresButton() const { return failuresButton_; }
    QTreeWidget* failureList() const { return failures_; }
    QPushButton* showBackupButton() const { return showBackup_; }
    QPushButton* undoButton() const { return undo_; }
    QLabel* undoNeedsBackupLabel() const { return undoNeedsBackup_; }

  protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    Actions actions_;
    QLabel* summary_ = nullptr;
    QPushButton* failuresButton_ = nullptr;
    QTreeWidget* failures_ = nullptr;
    QPushButton* showBackup_ = nullptr;
    QPushButton* undo_ = nullptr;
    QLabel* undoNeedsBackup_ = nullptr;
};
