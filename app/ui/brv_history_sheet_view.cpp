/*
 * Lists the recorded batches of one workflow, each a top row with the lines of its record beneath,
 * and offers the chosen one's backup and undo. The constructor builds the controls, shows the
 * reading text and then asks the store for the history; the answer reaches fill, which makes the
 * rows. Top row number i stands for history_.records[i], and chosen relies on that to get from the
 * current row to its record. showChosen runs on each change of the current row and sets the state
 * text and both buttons.
 */
#include "ui/brv_history_sheet_view.h"

#include <utility>

#include <QDateTime>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "engine/batch_history.h"
#include "engine/batch_texts.h"
#include "engine/batch_undo.h"
#include "ui/backup_location.h"
#include "ui/sheet_parts.h"
#include "vistrel/kz_elided_label.h"
#include "vistrel/kz_style.h"

namespace {

QString textOf(const std::string& text) {
    return QString::fromStdString(batch_texts::printable(text));
}

QString failuresColumnText(const BatchRecord& record) {
    const std::size_t count = record.failures.size();
    QString text =
        count == 0 ? QStringLiteral("No failures") : QString::fromStdString(failuresText(count));
    // Added after either text: an interrupted record without failures reads "No failures,
    // interrupted".
    if (record.interrupted) {
        text += QStringLiteral(", interrupted");
    }
    return text;
}

std::string replacementLine(const ReplacementEntry& entry) {
    switch (entry.outcome) {
        case Outcome::planned:
        case Outcome::done:
            return "Replaced " + entry.target;
        case Outcome::intended:
            return "Replacing " + entry.target;
        case Outcome::failed:
            return "Could not replace " + entry.target + ": " + entry.reason;
        case Outcome::takenBack:
            return "Took back " + entry.target + ": " + entry.reason;
    }
    // The switch has no default, so a compiler that warns of unhandled enumerators can point out a
    // new outcome; this return answers for values outside the list.
    return {};
}

// Tells the action as finished without looking at the outcome, so the caller has to pass done
// entries, as entryLines does.
std::string usedFileLine(const UsedFileEntry& entry) {
    switch (entry.action) {
        case UsedFileEntry::Action::trash:
            return "Moved " + entry.from + " to the trash";
        case UsedFileEntry::Action::remove:
            return "Deleted " + entry.from;
        case UsedFileEntry::Action::subfolder:
            return "Moved " + entry.from + " to " + entry.to;
    }
    return {};
}

std::string undoneLine(const UndoneEntry& entry) {
    switch (entry.action) {
        case UndoneEntry::Action::restored:
            return "Put back " + entry.path;
        case UndoneEntry::Action::removed:
            return "Removed " + entry.path;
        case UndoneEntry::Action::returned:
            return "Brought back " + entry.path;
    }
    return {};
}

}  // namespace

BRVHistorySheetView::BRVHistorySheetView(BRVStore& store, std::string workflowId, UrlOpener openUrl,
                                         QWidget* parent)
    : QDialog(parent),
      store_(store),
      workflowId_(std::move(workflowId)),
      openUrl_(std::move(openUrl)) {
    // The dialog deletes itself on closing, possibly before the history has been read, hence the
    // QPointer in the readHistory callback.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("History"));
    const BRVWorkflow* workflow = store_.workflow(workflowId_);
    // A long name is cut with "…" and told whole in the tooltip.
    title_ = new vistrel::KZElidedLabel;
    title_->setFullText(
        QStringLiteral("Batches of \"%1\"").arg(textOf(workflow != nullptr ? workflow->name : "")));
    vistrel::kzSetFont(title_, vistrel::KZFontStyle::headline);
    tree_ = new QTreeWidget;
    tree_->setColumnCount(3);
    tree_->setHeaderLabels(
        {QStringLiteral("Started"), QStringLiteral("What"), QStringLiteral("Failures")});
    tree_->setUniformRowHeights(true);
    undoState_ = new QLabel;
    undoState_->setWordWrap(true);
    vistrel::kzSetFont(undoState_, vistrel::KZFontStyle::caption);
    showBackup_ = new QPushButton(QStringLiteral("Show Backup"));
    undo_ = new QPushButton(QStringLiteral("Undo"));
    auto* close = new QPushButton(QStringLiteral("Close"));
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(showBackup_, &QPushButton::clicked, this, [this] {
        if (const BatchRecord* record = chosen()) {
            showBackup(backupOf(*record), QDBusConnection::sessionBus(), openUrl_);
        }
    });
    connect(undo_, &QPushButton::clicked, this, [this] {
        if (const BatchRecord* record = chosen()) {
            store_.undoBatch(workflowId_, record->header.id);
            accept();
        }
    });
    connect(tree_, &QTreeWidget::currentItemChanged, this, [this] { showChosen(); });

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(showBackup_);
    buttons->addWidget(undo_);
    buttons->addStretch(1);
    buttons->addWidget(close);
    auto* column = new QVBoxLayout(this);
    column->addWidget(title_);
    column->addWidget(tree_, 1);
    column->addWidget(undoState_);
    column->addWidget(sheetDivider());
    column->addLayout(buttons);
    // As large as the user makes it, the columns given the room; it opens at 640 by 420.
    setMinimumSize(minimumWidth, minimumHeight);
    resize(640, 420);
    showChosen();
    // Comes last, so that the tree and the labels are in place even if the answer arrives at once.
    store_.readHistory(workflowId_, [sheet = QPointer(this)](BRVStore::HistoryRead read) {
        if (sheet != nullptr) {
            sheet->fill(std::move(read));
        }
    });
}

// The order is by kind: replacements, copies, used files, undone entries, failures. Replacements
// appear whatever their outcome, as their line tells it, while copies and used files appear just
// when done: one done copy and one failed copy give a single "Copied" line.
std::vector<std::string> BRVHistorySheetView::entryLines(const BatchRecord& record) {
    std::vector<std::string> lines;
    for (const ReplacementEntry& entry : record.replacements) {
        lines.push_back(replacementLine(entry));
    }
    for (const CopyEntry& entry : record.copies) {
        if (entry.outcome == Outcome::done) {
            lines.push_back("Copied " + entry.dropped + " to " + entry.to);
        }
    }
    for (const UsedFileEntry& entry : record.usedFiles) {
        if (entry.outcome == Outcome::done) {
            lines.push_back(usedFileLine(entry));
        }
    }
    for (const UndoneEntry& entry : record.undone) {
        lines.push_back(undoneLine(entry));
    }
    for (const FailureEntry& failure : record.failures) {
        lines.push_back(failure.what + ": " + failure.reason);
    }
    return lines;
}

// Appends to the tree without clearing it, so it is made for one call per sheet. history_ must
// keep its order once the rows exist, because chosen indexes it by row.
void BRVHistorySheetView::fill(BRVStore::HistoryRead read) {
    history_ = std::move(read);
    filled_ = true;
    for (const BatchRecord& record : history_.records) {
        auto* item = new QTreeWidgetItem(
            tree_, {record.header.started.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                    textOf(summaryOf(resultOf(record))), failuresColumnText(record)});
        item->setToolTip(0, textOf(record.header.id));
        for (const std::string& line : entryLines(record)) {
            auto* entry = new QTreeWidgetItem(item, {textOf(line)});
            // The tree keeps the spanning, so the item has to be in it first, which the parent
            // given above ensures.
            entry->setFirstColumnSpanned(true);
            // A line longer than the sheet is wide is read whole here.
            entry->setToolTip(0, entry->text(0));
        }
    }
    tree_->resizeColumnToContents(0);
    tree_->resizeColumnToContents(1);
    if (tree_->topLevelItemCount() > 0) {
        tree_->setCurrentItem(tree_->topLevelItem(0));
    }
    // Also covers an empty history, where no current row is set and the reading text would
    // otherwise stay.
    showChosen();
}

// Climbs from a line to its batch: a line under the third batch gives index 2 and so records[2].
// No current row gives null. The pointer goes into history_ and holds until that is replaced.
const BatchRecord* BRVHistorySheetView::chosen() const {
    QTreeWidgetItem* item = tree_->currentItem();
    while (item != nullptr && item->parent() != nullptr) {
        item = item->parent();
    }
    const int index = item != nullptr ? tree_->indexOfTopLevelItem(item) : -1;
    return index >= 0 ? &history_.records[static_cast<std::size_t>(index)] : nullptr;
}

void BRVHistorySheetView::showChosen() {
    const BatchRecord* record = chosen();
    if (record == nullptr) {
        undoState_->setText(filled_ ? QStringLiteral("No batch of this workflow is in the history.")
                                    : QString::fromUtf8(readingText));
        showBackup_->setEnabled(false);
        undo_->setEnabled(false);
        return;
    }
    // Holds the reason when the batch cannot be undone and is empty otherwise. The backup button
    // does not depend on it: a batch that cannot be undone still offers its backup if it has one.
    const std::optional<std::string> refusal = BatchUndo::refusal(*record, history_.journal);
    const std::string backup = backupOf(*record);
    // An undoable batch without a backup reads "Can be undone from its record".
    undoState_->setText(textOf(
        refusal ? "Cannot be undone: " + *refusal
                : "Can be undone from " + (backup.empty() ? std::string("its record") : backup)));
    showBackup_->setEnabled(!backup.empty());
    undo_->setEnabled(!refusal.has_value());
}
