/*
 * Shows the watch folder of one workflow, with a switch for its active state above the editor. The
 * editor shares ownership of the watch folder found at opening, while the switch looks the
 * workflow up by id at each toggle.
 */
#include "ui/brv_s_watch_folder_view.h"

#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/sheet_parts.h"
#include "vistrel/kz_layout.h"
#include "vistrel/kz_small_switch.h"
#include "vistrel/kz_style.h"
#include "vistrel/kz_watch_folder_view.h"

BRVSWatchFolderView::BRVSWatchFolderView(BRVStore& store, std::string workflowId, QWidget* parent)
    : QDialog(parent) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Watch Folder"));
    // An unknown id still gives a usable sheet: the switch starts off, and the editor is left out.
    const BRVWorkflow* workflow = store.workflow(workflowId);
    const std::shared_ptr<corvella::KZWatchFolder> watchFolder =
        workflow != nullptr ? workflow->watchFolder() : nullptr;

    enable_ = new vistrel::KZSmallSwitch({.title = QStringLiteral("Enable"),
                                          .isOn = watchFolder != nullptr && watchFolder->active()});
    // The handler holds a guarded store pointer and the id instead of the record found above,
    // because store or workflow may be gone by the time of a click; the toggle then changes
    // nothing.
    connect(enable_, &vistrel::KZToggle::toggled, this,
            [store = QPointer<BRVStore>(&store), workflowId](bool on) {
                const BRVWorkflow* current =
                    store != nullptr ? store->workflow(workflowId) : nullptr;
                if (current != nullptr) {
                    current->watchFolder()->setActive(on);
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
    if (watchFolder != nullptr) {
        editor_ = new vistrel::KZWatchFolderView(watchFolder);
        column->addWidget(editor_, 1);
    }
    column->addWidget(vistrel::kzCentered(ok_));
    column->addSpacing(8);
    vistrel::rect(this, 540, 640);
}
