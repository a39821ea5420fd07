#include "ui/brv_preview_sheet_view.h"

#include <map>
#include <utility>

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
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

QString textOf(const std::string& text) {
    return QString::fromStdString(batch_texts::printable(text));
}

}  // namespace

BRVPreviewSheetView::BRVPreviewSheetView(const BatchRecord& plan,
                                         std::function<void(BRVStore::PreviewAnswer)> answer,
                                         QWidget* parent)
    : QDialog(parent), answer_(std::move(answer)) {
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
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(replace_, &QPushButton::clicked, this, &QDialog::accept);
    connect(this, &QDialog::finished, this, [this](int result) {
        if (answer_) {
            const auto given = std::exchange(answer_, {});
            given(result == QDialog::Accepted ? BRVStore::PreviewAnswer::replace
                                              : BRVStore::PreviewAnswer::cancel);
        }
    });

    auto* buttons = new QHBoxLayout;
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
    fill(plan);
}

void BRVPreviewSheetView::fill(const BatchRecord& plan) {
    // One group per dropped file, in the order they were dropped.
    std::map<std::string, QTreeWidgetItem*> groups;
    for (const std::string& dropped : plan.header.dropped) {
        if (!groups.contains(dropped)) {
            auto* group = new QTreeWidgetItem(
                tree_,
                {textOf(corvella::fu_getFileNameFromPath(dropped)) + "  —  " + textOf(dropped)});
            group->setExpanded(true);
            groups.emplace(dropped, group);
        }
    }
    const auto add = [&](const std::string& dropped, const std::string& line) {
        const auto group = groups.find(dropped);
        if (group != groups.end()) {
            new QTreeWidgetItem(group->second, {textOf(line)});
        }
    };
    for (const ReplacementEntry& entry : plan.replacements) {
        add(entry.dropped,
            "Replace " + entry.target +
                (entry.kept.empty()
                     ? std::string()
                     : "  (original kept in " +
                           corvella::fu_getFileNameFromPath(plan.header.backupFolder) + ")"));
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
    std::int64_t size = 0;
    for (const ReplacementEntry& entry : plan.replacements) {
        size += entry.before.size;
    }
    const auto count = [](std::size_t files) {
        return QString::fromStdString(filesText(static_cast<std::int64_t>(files)));
    };
    QString totals = QStringLiteral("Replaces %1 (%2) for %3 dropped")
                         .arg(count(plan.replacements.size()))
                         .arg(QString::fromStdString(corvella::fu_getReadableFileSizeBySize(size)))
                         .arg(count(plan.header.dropped.size()));
    if (plan.header.excludedMatches != 0) {
        totals += QStringLiteral("; %1 of the same name excluded")
                      .arg(QString::fromStdString(filesText(plan.header.excludedMatches)));
    }
    if (plan.header.ignoreNameCase) {
        totals += QStringLiteral("; ") + QString::fromUtf8(batch_texts::namesIgnoringCase);
    }
    totals_->setText(totals);
    undoNeedsBackup_->setVisible(!plan.replacements.empty() && plan.header.backupFolder.empty());
}
