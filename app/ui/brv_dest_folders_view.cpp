/*
 * Lists a workflow's destination folders, one BRVDestFolderView per folder id. Adding a folder
 * changes the store and saves; the row itself appears when settingsListChanged runs refresh.
 * refresh compares ids alone, because each row keeps its own folder's contents current through its
 * own connection to the store.
 */
#include "ui/brv_dest_folders_view.h"

#include <utility>

#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include "ui/brv_dest_folder_view.h"
#include "vistrel/kz_borderless_small_button.h"
#include "vistrel/kz_layout.h"

BRVDestFoldersView::BRVDestFoldersView(BRVStore& store, std::string workflowId, QWidget* parent)
    : QWidget(parent), store_(store), workflowId_(std::move(workflowId)) {
    auto* content = new QWidget;
    auto* contentColumn = new QVBoxLayout(content);
    // Rows go into this inner layout, above the stretch and the button, so rebuilding them leaves
    // both in place.
    rowsLayout_ = new QVBoxLayout;
    contentColumn->addLayout(rowsLayout_);
    contentColumn->addStretch(1);
    add_ = new vistrel::KZBorderlessSmallButton(
        QStringLiteral("Add Destination Folder"), QStringLiteral("plus"),
        vistrel::KZBorderlessButton::Orientation::horizontal, [this] { addDestFolder(); });
    contentColumn->addWidget(vistrel::rightObject(add_));

    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setFrameShape(QFrame::NoFrame);
    // No stop of its own, where the focus would show nowhere: Tab goes through its content,
    // which it scrolls into sight.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setWidget(content);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(new QLabel(QStringLiteral("Destination Folders")), 0, Qt::AlignHCenter);
    column->addWidget(new vistrel::KZVSpacer(10));
    column->addWidget(scroll, 1);

    connect(&store_, &BRVStore::settingsListChanged, this, [this] { refresh(); });
    refresh();
}

void BRVDestFoldersView::addDestFolder() {
    if (store_.updateWorkflow(
            workflowId_, [](BRVWorkflow& workflow) { workflow.destFolderList.push_back({}); })) {
        // A failed save is shown by the store's alert.
        static_cast<void>(store_.save());
    }
}

void BRVDestFoldersView::refresh() {
    const BRVWorkflow* workflow = store_.workflow(workflowId_);
    std::vector<std::string> ids;
    // A workflow that is gone gives no ids, which clears the rows.
    if (workflow != nullptr) {
        for (const BRVDestFolder& folder : workflow->destFolderList) {
            ids.push_back(folder.id);
        }
    }
    if (ids == shownIds_) {
        return;
    }
    shownIds_ = ids;
    // Going from ids a, b to a, b, c makes all three rows anew. The old ones are hidden at once
    // but deleted later, since the call may come from inside a row's own remove button.
    for (BRVDestFolderView* row : rows_) {
        row->hide();
        row->deleteLater();
    }
    rows_.clear();
    for (const std::string& id : ids) {
        auto* row = new BRVDestFolderView(store_, workflowId_, id);
        rowsLayout_->addWidget(row);
        row->show();
        rows_.push_back(row);
    }
}
