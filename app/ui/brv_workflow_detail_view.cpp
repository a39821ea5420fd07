/*
 * Keeps one workflow's pane in step with its record in the store, and turns clicks and drops into
 * store calls. edit() changes the record, the store's signals call refresh(), and refresh() looks
 * the record up by id and hands it to the show functions, which fill widgets built in the
 * constructor. Two nested stacks choose what is seen: progress or rest, and within rest the drop
 * area, the disabled notice or a result. Record pointers are not kept between calls, since a save
 * can replace the list. Batch callbacks that touch the view hold a QPointer, as the view may be
 * gone when they run.
 */
#include "ui/brv_workflow_detail_view.h"

#include <utility>

#include <QDateTime>
#include <QDesktopServices>
#include <QDropEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "corvella/execution.h"
#include "corvella/kz_id.h"
#include "corvella/qt_paths.h"
#include "ui/backup_location.h"
#include "ui/brv_preview_sheet_view.h"
#include "ui/brv_settings_settings_sheet_view.h"
#include "ui/kit_color.h"
#include "ui/statistics_line.h"
#include "vistrel/caption_gray_text.h"
#include "vistrel/kz_elided_label.h"
#include "vistrel/kz_flat_button.h"
#include "vistrel/kz_layout.h"
#include "vistrel/kz_multiple_files_drag_area_view.h"
#include "vistrel/kz_percentage_horizontal_bar.h"
#include "vistrel/kz_rounded_box.h"
#include "vistrel/kz_settings_button.h"
#include "vistrel/kz_shared_cached_image.h"
#include "vistrel/kz_style.h"
#include "vistrel/kz_symbols.h"
#include "vistrel/kz_system_image_button.h"

namespace {

constexpr int headerSymbolSide = 16;
constexpr int promptSymbolSide = 34;
constexpr int disabledSymbolSide = 40;

// The label is made without a parent; the layout it is added to takes ownership, so a caller that
// adds it nowhere would leak it.
QLabel* symbolLabel(const QString& symbol, int side, const QColor& color) {
    auto* label = new QLabel;
    label->setPixmap(vistrel::kzSymbolPixmap(symbol, side, color));
    label->setFixedSize(side, side);
    return label;
}

// The alert of a drop the store refused: "Destination folder not found" when there is no
// folder to search, the rule's own text for the others; none when the person cancelled it or the
// workflow went away meanwhile.
void showRefusal(const BRVStore::Refusal& refusal) {
    using Rule = BRVStore::Refusal::Rule;
    // The switch has no default, so that a compiler warning about unhandled enum values can point
    // here when a rule is added.
    switch (refusal.rule) {
        case Rule::noSearchFolder:
        case Rule::searchFolderMissing:
            corvella::KZAlert::ok("Warning", "Destination folder not found");
            return;
        case Rule::droppedFolderHoldsSearchFolder:
        case Rule::wideSearch:
            corvella::KZAlert::ok("Warning", refusal.text);
            return;
        case Rule::noSuchWorkflow:
        case Rule::cancelled:
            return;
    }
}

}  // namespace

// Copies the fields whose change leads to a delayed save. Favourite, hidden, search folder and
// enabled are left out because the edits in this view that set them save at once. A new field has
// to go into both the struct and this list: with a default in the struct but no entry here, it
// would hold that default in every snapshot, compare equal each time and never cause a save.
BRVWorkflowDetailView::WatchedFields::WatchedFields(const BRVWorkflow& workflow)
    : color(workflow.color),
      name(workflow.name),
      description(workflow.description),
      backupOriginalFiles(workflow.preferences.backupOriginalFiles),
      settingsDisclosured(workflow.settingsDisclosured),
      zipBackup(workflow.preferences.zipBackup),
      replaceReadOnlyFiles(workflow.preferences.replaceReadOnlyFiles),
      startReplacingImmediatelyAtDrop(workflow.preferences.startReplacingImmediatelyAtDrop),
      keepBackups(workflow.preferences.keepBackups),
      usedFilePolicy(workflow.preferences.usedFilePolicy),
      usedFileSubfolder(workflow.preferences.usedFileSubfolder) {}

// Both layouts are built before the signals are connected and before the first refresh(), because
// refresh() uses their widgets without null checks. That first refresh also takes the snapshot
// later changes are compared with, and it opens no settings sheet, since the view is not visible
// yet.
BRVWorkflowDetailView::BRVWorkflowDetailView(BRVStore& store, std::string workflowId,
                                             QWidget* parent)
    : QWidget(parent),
      store_(store),
      workflowId_(std::move(workflowId)),
      openUrl_([](const QUrl& url) { QDesktopServices::openUrl(url); }),
      searchFolderChooser_(vistrel::KZDropArea::folderChooser()) {
    rest_ = buildRestLayout();
    progress_ = buildProgressLayout();
    layouts_ = new QStackedWidget;
    layouts_->addWidget(rest_);
    layouts_->addWidget(progress_);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(4, 0, 0, 0);
    column->addWidget(layouts_);

    connect(&store_, &BRVStore::settingsListChanged, this, [this] { refresh(); });
    connect(&store_, &BRVStore::resultReady, this, [this](const QString& id) {
        // Results of all workflows arrive through this one signal; those of other workflows are
        // dropped here.
        if (id.toStdString() == workflowId_) {
            refresh();
        }
    });
    refresh();
}

// No batch is stopped here. It runs on in the store, and its callbacks find their QPointer null
// instead of reaching a destroyed view.
BRVWorkflowDetailView::~BRVWorkflowDetailView() = default;

void BRVWorkflowDetailView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A workflow whose settingsDisclosured was already on when the view was built gets its sheet
    // here, because showSheet() opens one only while isVisible() is true.
    refresh();
}

// Serves the disabled notice, a plain widget with no drop handling of its own. Returning true ends
// the handling of an event here; other events and other objects go on to QWidget.
bool BRVWorkflowDetailView::eventFilter(QObject* watched, QEvent* event) {
    if (watched != disabledState_) {
        return QWidget::eventFilter(watched, event);
    }
    switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            // QDragEnterEvent and QDragMoveEvent both derive from QDropEvent, so one cast serves
            // the two cases. Drags without local files are ignored, which shows the person that
            // nothing would be taken.
            auto* drag = static_cast<QDropEvent*>(event);
            if (vistrel::localFileUrls(drag->mimeData()).empty()) {
                drag->ignore();
            } else {
                drag->acceptProposedAction();
            }
            return true;
        }
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            const std::vector<corvella::FileUrl> urls = vistrel::localFileUrls(drop->mimeData());
            if (urls.empty()) {
                drop->ignore();
                return true;
            }
            drop->acceptProposedAction();
            // The store refuses it, naming the missing folder, as it does a drop on the row.
            dropUrls(urls);
            return true;
        }
        default:
            return QWidget::eventFilter(watched, event);
    }
}

QWidget* BRVWorkflowDetailView::buildRestLayout() {
    auto* rest = new QWidget;
    auto* column = new QVBoxLayout(rest);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(buildHeader());
    column->addWidget(buildDropArea(), 1);
    column->addWidget(buildStatisticsRow());
    return rest;
}

QWidget* BRVWorkflowDetailView::buildHeader() {
    auto* header = new QWidget;
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(6, 2, 6, 2);
    warning_ = symbolLabel(QStringLiteral("exclamationmark.triangle.fill"), headerSymbolSide,
                           vistrel::kzYellow());
    name_ = new vistrel::KZElidedLabel;
    // A copy's " (copy)" stays in sight when its name is cut.
    name_->setTrailingNote(vistrel::KZElidedLabel::TrailingNote::kept);
    vistrel::kzSetFont(name_, vistrel::KZFontStyle::headline);
    // Under the name, the folder whose files a drop overwrites.
    searchFolder_ = new vistrel::KZElidedLabel;
    searchFolder_->setElideMode(Qt::ElideMiddle);
    vistrel::kzSetFont(searchFolder_, vistrel::KZFontStyle::caption);
    vistrel::kzSetSecondaryText(searchFolder_);
    auto* titles = new QWidget;
    auto* titleColumn = new QVBoxLayout(titles);
    titleColumn->setContentsMargins(0, 0, 0, 0);
    titleColumn->setSpacing(0);
    titleColumn->addWidget(name_);
    titleColumn->addWidget(searchFolder_);
    // With an ignored width the titles don't ask for room for a long name or path: they take what
    // the buttons leave, and the labels cut their text to it.
    titles->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    favorite_ = new vistrel::KZSystemImageButton(
        QStringLiteral("star"), vistrel::kzYellow(), vistrel::KZButton::Size::normal, [this] {
            // The flip is computed from the store's record inside the edit, not from the symbol
            // shown. Favourite is not a watched field, so without Then::save the change would not
            // be written by this view.
            edit([](BRVWorkflow& workflow) { workflow.favorite = !workflow.favorite; }, Then::save);
        });
    hidden_ = new vistrel::KZSystemImageButton(
        QStringLiteral("eye"), std::nullopt, vistrel::KZButton::Size::normal, [this] {
            edit([](BRVWorkflow& workflow) { workflow.hidden = !workflow.hidden; }, Then::save);
        });
    vistrel::kzSetFont(favorite_, vistrel::KZFontStyle::subheadline);
    vistrel::kzSetFont(hidden_, vistrel::KZFontStyle::subheadline);
    row->addWidget(warning_);
    row->addWidget(titles, 1);
    row->addWidget(favorite_);
    row->addWidget(hidden_);
    return new vistrel::KZRoundedBox(header, {.padding = 0});
}

QWidget* BRVWorkflowDetailView::buildDropArea() {
    enabledState_ = new QWidget;
    auto* layers = new QGridLayout(enabledState_);
    layers->setContentsMargins(0, 0, 0, 0);

    auto* pictureHolder = new QWidget;
    auto* pictureMargin = new QVBoxLayout(pictureHolder);
    pictureMargin->setContentsMargins(8, 8, 8, 8);
    picture_ = new vistrel::KZSharedCachedImage(std::nullopt, BRVWorkflow::shareApp(), 4,
                                                vistrel::KZSharedCachedImage::AspectRatio::fit);
    pictureMargin->addWidget(picture_);

    dropArea_ = new vistrel::KZMultipleFilesDragAreaView(
        {}, [this](const std::vector<corvella::FileUrl>& urls) { dropUrls(urls); });
    auto* prompt = new QWidget;
    auto* promptColumn = new QVBoxLayout(prompt);
    promptSymbol_ = new QLabel;
    promptText_ = new QLabel(QStringLiteral("Drag Here Files and Folders"));
    vistrel::kzSetFont(promptText_, vistrel::KZFontStyle::caption);
    promptColumn->addStretch(1);
    promptColumn->addWidget(promptSymbol_, 0, Qt::AlignCenter);
    promptColumn->addSpacing(6);
    promptColumn->addWidget(promptText_, 0, Qt::AlignCenter);
    promptColumn->addStretch(1);
    // The prompt stands on a backing of its own, readable over any picture.
    promptBacking_ = new vistrel::KZRoundedBox(prompt, {.radius = 10, .padding = 10});
    dropArea_->setContent(promptBacking_);
    // A click chooses files to run the workflow on, as a drop of them does.
    dropArea_->setChooser(vistrel::KZDropArea::filesChooser());
    dropArea_->setToolTip(QStringLiteral("Drop files or folders here, or click to choose files"));

    // Picture and drop area share one grid cell and so lie on top of each other. The drop area is
    // raised so that it, not the picture, receives clicks and drops over the whole cell.
    layers->addWidget(pictureHolder, 0, 0);
    layers->addWidget(dropArea_, 0, 0);
    dropArea_->raise();

    disabledState_ = buildDisabledNotice();
    disabledState_->setAcceptDrops(true);
    disabledState_->installEventFilter(this);
    // Starts as an empty page; showResult() puts a result view into its layout and takes it out
    // again, so the layout must exist before the first refresh().
    resultState_ = new QWidget;
    auto* resultHolder = new QVBoxLayout(resultState_);
    resultHolder->setContentsMargins(0, 0, 0, 0);
    dropStates_ = new QStackedWidget;
    dropStates_->addWidget(enabledState_);
    dropStates_->addWidget(disabledState_);
    dropStates_->addWidget(resultState_);
    return new vistrel::KZRoundedBox(dropStates_, {.padding = 0});
}

QWidget* BRVWorkflowDetailView::buildDisabledNotice() {
    auto* notice = new QWidget;
    auto* row = new QHBoxLayout(notice);
    QLabel* symbol = symbolLabel(QStringLiteral("exclamationmark.triangle.fill"),
                                 disabledSymbolSide, vistrel::kzYellow());
    vistrel::side(symbol, disabledSymbolSide);
    auto* texts = new QWidget;
    auto* textColumn = new QVBoxLayout(texts);
    textColumn->setContentsMargins(0, 0, 0, 0);
    disabled_ = new QLabel(QStringLiteral("Disabled"));
    textColumn->addWidget(disabled_, 0, Qt::AlignLeft);
    textColumn->addWidget(
        new vistrel::CaptionGrayText(QStringLiteral("Destination folder not found")), 0,
        Qt::AlignLeft);
    chooseFolder_ = new QPushButton(QStringLiteral("Choose Search Folder…"));
    connect(chooseFolder_, &QPushButton::clicked, this, [this] {
        // An empty chooser function counts as a cancelled dialog: the list stays empty and the
        // workflow is left as it was.
        const std::vector<corvella::FileUrl> chosen =
            searchFolderChooser_ ? searchFolderChooser_(this) : std::vector<corvella::FileUrl>{};
        if (!chosen.empty()) {
            edit(
                [&](BRVWorkflow& workflow) {
                    // The folder is set before enabled, because searchFolderExists() checks the
                    // folder now in the record. In the other order the old, missing folder would
                    // be tested and the notice would stay. Only the first chosen folder is used.
                    workflow.searchFolder = chosen.front().path();
                    workflow.enabled = workflow.searchFolderExists();
                },
                Then::save);
        }
    });
    textColumn->addWidget(chooseFolder_, 0, Qt::AlignLeft);
    row->addWidget(symbol);
    row->addWidget(texts);
    return vistrel::kzCenter(new vistrel::KZRoundedBox(notice, {.radius = 16}),
                             vistrel::KZCenter::Direction::both);
}

QWidget* BRVWorkflowDetailView::buildStatisticsRow() {
    auto* content = new QWidget;
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    statistics_ = new vistrel::KZElidedLabel;
    vistrel::kzSetFont(statistics_, vistrel::KZFontStyle::caption);
    vistrel::kzSetSecondaryText(statistics_);
    settings_ = new vistrel::KZSettingsButton({}, [this] {
        // Only the flag is flipped; showSheet() opens or closes the sheet when the next refresh()
        // sees it. Then::nothing is enough because the flag is a watched field, so its change asks
        // for a delayed save.
        edit(
            [](BRVWorkflow& workflow) {
                workflow.settingsDisclosured = !workflow.settingsDisclosured;
            },
            Then::nothing);
    });
    settings_->setToolTip(QStringLiteral("Settings"));
    settings_->setAccessibleName(QStringLiteral("Settings"));
    QFont settingsFont = settings_->font();
    settingsFont.setPixelSize(14);
    settingsFont.setWeight(QFont::Normal);
    settings_->setFont(settingsFont);
    history_ = new vistrel::KZFlatButton(QStringLiteral("History"));
    history_->setToolTip(QStringLiteral("What the batches of this workflow did, and undo"));
    connect(history_, &QPushButton::clicked, this, [this] { openHistory(); });
    row->addWidget(statistics_, 1);
    row->addWidget(history_);
    row->addWidget(settings_);
    return new vistrel::KZRoundedBox(content, {.padding = 4, .borderWidth = 1});
}

QWidget* BRVWorkflowDetailView::buildProgressLayout() {
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    auto* texts = new QWidget;
    vistrel::height(texts, 54);
    auto* textColumn = new QVBoxLayout(texts);
    textColumn->setContentsMargins(0, 0, 0, 0);
    phase_ = new vistrel::KZElidedLabel;
    subPhase_ = new vistrel::KZElidedLabel;
    phase_->setAlignment(Qt::AlignCenter);
    subPhase_->setAlignment(Qt::AlignCenter);
    vistrel::kzSetFont(subPhase_, vistrel::KZFontStyle::caption);
    textColumn->addWidget(phase_);
    textColumn->addWidget(subPhase_);
    bar_ = new vistrel::KZPercentageHorizontalBar(
        {.color = vistrel::toQColor(vistrel::KZColor::orange())});
    // Stop ends the batch or undo at its next safe point (between files); it then shows its
    // result, stopped.
    stop_ = new QPushButton(QStringLiteral("Stop"));
    connect(stop_, &QPushButton::clicked, this, [this] {
        // The button changes before the store is called, so that if the call leads straight to a
        // refresh() that finds the work over, the reset there comes last. While the batch still
        // runs, refresh() leaves the button alone and it stays disabled, which prevents a second
        // request.
        stop_->setEnabled(false);
        stop_->setText(QStringLiteral("Stopping…"));
        store_.stopWork(workflowId_);
    });
    column->addStretch(1);
    column->addWidget(texts);
    column->addWidget(new vistrel::KZVSpacer(10));
    column->addWidget(bar_);
    column->addWidget(new vistrel::KZVSpacer(10));
    column->addWidget(stop_, 0, Qt::AlignCenter);
    column->addStretch(1);
    return new vistrel::KZRoundedBox(content, {.padding = 0});
}

bool BRVWorkflowDetailView::showsProgress() const {
    return layouts_->currentWidget() == progress_;
}

// The inner stack keeps its page while progress is shown, so its current widget alone would report
// a result that is out of sight.
bool BRVWorkflowDetailView::showsResult() const {
    return !showsProgress() && dropStates_->currentWidget() == resultState_;
}

bool BRVWorkflowDetailView::showsDropTarget() const {
    return !showsProgress() && dropStates_->currentWidget() == enabledState_;
}

// Brings the whole view up to date from the record and can be called at any time, as often as
// needed. When the workflow has been removed it returns early and leaves the widgets as they were.
void BRVWorkflowDetailView::refresh() {
    if (const BRVWorkflow* watched = store_.workflow(workflowId_)) {
        saveWatchedChanges(*watched);
    }
    // A save takes in the stored list: the record is looked up again after it.
    const BRVWorkflow* workflow = store_.workflow(workflowId_);
    if (workflow == nullptr) {
        return;
    }
    layouts_->setCurrentWidget(workflow->performing.performing ? progress_ : rest_);
    // During a batch every progress step comes here: the hidden rest layout (with its file
    // checks) waits until the batch is over.
    if (!workflow->performing.performing) {
        showRest(*workflow);
        // Ready for the next batch.
        stop_->setEnabled(true);
        stop_->setText(QStringLiteral("Stop"));
    }
    showProgress(*workflow);
    // The sheet comes last: closing it saves the store, and a save can replace the list that this
    // record belongs to, so the record must not be read afterwards.
    showSheet(*workflow);
}

void BRVWorkflowDetailView::showRest(const BRVWorkflow& workflow) {
    warning_->setVisible(workflow.needsAttention());
    name_->setFullText(QString::fromStdString(workflow.name));
    searchFolder_->setFullText(corvella::displayTextOfPath(workflow.searchFolder));
    searchFolder_->setVisible(!workflow.searchFolder.empty());
    favorite_->setSymbol(workflow.favorite ? QStringLiteral("star.fill") : QStringLiteral("star"));
    hidden_->setSymbol(workflow.hidden ? QStringLiteral("eye.slash") : QStringLiteral("eye"));
    // Icon-only buttons say in words what a click does.
    const QString favoriteWords = workflow.favorite ? QStringLiteral("Remove from Favourites")
                                                    : QStringLiteral("Add to Favourites");
    const QString hiddenWords =
        workflow.hidden ? QStringLiteral("Show Workflow") : QStringLiteral("Hide Workflow");
    favorite_->setToolTip(favoriteWords);
    favorite_->setAccessibleName(favoriteWords);
    hidden_->setToolTip(hiddenWords);
    hidden_->setAccessibleName(hiddenWords);
    hidden_->setColor(workflow.hidden ? vistrel::secondaryText(palette())
                                      : palette().color(QPalette::ButtonText));

    dropStates_->setCurrentWidget(workflow.enabled ? enabledState_ : disabledState_);
    // Must follow the choice between enabled and disabled above, which it overrides when there is
    // a result. With none, that choice stands, so dismissing a result brings back the right page
    // without remembering it.
    showResult(workflow);
    const QColor color = vistrel::toQColor(kitColorOf(workflow.color));
    // The image is set only when its id differs, so refreshes caused by other fields leave the
    // picture alone.
    if (picture_->imageId() != workflow.shareAppImageId) {
        picture_->setImageId(workflow.shareAppImageId);
    }
    promptSymbol_->setPixmap(
        vistrel::kzSymbolPixmap(QStringLiteral("square.and.arrow.down"), promptSymbolSide, color));
    // Text in the workflow's colour, as dark or light as its backing needs to be read.
    vistrel::kzSetTextColor(promptText_,
                            vistrel::readableOn(color, vistrel::cellBackground(palette()),
                                                palette().color(QPalette::WindowText)));
    statistics_->setFullText(
        QString::fromStdString(statisticsLine(workflow, QDateTime::currentDateTime())));
}

// Keeps at most one result view and builds it anew only when the result differs from the copy in
// shownResult_. Refreshes are frequent, and a rebuild at each would throw away the state of the
// view the person is using. Clearing the copy along with the view lets an equal result be shown
// again later.
void BRVWorkflowDetailView::showResult(const BRVWorkflow& workflow) {
    const BatchResult* result = store_.result(workflow.id);
    if (result == nullptr) {
        shownResult_.reset();
        if (resultView_ != nullptr) {
            resultView_->hide();
            resultView_->deleteLater();
            resultView_ = nullptr;
        }
        return;
    }
    dropStates_->setCurrentWidget(resultState_);
    if (shownResult_ == *result) {
        return;
    }
    shownResult_ = *result;
    if (resultView_ != nullptr) {
        // The old view is hidden at once, because until the event loop deletes it, it would share
        // the layout with the new one. deleteLater() is used since one of the view's own
        // callbacks, such as a drop on it, may still be running.
        resultView_->hide();
        resultView_->deleteLater();
    }
    // The callbacks copy the backup and the record id instead of keeping the result pointer, which
    // belongs to the store and need not last until a click.
    resultView_ = new BRVBatchResultView(
        *result,
        {
            .showBackup =
                [this, backup = result->backup] {
                    // openUrl_ is read at the click, so an opener set after this view was built is
                    // still the one used.
                    showBackup(backup, QDBusConnection::sessionBus(), openUrl_);
                },
            .undo = [this,
                     recordId = result->recordId] { store_.undoBatch(workflowId_, recordId); },
            .dismiss = [this] { store_.dismissResult(workflowId_); },
            .drop = [this](const std::vector<corvella::FileUrl>& urls) { dropUrls(urls); },
        });
    resultState_->layout()->addWidget(resultView_);
}

// Runs at rest too, so the progress page already matches the record when a batch brings it to the
// front.
void BRVWorkflowDetailView::showProgress(const BRVWorkflow& workflow) {
    phase_->setFullText(QString::fromStdString(workflow.performing.phase));
    subPhase_->setFullText(QString::fromStdString(workflow.performing.subPhase));
    bar_->setColor(vistrel::toQColor(kitColorOf(workflow.color)));
    bar_->setPercentage(workflow.performing.progressShown);
}

// Sets the flag instead of toggling it, so asking again while the sheet is open changes nothing.
void BRVWorkflowDetailView::openSettings() {
    edit([](BRVWorkflow& workflow) { workflow.settingsDisclosured = true; }, Then::nothing);
}

// Unlike the settings sheet, this one has no flag in the record and is opened directly.
// historySheet_ turns null when the sheet is destroyed, and the next call then makes a new one.
void BRVWorkflowDetailView::openHistory() {
    if (historySheet_ == nullptr) {
        auto* sheet = new BRVHistorySheetView(store_, workflowId_, openUrl_, this);
        historySheet_ = sheet;
        sheet->open();
    }
}

// Makes the sheet agree with the flag. On with no sheet opens one; off with a sheet closes it; the
// other pairs need nothing, so repeated refreshes don't stack sheets. sheet_ is set before open(),
// so a refresh() during opening already finds it.
void BRVWorkflowDetailView::showSheet(const BRVWorkflow& workflow) {
    if (workflow.settingsDisclosured && sheet_ == nullptr && isVisible()) {
        auto* sheet = new BRVSettingsSettingsSheetView(store_, workflowId_, this);
        sheet_ = sheet;
        connect(sheet, &QDialog::finished, this, [this] {
            // Cleared first, because the edit below can lead to another refresh(), which with the
            // flag off would otherwise call done() again on a sheet that is closing. If the flag
            // was turned off elsewhere, it is already false here and no edit follows. If the
            // person closed the sheet, it is still on and has to be cleared, or the next refresh()
            // would open the sheet again.
            sheet_ = nullptr;
            const BRVWorkflow* shown = store_.workflow(workflowId_);
            // Closed, the sheet leaves nothing waiting to be saved.
            if (shown != nullptr && shown->settingsDisclosured) {
                edit([](BRVWorkflow& edited) { edited.settingsDisclosured = false; }, Then::save);
            }
        });
        sheet->open();
    } else if (QDialog* open = sheet_.data(); !workflow.settingsDisclosured && open != nullptr) {
        open->done(QDialog::Accepted);
    }
}

// Compares the watched fields with the last snapshot. With the name "A" at the first call there is
// no snapshot, so nothing is saved; when it becomes "AB" the two differ and a save is requested; a
// further refresh with "AB" finds them equal and asks for none.
void BRVWorkflowDetailView::saveWatchedChanges(const BRVWorkflow& workflow) {
    const WatchedFields now(workflow);
    const bool changed = watched_.has_value() && *watched_ != now;
    // The snapshot is replaced before the save is requested, so a refresh() set off by that
    // request would not see the same change twice.
    watched_ = now;
    // Typing in a field changes a watched field at each key: the burst is written once.
    if (changed) {
        store_.saveSoon();
    }
}

// The one way this view changes its workflow. Callers capture locals by reference, so the change
// has to run before this returns. Use Then::save for fields outside WatchedFields; watched ones
// are saved through refresh().
void BRVWorkflowDetailView::edit(const std::function<void(BRVWorkflow&)>& change, Then then) {
    store_.updateWorkflow(workflowId_, change);
    // A failed save is shown by the store's alert.
    if (then == Then::save) {
        static_cast<void>(store_.save());
    }
}

// Starts a batch for drops on the area, on the disabled notice and on a shown result, and for
// files chosen by a click. It does not check the search folder itself: a refusal comes back
// through the ended callback.
void BRVWorkflowDetailView::dropUrls(const std::vector<corvella::FileUrl>& urls,
                                     BRVStore::BatchEnded ended) {
    const BRVWorkflow* workflow = store_.workflow(workflowId_);
    if (workflow == nullptr) {
        // The caller hears of the refusal here because no batch is started that could report it.
        // No alert is shown, just as showRefusal() stays silent for this rule.
        if (ended) {
            ended({.refusal = BRVStore::Refusal{BRVStore::Refusal::Rule::noSuchWorkflow,
                                                "the workflow was removed"}});
        }
        return;
    }
    // The previous result goes first, so that a refused or cancelled drop leaves the drop area
    // showing and not the outcome of an earlier batch.
    store_.dismissResult(workflowId_);
    store_.startBatch({
        .workflowId = workflowId_,
        .urls = urls,
        .batchId = corvella::KZId::newId(),
        .started =
            [self = QPointer<BRVWorkflowDetailView>(this)](const std::shared_ptr<KZBrevand>& engine,
                                                           const DroppedPaths& dropped) {
                if (BRVWorkflowDetailView* view = self.data()) {
                    view->brevand_ = engine;
                    view->foldersDragged_ = dropped.folders;
                    view->filesToReplace_ = dropped.files;
                }
            },
        .preview =
            [self = QPointer<BRVWorkflowDetailView>(this)](
                const BatchRecord& plan, std::function<void(BRVStore::PreviewAnswer)> answer) {
                BRVWorkflowDetailView* view = self.data();
                // With the view gone nobody can be asked, so the plan is answered with cancel: no
                // files are replaced without a confirmation, and the request does not go
                // unanswered.
                if (view == nullptr) {
                    answer({.choice = BRVStore::PreviewAnswer::Choice::cancel});
                    return;
                }
                // The answer function moves into the sheet, which from here on is the one to call
                // it.
                auto* sheet = new BRVPreviewSheetView(plan, std::move(answer), view);
                view->previewSheet_ = sheet;
                sheet->open();
            },
        .refusalTold = BRVStore::RefusalTold::byStarter,
        .ended =
            [ended = std::move(ended)](const BRVStore::BatchAnswer& answer) {
                // The alert comes before the caller's own callback. Neither uses the view, so this
                // needs no QPointer and still works after the view is destroyed.
                if (answer.refusal) {
                    showRefusal(*answer.refusal);
                }
                if (ended) {
                    ended(answer);
                }
            },
    });
}
