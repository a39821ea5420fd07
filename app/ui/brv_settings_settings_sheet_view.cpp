/*
 * Puts one workflow's settings editor and an OK button in a dialog whose finished signal, sent for
 * acceptance and rejection alike, writes the store.
 */
#include "ui/brv_settings_settings_sheet_view.h"

#include <utility>

#include <QFrame>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/brv_workflow_settings_view.h"
#include "ui/sheet_parts.h"
#include "vistrel/kz_style.h"

BRVSettingsSettingsSheetView::BRVSettingsSettingsSheetView(BRVStore& store, std::string workflowId,
                                                           QWidget* parent)
    : QDialog(parent) {
    // Qt deletes the sheet after it closes, so whoever keeps a pointer to it needs a QPointer or
    // has to clear it at finished.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Settings"));
    editor_ = new BRVWorkflowSettingsView(store, std::move(workflowId));
    ok_ = sheetOkButton(this);
    auto* column = new QVBoxLayout(this);
    column->addWidget(editor_, 0, Qt::AlignHCenter);
    column->addWidget(sheetDivider());
    column->addSpacing(4);
    column->addWidget(ok_, 0, Qt::AlignHCenter);
    // A failed save is shown by the store's alert.
    connect(this, &QDialog::finished, &store, [&store] { static_cast<void>(store.save()); });
}
