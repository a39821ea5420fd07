/*
 * Shows a planned batch as a tree with check boxes and turns the user's checks into one answer.
 * The constructor copies the plan, fill builds the rows from it, and from then on the check states
 * in the tree are the only record of what is chosen. The row at an index of matchItems_ belongs to
 * the replacement at the same index of plan_, and chosenMatches, followCheck and showTotals all
 * rely on that pairing. Every change of a check ends in showTotals, which also decides whether
 * Replace can be pressed.
 */
#include "ui/brv_preview_sheet_view.h"

#include <algorithm>
#include <map>
#include <set>
#include <utility>

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "corvella/fu_files.h"
#include "engine/batch_result.h"
#include "engine/batch_texts.h"
#include "engine/batch_undo.h"
#include "ui/sheet_parts.h"
#include "vistrel/kz_elided_label.h"
#include "vistrel/kz_layout.h"
#include "vistrel/kz_style.h"

namespace {

// Paths, names and reasons pass through printable before they reach a widget, so text from the
// file system is not shown raw.
QString textOf(const std::string& text) {
    return QString::fromStdString(batch_texts::printable(text));
}

}  // namespace

// Keeps its own copy of the plan, since the checks are read against it long after the caller's
// reference may be gone.
BRVPreviewSheetView::BRVPreviewSheetView(const BatchRecord& plan,
                                         std::function<void(BRVStore::PreviewAnswer)> answer,
                                         QWidget* parent)
    : QDialog(parent), plan_(plan), answer_(std::move(answer)) {
    // The sheet deletes itself once closed, so a caller must not keep a plain pointer to it beyond
    // that.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Replace Files?"));
    // A long name is cut with "…" and told whole in the tooltip.
    title_ = new vistrel::KZElidedLabel;
    title_->setFullText(
        QStringLiteral("What \"%1\" would do").arg(textOf(plan.header.workflowName)));
    vistrel::kzSetFont(title_, vistrel::KZFontStyle::headline);
    tree_ = new QTreeWidget;
    tree_->setHeaderHidden(true);
    tree_->setRootIsDecorated(true);
    tree_->setUniformRowHeights(true);
    totals_ = new QLabel;
    undoNeedsBackup_ = new QLabel(QString::fromUtf8(BatchUndo::undoNeedsBackup));
    vistrel::kzSetWarningText(undoNeedsBackup_);
    cancel_ = new QPushButton(QStringLiteral("Cancel"));
    replace_ = new QPushButton(QStringLiteral("Replace"));
    replace_->setDefault(true);
    none_ = new QPushButton(QStringLiteral("None"));
    none_->setToolTip(QStringLiteral("Clear every check box: replace no file"));
    all_ = new QPushButton(QStringLiteral("All"));
    all_->setToolTip(QStringLiteral("Check every file to replace"));
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(replace_, &QPushButton::clicked, this, &QDialog::accept);
    connect(none_, &QPushButton::clicked, this, [this] { checkAll(Qt::Unchecked); });
    connect(all_, &QPushButton::clicked, this, [this] { checkAll(Qt::Checked); });
    // Replace, Cancel and closing the window all end in finished, so the answer is given from this
    // one place.
    connect(this, &QDialog::finished, this, [this](int result) {
        if (answer_) {
            using Choice = BRVStore::PreviewAnswer::Choice;
            // Emptying answer_ before the call means that a second finished, even one raised from
            // inside the callback, finds nothing left to call.
            const auto given = std::exchange(answer_, {});
            given(result == QDialog::Accepted
                      ? BRVStore::PreviewAnswer{.choice = Choice::replace,
                                                .chosenMatches = chosenMatches()}
                      : BRVStore::PreviewAnswer{.choice = Choice::cancel});
        }
    });

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(none_);
    buttons->addWidget(all_);
    buttons->addWidget(undoNeedsBackup_);
    buttons->addStretch(1);
    buttons->addWidget(cancel_);
    buttons->addWidget(replace_);
    auto* column = new QVBoxLayout(this);
    column->addWidget(title_);
    column->addWidget(tree_, 1);
    column->addWidget(totals_);
    column->addWidget(sheetDivider());
    column->addLayout(buttons);
    vistrel::rectMin(this, 640, 420);
    // The rows are filled in before itemChanged is connected, so giving each box its first check
    // does not run followCheck on a half-built list. The totals are therefore shown once by hand
    // at the end.
    fill(plan);
    connect(tree_, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item) {
        // itemChanged comes for any row of the tree, but only a match row has a place in
        // plan_.replacements; group and note rows are passed over.
        if (std::ranges::find(matchItems_, item) != matchItems_.end()) {
            followCheck(item);
        }
    });
    // A plan of copies alone has no boxes, so None and All would have nothing to act on.
    const bool anyMatch = !matchItems_.empty();
    none_->setVisible(anyMatch);
    all_->setVisible(anyMatch);
    showTotals();
}

// Collects the targets of the checked rows. With matches /s/a and /s/b and only /s/a checked, the
// result holds /s/a; with both checked it is nullopt. A plan without matches also gives nullopt,
// as no row clears allChecked.
std::optional<ChosenMatches> BRVPreviewSheetView::chosenMatches() const {
    ChosenMatches chosen;
    bool allChecked = true;
    for (std::size_t index = 0; index < matchItems_.size(); ++index) {
        if (matchItems_[index]->checkState(0) == Qt::Checked) {
            chosen.insert(plan_.replacements[index].target);
        } else {
            allChecked = false;
        }
    }
    return allChecked ? std::nullopt : std::optional(std::move(chosen));
}

// Copies the check of `item` to every row with the same target. `item` must be in matchItems_, or
// the position found would lie past the end of the replacements; the itemChanged handler tests
// this first.
void BRVPreviewSheetView::followCheck(QTreeWidgetItem* item) {
    const auto position = std::ranges::find(matchItems_, item) - matchItems_.begin();
    const std::string& target = plan_.replacements[static_cast<std::size_t>(position)].target;
    {
        // Setting a check raises itemChanged again, which would come back here for each row; the
        // tree's signals stay blocked until the loop is done.
        const QSignalBlocker quiet(tree_);
        for (std::size_t index = 0; index < matchItems_.size(); ++index) {
            if (plan_.replacements[index].target == target) {
                matchItems_[index]->setCheckState(0, item->checkState(0));
            }
        }
    }
    tree_->viewport()->update();
    showTotals();
}

void BRVPreviewSheetView::checkAll(Qt::CheckState state) {
    {
        // Blocked so that the totals are worked out once for the whole pass and not again for each
        // row.
        const QSignalBlocker quiet(tree_);
        for (QTreeWidgetItem* item : matchItems_) {
            item->setCheckState(0, state);
        }
    }
    tree_->viewport()->update();
    showTotals();
}

// Recounts everything from the check states instead of adjusting earlier figures, so it can be
// called after any change.
void BRVPreviewSheetView::showTotals() {
    std::int64_t size = 0;
    std::int64_t checked = 0;
    std::set<std::string> unchecked;
    for (std::size_t index = 0; index < matchItems_.size(); ++index) {
        const ReplacementEntry& entry = plan_.replacements[index];
        if (matchItems_[index]->checkState(0) == Qt::Checked) {
            ++checked;
            // The size added is that of the file about to be replaced, as it was when the plan was
            // made.
            size += entry.before.size;
        } else {
            // A set, so a target that stands under two dropped files counts once among the files
            // not chosen.
            unchecked.insert(entry.target);
        }
    }
    const auto count = [](std::int64_t files) { return QString::fromStdString(filesText(files)); };
    QString totals = QStringLiteral("Replaces %1 (%2) for %3 dropped")
                         .arg(count(checked))
                         .arg(QString::fromStdString(corvella::fu_getReadableFileSizeBySize(size)))
                         .arg(count(static_cast<std::int64_t>(plan_.header.dropped.size())));
    // Each count from the header adds its part only when it is not zero, which keeps the line
    // short for a plain batch.
    if (plan_.header.excludedMatches != 0) {
        totals += QStringLiteral("; ") +
                  QString::fromStdString(excludedText(plan_.header.excludedMatches));
    }
    if (plan_.header.upToDateMatches != 0) {
        totals += QStringLiteral("; ") +
                  QString::fromStdString(upToDateText(plan_.header.upToDateMatches));
    }
    if (plan_.header.newerMatches != 0) {
        totals +=
            QStringLiteral("; ") + QString::fromStdString(newerLeftText(plan_.header.newerMatches));
    }
    if (!unchecked.empty()) {
        totals += QStringLiteral("; %1").arg(
            QString::fromStdString(notChosenText(static_cast<std::int64_t>(unchecked.size()))));
    }
    if (plan_.header.ignoreNameCase) {
        totals += QStringLiteral("; ") + QString::fromUtf8(batch_texts::namesIgnoringCase);
    }
    totals_->setText(totals);
    // A plan with matches and none of them checked has nothing to replace.
    const bool nothingChosen = !matchItems_.empty() && checked == 0;
    // With no match rows at all Replace stays enabled, since the plan may still hold copies to
    // carry out.
    replace_->setEnabled(!nothingChosen);
    replace_->setToolTip(nothingChosen ? QStringLiteral("Check the files to replace first")
                                       : QString());
}

void BRVPreviewSheetView::fill(const BatchRecord& plan) {
    // One group per dropped file, in the order they were dropped.
    std::map<std::string, QTreeWidgetItem*> groups;
    for (const std::string& dropped : plan.header.dropped) {
        // A path dropped twice gets a single group. The tree keeps the order of creation; the map,
        // sorted by path, serves only to find a group again.
        if (!groups.contains(dropped)) {
            auto* group = new QTreeWidgetItem(
                tree_,
                {textOf(corvella::fu_getFileNameFromPath(dropped)) + "  —  " + textOf(dropped)});
            group->setExpanded(true);
            groups.emplace(dropped, group);
        }
    }
    // Gives null when `dropped` has no group. Copy and used-file lines are then left out, while a
    // match gets a row at the top level.
    const auto add = [&](const std::string& dropped, const std::string& line) {
        const auto group = groups.find(dropped);
        return group != groups.end() ? new QTreeWidgetItem(group->second, {textOf(line)}) : nullptr;
    };
    for (const ReplacementEntry& entry : plan.replacements) {
        // An entry with no kept original reads just "Replace /s/x.png"; otherwise the backup
        // folder's name follows in brackets.
        const std::string line =
            "Replace " + entry.target +
            (entry.kept.empty()
                 ? std::string()
                 : "  (original kept in " +
                       corvella::fu_getFileNameFromPath(plan.header.backupFolder) + ")");
        // Every match has its box, under its dropped file's group or else by itself.
        QTreeWidgetItem* item = add(entry.dropped, line);
        if (item == nullptr) {
            item = new QTreeWidgetItem(tree_, {textOf(line)});
        }
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(0, Qt::Checked);
        // Exactly one row is added for each replacement, in plan order; skipping one would shift
        // every later check onto the wrong file.
        matchItems_.push_back(item);
    }
    for (const CopyEntry& entry : plan.copies) {
        add(entry.dropped, entry.outcome == Outcome::planned
                               ? "Copy to " + entry.to
                               : "Cannot copy to " + entry.to + ": " + entry.reason);
    }
    for (const UsedFileEntry& entry : plan.usedFiles) {
        switch (entry.action) {
            case UsedFileEntry::Action::trash:
                add(entry.from, "Then move it to the trash");
                break;
            case UsedFileEntry::Action::remove:
                add(entry.from, "Then delete it");
                break;
            case UsedFileEntry::Action::subfolder:
                add(entry.from, "Then move it to " + entry.to);
                break;
        }
    }
    // Has to follow the loops over matches, copies and used files, because a group counts as idle
    // only once all its lines are in.
    for (const auto& [dropped, group] : groups) {
        if (group->childCount() == 0) {
            new QTreeWidgetItem(group, {QStringLiteral("Nothing to do")});
        }
    }
    if (!plan.failures.empty()) {
        auto* refusals = new QTreeWidgetItem(tree_, {QStringLiteral("Would Fail")});
        refusals->setExpanded(true);
        for (const FailureEntry& failure : plan.failures) {
            new QTreeWidgetItem(refusals, {textOf(failure.what + ": " + failure.reason)});
        }
    }
    // Without replacements there is no original to back up, so the warning would be out of place
    // even with no backup folder.
    undoNeedsBackup_->setVisible(!plan.replacements.empty() && plan.header.backupFolder.empty());
}
