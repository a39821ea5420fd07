/*
 * Keeps one row of controls in step with one condition in the store. The row holds ids instead of
 * a pointer and looks the condition up for each read and edit, because the lists can change while
 * it lives. User edits go out through editCondition, and the store's settingsListChanged signal
 * comes back through refresh. If the condition has gone, both do nothing.
 */
#include "ui/brv_condition_view.h"

#include <utility>

#include <QHBoxLayout>
#include <QLineEdit>

#include "corvella/kz_id.h"
#include "ui/dest_folder_edits.h"
#include "vistrel/kz_layout.h"
#include "vistrel/kz_small_switch.h"
#include "vistrel/kz_style.h"
#include "vistrel/kz_system_image_button.h"

BRVConditionView::BRVConditionView(BRVStore& store, std::string workflowId,
                                   std::string destFolderId, std::string conditionId,
                                   QWidget* parent)
    : QWidget(parent),
      store_(store),
      workflowId_(std::move(workflowId)),
      destFolderId_(std::move(destFolderId)),
      conditionId_(std::move(conditionId)) {
    seekText_ = new QLineEdit;
    seekText_->setPlaceholderText(QStringLiteral("Seek Text"));
    vistrel::width(seekText_, 96);
    // textEdited fires only for the user's own edits, unlike textChanged, so the setText in
    // refresh doesn't write back into the store.
    connect(seekText_, &QLineEdit::textEdited, this, [this](const QString& text) {
        editCondition(
            [&](BRVDestFolder::Condition& condition) { condition.seekText = text.toStdString(); });
    });
    // The initial state is a placeholder until refresh, at the end of the constructor, sets the
    // stored value.
    ignoreCase_ =
        new vistrel::KZSmallSwitch({.title = QStringLiteral("Ignore Case"), .isOn = true});
    connect(ignoreCase_, &vistrel::KZToggle::toggled, this, [this](bool on) {
        editCondition([on](BRVDestFolder::Condition& condition) { condition.ignoreCase = on; });
    });
    remove_ = new vistrel::KZSystemImageButton(
        QStringLiteral("minus"), vistrel::secondaryText(palette()), vistrel::KZButton::Size::small,
        [this] { removeCondition(); });
    remove_->setToolTip(QStringLiteral("Remove Condition"));
    remove_->setAccessibleName(remove_->toolTip());

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(seekText_);
    row->addWidget(ignoreCase_);
    row->addWidget(remove_);

    connect(&store_, &BRVStore::settingsListChanged, this, [this] { refresh(); });
    // Must come last: it fills controls that have to exist by then.
    refresh();
}

void BRVConditionView::removeCondition() {
    editDestFolder(store_, workflowId_, destFolderId_, [this](BRVDestFolder& folder) {
        // Matching by id means that a repeated removal erases nothing and that moved neighbours
        // are not hit.
        std::erase_if(folder.conditionsList, [this](const BRVDestFolder::Condition& condition) {
            return condition.id == conditionId_;
        });
    });
}

void BRVConditionView::refresh() {
    const BRVDestFolder* folder = findDestFolder(store_, workflowId_, destFolderId_);
    // The folder can be removed before this row is; the controls then keep their last values.
    if (folder == nullptr) {
        return;
    }
    const auto index = corvella::indexOf(folder->conditionsList, conditionId_);
    if (!index) {
        return;
    }
    const BRVDestFolder::Condition& condition = folder->conditionsList.at(*index);
    const QString seekText = QString::fromStdString(condition.seekText);
    // setText moves the cursor to the end. Typing "b" into the middle of "ac" stores "abc", which
    // the field already shows, so skipping the call leaves the cursor where the user is typing.
    if (seekText_->text() != seekText) {
        seekText_->setText(seekText);
    }
    ignoreCase_->setOn(condition.ignoreCase);
}

void BRVConditionView::editCondition(const std::function<void(BRVDestFolder::Condition&)>& change) {
    editDestFolder(store_, workflowId_, destFolderId_, [&](BRVDestFolder& folder) {
        // The index is looked up inside the edit, against the list being changed; with the id
        // gone, the change is never called.
        if (const auto index = corvella::indexOf(folder.conditionsList, conditionId_)) {
            change(folder.conditionsList.at(*index));
        }
    });
}
