/*
 * Shows a workflow's destination folders as a button, a count and a warning mark, the last two
 * kept current by refresh from the store. The button toggles showSheet_ through setShowSheet,
 * which opens the sheet or ends the open one. The sheet works on the same store, so its changes
 * come back here through settingsListChanged.
 */
#include "ui/brv_dest_folders_sheet_button_view.h"

#include <utility>

#include <QHBoxLayout>
#include <QLabel>

#include "ui/brv_dest_folders_sheet_view.h"
#include "vistrel/kz_borderless_small_button.h"
#include "vistrel/kz_style.h"
#include "vistrel/kz_symbols.h"

BRVDestFoldersSheetButtonView::BRVDestFoldersSheetButtonView(BRVStore& store,
                                                             std::string workflowId,
                                                             QWidget* parent)
    : QWidget(parent), store_(store), workflowId_(std::move(workflowId)) {
    button_ = new vistrel::KZBorderlessSmallButton(
        QStringLiteral("Destination Folders"), QStringLiteral("folder.fill.badge.plus"),
        vistrel::KZBorderlessButton::Orientation::horizontal,
        [this] { setShowSheet(!showSheet_); });
    warning_ = new QLabel;
    warning_->setPixmap(vistrel::kzSymbolPixmap(QStringLiteral("exclamationmark.triangle.fill"), 16,
                                                vistrel::kzYellow()));
    warning_->setToolTip(QStringLiteral(
        "A destination folder is not chosen, not there or not a folder: see Destination Folders"));
    state_ = new QLabel;
    vistrel::kzSetFont(state_, vistrel::KZFontStyle::caption);
    vistrel::kzSetSecondaryText(state_);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(button_, 0, Qt::AlignVCenter);
    row->addWidget(state_, 0, Qt::AlignVCenter);
    row->addWidget(warning_, 0, Qt::AlignVCenter);

    connect(&store_, &BRVStore::settingsListChanged, this, [this] { refresh(); });
    refresh();
}

// A workflow missing from the store counts as one without folders: "None" and no warning.
void BRVDestFoldersSheetButtonView::refresh() {
    const BRVWorkflow* workflow = store_.workflow(workflowId_);
    warning_->setVisible(workflow != nullptr && !workflow->destFoldersValid());
    state_->setText(stateText(workflow != nullptr ? workflow->destFolderList.size() : 0));
}

QString BRVDestFoldersSheetButtonView::stateText(std::size_t count) {
    if (count == 0) {
        return QStringLiteral("None");
    }
    return count == 1 ? QStringLiteral("1 folder") : QStringLiteral("%1 folders").arg(count);
}

void BRVDestFoldersSheetButtonView::setShowSheet(bool show) {
    showSheet_ = show;
    // sheet_ is a QPointer and turns null when the dialog is destroyed, so a second sheet is not
    // made while one still exists.
    if (show && sheet_ == nullptr) {
        auto* sheet = new BRVDestFoldersSheetView(store_, workflowId_, this);
        sheet_ = sheet;
        // finished comes for accept, reject and done alike, which brings the flag back when the
        // user closes the sheet.
        connect(sheet, &QDialog::finished, this, [this] { showSheet_ = false; });
        // open() returns at once, so the end of the sheet is learned through finished.
        sheet->open();
    } else if (QDialog* open = sheet_.data(); !show && open != nullptr) {
        open->done(QDialog::Accepted);
    }
}
