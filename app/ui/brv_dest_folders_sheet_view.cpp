/*
 * Puts the destination-folder editor into a dialog with an OK button; the store goes straight to
 * the inner view, and the dialog keeps no copy of the settings.
 */
#include "ui/brv_dest_folders_sheet_view.h"

#include <utility>

#include <QPushButton>
#include <QVBoxLayout>

#include "ui/brv_dest_folders_view.h"
#include "ui/sheet_parts.h"
#include "vistrel/kz_layout.h"
#include "vistrel/kz_style.h"

BRVDestFoldersSheetView::BRVDestFoldersSheetView(BRVStore& store, std::string workflowId,
                                                 QWidget* parent)
    : QDialog(parent) {
    // The dialog must be made with new, and holders need a pointer that notices its deletion.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Destination Folders"));
    folders_ = new BRVDestFoldersView(store, std::move(workflowId));
    ok_ = sheetOkButton(this);
    auto* column = new QVBoxLayout(this);
    // The stretch gives added height to the list alone.
    column->addWidget(folders_, 1);
    column->addWidget(sheetDivider());
    column->addSpacing(4);
    column->addWidget(ok_, 0, Qt::AlignHCenter);
    vistrel::rectMin(this, 640, 420);
}
