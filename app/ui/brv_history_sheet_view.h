#pragma once

#include <functional>
#include <string>
#include <vector>

#include <QDialog>
#include <QUrl>

#include "journal/batch_record.h"
#include "store/brv_store.h"

class QLabel;
class QPushButton;
class QTreeWidget;

namespace vistrel {
class KZElidedLabel;
}

// The History sheet of one workflow: its batches in the journal (BRVStore::journalFolder),
// newest first, each with when it started, what it did and its failures, and expandable to each
// file it replaced, copied, moved or failed on. For the chosen batch, "Show Backup" opens the
// folder of its originals and "Undo" takes it back through the store (closing the sheet, whose
// result then shows in the detail view); a line beneath tells whether it can be undone and why
// not. The journal is read when the sheet opens, off the GUI thread (BRVStore::readHistory):
// until it is read, the line beneath says so and both buttons are off.
class BRVHistorySheetView : public QDialog {
    Q_OBJECT
  public:
    using UrlOpener = std::function<void(const QUrl&)>;

    BRVHistorySheetView(BRVStore& store, std::string workflowId, UrlOpener openUrl,
                        QWidget* parent = nullptr);

    // The lines a batch's item expands to, in the record's order:
    //   "Replaced /s/a/x.png", "Copied /d/y.png to /dest/y.png", "Moved /d/x.png to the trash",
    //   "Could not replace /s/r.png: it is read-only", "Put back /s/a/x.png"
    static std::vector<std::string> entryLines(const BatchRecord& record);

    // The least size the sheet can be made: its columns and buttons still readable.
    static constexpr int minimumWidth = 480;
    static constexpr int minimumHeight = 320;

    // The line beneath while the journal is read.
    static constexpr const char* readingText = "Reading the history…";

    // Whether the journal has been read and the tree lists its batches.
    bool isFilled() const { return filled_; }

    // Parts, for tests and screenshots.
    vistrel::KZElidedLabel* titleLabel() const { return title_; }
    QTreeWidget* batchTree() const { return tree_; }
    QLabel* undoStateLabel() const { return undoState_; }
    QPushButton* showBackupButton() const { return showBackup_; }
    QPushButton* undoButton() const { return undo_; }

  private:
    // Lists the workflow's batches of `read`.
    void fill(BRVStore::HistoryRead read);
    // Enables the buttons and tells the undo state of the chosen batch.
    void showChosen();
    // The record of the chosen batch; null when none is chosen.
    const BatchRecord* chosen() const;

    BRVStore& store_;
    std::string workflowId_;
    UrlOpener openUrl_;
    // The journal as read, the workflow's records in the tree's order.
    BRVStore::HistoryRead history_;
    bool filled_ = false;
    QTreeWidget* tree_ = nullptr;
    vistrel::KZElidedLabel* title_ = nullptr;
    QLabel* undoState_ = nullptr;
    QPushButton* showBackup_ = nullptr;
    QPushButton* undo_ = nullptr;
};
