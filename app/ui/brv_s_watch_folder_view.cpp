/*
 * Edits one workflow's watch-folder settings in place, with the store as the only lasting copy. A
 * change of the switch or the editor goes through write into the store, and settingsListChanged
 * brings the stored state back through refresh. The workflow is looked up by its id each time, as
 * it may be removed while the sheet is open.
 */
#include "ui/brv_s_watch_folder_view.h"

#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "ui/sheet_parts.h"
#include "vistrel/kz_layout.h"
#include "vistrel/kz_small_switch.h"
#include "vistrel/kz_style.h"
#include "vistrel/kz_watch_folder_view.h"

BRVSWatchFolderView::BRVSWatchFolderView(BRVStore& store, std::string workflowId, QWidget* parent)
    : QDialog(parent), store_(store), workflowId_(std::move(workflowId)) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Watch Folder"));
    const BRVWorkflow* workflow = store_.workflow(workflowId_);

    enable_ =
        new vistrel::KZSmallSwitch({.title = QStringLiteral("Enable"),
                                    .isOn = workflow != nullptr && workflow->watchFolder.active});
    connect(enable_, &vistrel::KZToggle::toggled, this, [this](bool on) {
        if (const BRVWorkflow* current = store_.workflow(workflowId_)) {
            // Starts from the stored settings and changes `active` alone, so the other fields keep
            // their values.
            corvella::KZWatchFolder::Setup setup = current->watchFolder;
            setup.active = on;
            write(setup);
        }
    });
    ok_ = sheetOkButton(this);

    auto* column = new QVBoxLayout(this);
    column->setAlignment(Qt::AlignLeft);
    auto* enableRow = new QWidget;
    auto* enableMargin = new QVBoxLayout(enableRow);
    enableMargin->setContentsMargins(8, 8, 8, 0);
    enableMargin->addWidget(enable_);
    column->addWidget(enableRow);
    // Without the workflow there is nothing to edit: editor_ stays null and the sheet holds just
    // the switch and OK.
    if (workflow != nullptr) {
        editor_ = new vistrel::KZWatchFolderView(workflow->watchFolder);
        // The editor hands over a whole Setup, which replaces the stored one, `active` included.
        connect(editor_, &vistrel::KZWatchFolderView::edited, this,
                [this](const corvella::KZWatchFolder::Setup& setup) { write(setup); });
        // On a screen too small for the whole sheet the editor scrolls; OK stays in sight.
        auto* scroll = new QScrollArea;
        // The scroll area takes ownership of the editor.
        scroll->setWidget(editor_);
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        column->addWidget(scroll, 1);
    }
    column->addWidget(vistrel::kzCentered(ok_));
    column->addSpacing(8);
    fitSheetToScreen(this, {540, 640});
    connect(&store_, &BRVStore::settingsListChanged, this, [this] { refresh(); });
}

// Does nothing visible itself; the widgets follow when the store reports the change.
void BRVSWatchFolderView::write(const corvella::KZWatchFolder::Setup& setup) {
    // A failed save is shown by the store's alert; the settings stay for the next save.
    static_cast<void>(store_.editWorkflow(
        workflowId_, [&setup](BRVWorkflow& workflow) { workflow.watchFolder = setup; }));
}

void BRVSWatchFolderView::refresh() {
    const BRVWorkflow* workflow = store_.workflow(workflowId_);
    // For a removed workflow the sheet keeps showing the last settings it had.
    if (workflow == nullptr) {
        return;
    }
    enable_->setOn(workflow->watchFolder.active);
    // Only settings that differ are shown again, so that a field being typed in keeps its place.
    if (editor_ != nullptr && editor_->setup() != workflow->watchFolder) {
        editor_->setSetup(workflow->watchFolder);
    }
}
