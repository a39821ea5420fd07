/*
 * Edits one destination folder, which it looks up in the store by workflow id and folder id each
 * time and does not hold by pointer between calls. User actions change the store, and refresh, run
 * at construction and on each settingsListChanged, sets the controls from what the store then
 * holds. A dropped folder and a removal are saved here at once, while the switch and a new
 * condition change the store without a save. The condition rows are widgets of their own, rebuilt
 * by showConditions when the list of condition ids changes.
 */
#include "ui/brv_dest_folder_view.h"

#include <algorithm>
#include <utility>

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QVBoxLayout>

#include "corvella/kz_id.h"
#include "ui/brv_condition_view.h"
#include "ui/dest_folder_edits.h"
#include "ui/folder_problem.h"
#include "vistrel/caption_gray_text.h"
#include "vistrel/kz_borderless_small_button.h"
#include "vistrel/kz_folder_drag_area_view.h"
#include "vistrel/kz_layout.h"
#include "vistrel/kz_small_switch.h"
#include "vistrel/kz_style.h"
#include "vistrel/kz_symbols.h"
#include "vistrel/kz_system_image_button.h"

namespace {

constexpr int warningSide = 16;

}  // namespace

BRVDestFolderView::BRVDestFolderView(BRVStore& store, std::string workflowId,
                                     std::string destFolderId, QWidget* parent)
    : QWidget(parent),
      store_(store),
      workflowId_(std::move(workflowId)),
      destFolderId_(std::move(destFolderId)) {
    folderArea_ = new vistrel::KZFolderDragAreaView(
        {}, [this](const corvella::FileUrl& url) { folderDropped(url); });
    vistrel::rect(folderArea_, 192, 48);
    warning_ = new QLabel;
    warning_->setFixedSize(warningSide, warningSide);
    conditional_ = new vistrel::KZSmallSwitch({.title = QStringLiteral("Conditional")});
    connect(conditional_, &vistrel::KZToggle::toggled, this, [this](bool on) {
        editDestFolder(store_, workflowId_, destFolderId_,
                       [on](BRVDestFolder& folder) { folder.isConditional = on; });
    });
    conditionalNote_ = new vistrel::CaptionGrayText(QString());
    conditionalNote_->setWordWrap(true);
    auto* switchColumn = new QWidget;
    auto* switchLayout = new QVBoxLayout(switchColumn);
    switchLayout->setContentsMargins(0, 0, 0, 0);
    switchLayout->addWidget(conditional_);
    switchLayout->addWidget(conditionalNote_);

    auto* conditions = new QWidget;
    auto* conditionsColumn = new QVBoxLayout(conditions);
    conditionsColumn->setContentsMargins(0, 0, 0, 0);
    // The rows have a layout of their own, so that they can be added and taken away while "Add
    // Condition" stays beneath them.
    conditionsLayout_ = new QVBoxLayout;
    conditionsColumn->addLayout(conditionsLayout_);
    addCondition_ = new vistrel::KZBorderlessSmallButton(
        QStringLiteral("Add Condition"), QStringLiteral("plus"),
        vistrel::KZBorderlessButton::Orientation::horizontal, [this] { addCondition(); });
    conditionsColumn->addWidget(vistrel::rightObject(addCondition_));

    remove_ = new vistrel::KZSystemImageButton(
        QStringLiteral("minus"), vistrel::secondaryText(palette()), vistrel::KZButton::Size::small,
        [this] { removeDestFolder(); });
    remove_->setToolTip(QStringLiteral("Remove Destination Folder"));
    remove_->setAccessibleName(remove_->toolTip());

    auto* row = new QHBoxLayout(this);
    row->addWidget(folderArea_, 0, Qt::AlignVCenter);
    row->addWidget(warning_, 0, Qt::AlignVCenter);
    row->addWidget(switchColumn, 0, Qt::AlignVCenter);
    row->addWidget(conditions, 1, Qt::AlignVCenter);
    row->addWidget(remove_, 0, Qt::AlignVCenter);

    connect(&store_, &BRVStore::settingsListChanged, this, [this] { refresh(); });
    // Has to come last: refresh writes to the controls made above, and setTabOrder needs the
    // widgets it links in one window, which the row layout has by now given them.
    refresh();
}

void BRVDestFolderView::folderDropped(const corvella::FileUrl& url) {
    if (editDestFolder(store_, workflowId_, destFolderId_,
                       [&url](BRVDestFolder& folder) { folder.destinationFolderUrl = url; })) {
        // A failed save is shown by the store's alert.
        static_cast<void>(store_.save());
    }
}

// The row for the new condition is not made here; showConditions builds it when a refresh finds
// one more id.
void BRVDestFolderView::addCondition() {
    editDestFolder(store_, workflowId_, destFolderId_,
                   [](BRVDestFolder& folder) { folder.conditionsList.emplace_back(); });
}

void BRVDestFolderView::removeDestFolder() {
    const bool removed = store_.updateWorkflow(workflowId_, [this](BRVWorkflow& workflow) {
        std::erase_if(workflow.destFolderList,
                      [this](const BRVDestFolder& folder) { return folder.id == destFolderId_; });
    });
    if (removed) {
        // A failed save is shown by the store's alert.
        static_cast<void>(store_.save());
    }
}

void BRVDestFolderView::refresh() {
    const BRVDestFolder* folder = findDestFolder(store_, workflowId_, destFolderId_);
    // A settings change can reach this view after its folder is gone, until the view itself is
    // deleted; the controls then keep their last state.
    if (folder == nullptr) {
        return;
    }
    if (folderArea_->url() != folder->destinationFolderUrl) {
        folderArea_->setUrl(folder->destinationFolderUrl);
    }
    warningShown_ = !folder->folderExists();
    QPixmap mark(warningSide, warningSide);
    // A new QPixmap has undefined contents; the transparent fill lets an unneeded mark show as
    // nothing while the label keeps its size.
    mark.fill(Qt::transparent);
    if (warningShown_) {
        mark = vistrel::kzSymbolPixmap(QStringLiteral("exclamationmark.triangle.fill"), warningSide,
                                       vistrel::kzYellow());
    }
    warning_->setPixmap(mark);
    warning_->setToolTip(warningShown_ ? folderProblem(folder->destinationFolderUrl
                                                           ? folder->destinationFolderUrl->path()
                                                           : std::string(),
                                                       QStringLiteral("destination folder"))
                                       : QString());
    conditional_->setOn(folder->isConditional);
    conditionalNote_->setVisible(folder->isConditional);
    if (const QString caption = conditionalCaption(*folder); conditionalNote_->text() != caption) {
        conditionalNote_->setText(caption);
    }

    std::vector<std::string> ids;
    for (const BRVDestFolder::Condition& condition : folder->conditionsList) {
        ids.push_back(condition.id);
    }
    showConditions(ids);
}

// Looks at the seek texts alone, not at isConditional: the texts "" and "img" give "Receives files
// whose name contains one of these", while an empty list or nothing but empty texts gives the
// other caption. refresh hides the note while the folder is unconditional.
QString BRVDestFolderView::conditionalCaption(const BRVDestFolder& folder) {
    const bool anyText = std::ranges::any_of(
        folder.conditionsList,
        [](const BRVDestFolder::Condition& condition) { return !condition.seekText.empty(); });
    return anyText ? QStringLiteral("Receives files whose name contains one of these")
                   : QStringLiteral("Receives no copies until a condition has a text");
}

void BRVDestFolderView::showConditions(const std::vector<std::string>& ids) {
    // The same ids in the same order keep the rows. Typing in a row's seek text changes the store
    // but no id, so the field being edited keeps its focus and cursor instead of being replaced.
    if (ids == shownConditionIds_) {
        return;
    }
    shownConditionIds_ = ids;
    for (BRVConditionView* row : conditionRows_) {
        // Hidden at once but deleted later: the click that led here may come from a button in one
        // of these rows, which must outlive its own handler.
        row->hide();
        row->deleteLater();
    }
    conditionRows_.clear();
    for (const std::string& id : ids) {
        auto* row = new BRVConditionView(store_, workflowId_, destFolderId_, id);
        conditionsLayout_->addWidget(row);
        row->show();
        conditionRows_.push_back(row);
    }
    // Conditions made after the row come in Tab where they are shown: after "Conditional",
    // before "Add Condition" and the row's "−".
    QWidget* previous = conditional_;
    // Two rows give the order "Conditional", then text, switch and button of the first, the same
    // of the second, "Add Condition", "−". Without rows previous is still the "Conditional"
    // switch, and "Add Condition" follows it directly.
    for (BRVConditionView* row : conditionRows_) {
        for (QWidget* next : {static_cast<QWidget*>(row->seekTextField()),
                              static_cast<QWidget*>(row->ignoreCaseSwitch()),
                              static_cast<QWidget*>(row->removeButton())}) {
            setTabOrder(previous, next);
            previous = next;
        }
    }
    setTabOrder(previous, addCondition_);
    setTabOrder(addCondition_, remove_);
}
