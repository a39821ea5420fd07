/*
 * Builds the settings form of one workflow and keeps its controls in step with the store. The
 * constructor creates the rows top to bottom, listens for settingsListChanged and then calls
 * refresh, which copies the stored values into the controls. In the other direction a control's
 * signal runs a small change through edit, which applies it to the workflow with this id and asks
 * for a save. No pointer to the workflow is kept between calls: it is looked up by id each time,
 * and a null result means nothing is written. Signals that also fire when code sets a value are
 * silenced or compared with the stored value, so that showing a value is not taken for an edit of
 * it.
 */
#include "ui/brv_workflow_settings_view.h"

#include <algorithm>
#include <utility>

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

#include "corvella/exclude_patterns.h"
#include "corvella/execution.h"
#include "corvella/fu_files.h"
#include "corvella/qt_paths.h"
#include "engine/batch_undo.h"
#include "model/folder_name.h"
#include "ui/brv_dest_folders_sheet_button_view.h"
#include "ui/brv_s_watch_folder_view.h"
#include "ui/color_well.h"
#include "ui/folder_problem.h"
#include "ui/kit_color.h"
#include "vistrel/kz_borderless_small_button.h"
#include "vistrel/kz_elided_label.h"
#include "vistrel/kz_file_drag_area_view.h"
#include "vistrel/kz_folder_drag_area_view.h"
#include "vistrel/kz_layout.h"
#include "vistrel/kz_share_app_image_well_view.h"
#include "vistrel/kz_small_switch.h"
#include "vistrel/kz_style.h"
#include "vistrel/kz_switch.h"
#include "vistrel/kz_symbols.h"
#include "vistrel/kz_text_field_view.h"

namespace {

// Side of the warning triangle beside the destination name and of the arrow in the drop zone.
constexpr int symbolSide = 16;
// The gap between the rows of a group; groups are parted by spacers of 10.
constexpr int rowSpacing = 6;
// Picker widths: the two pickers of the sheet are as wide as each other.
constexpr int pickerWidth = 132;

// The labels of the label column.
const QStringList& columnLabels() {
    // Built on the first call and shared after that. labelColumnWidth measures just these texts,
    // so a new label of the column belongs here if it could be the widest; otherwise the column
    // does not grow for it.
    static const QStringList labels = {
        QStringLiteral("Name:"),        QStringLiteral("Destination:"),
        QStringLiteral("Description:"), QStringLiteral("Keep Backups:"),
        QStringLiteral("Used Files:"),
    };
    // The reference stays valid for the life of the program, as the list is static.
    return labels;
}

// The label has no parent yet; the layout it is added to gives it one.
QLabel* label(const QString& text) {
    return new QLabel(text);
}

// Puts the widgets side by side in a new holder, which becomes their parent and so owns them.
// Callers can therefore reach the whole row through a child's parentWidget(), as refresh does to
// hide the "Keep Backups" row.
QWidget* row(std::initializer_list<QWidget*> children, bool trailingStretch = true) {
    auto* holder = new QWidget;
    auto* layout = new QHBoxLayout(holder);
    // Without this the style's default margins would be added around each nested row, and the
    // label columns would no longer line up.
    layout->setContentsMargins(0, 0, 0, 0);
    for (QWidget* child : children) {
        layout->addWidget(child);
    }
    // The stretch takes the spare width and keeps the children packed at the left. A row with a
    // child that should fill the rest itself passes false.
    if (trailingStretch) {
        layout->addStretch(1);
    }
    return holder;
}

}  // namespace

// Takes the widest label plus 4 pixels, but never less than w. With a widest text of 70 the sum is
// 74 and w, 84, wins; with 90 the column becomes 94.
int BRVWorkflowSettingsView::labelColumnWidth(const QFontMetrics& metrics) {
    int widest = 0;
    for (const QString& text : columnLabels()) {
        widest = std::max(widest, metrics.horizontalAdvance(text));
    }
    // A pixel or two of room: a label's own text never touches its edge.
    return std::max(w, widest + 4);
}

// The store is held by reference, so it has to outlive the view. labelWidth_ is set in the
// initializer list because the build methods called below already read it; the temporary QLabel
// lends the font metrics that labels have by default.
BRVWorkflowSettingsView::BRVWorkflowSettingsView(BRVStore& store, std::string workflowId,
                                                 QWidget* parent)
    : QWidget(parent),
      store_(store),
      workflowId_(std::move(workflowId)),
      labelWidth_(labelColumnWidth(QLabel().fontMetrics())) {
    vistrel::width(this, 420);
    // The order of the addWidget calls is the order on screen, and each build method also fills in
    // the member pointers of its controls.
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(rowSpacing);
    column->addWidget(buildNameRow());
    column->addWidget(new vistrel::KZVSpacer(10));
    column->addWidget(buildFolderRow());
    column->addWidget(new vistrel::KZVSpacer(10));
    column->addWidget(buildDescriptionRow());
    column->addWidget(buildExclusionsRow());
    column->addWidget(buildSwitchRows());
    column->addWidget(new vistrel::KZVSpacer(10));
    column->addWidget(buildKeepBackupsRow());
    column->addWidget(buildUsedFilesRow());
    column->addWidget(new vistrel::KZVSpacer(10));
    column->addWidget(buildSheetButtons());
    column->addWidget(new vistrel::KZVSpacer(4));

    // With `this` as context the connection ends with the view, so a later signal from the store
    // cannot reach a deleted one.
    connect(&store_, &BRVStore::settingsListChanged, this, [this] { refresh(); });
    // Must come after all rows are built, since refresh uses the control pointers without testing
    // them for null.
    refresh();
}

// The name field takes the spare width, and the colour well stays at its own size to the right of
// it.
QWidget* BRVWorkflowSettingsView::buildNameRow() {
    name_ = new vistrel::KZTextFieldView(
        {.label = QStringLiteral("Name:"), .labelWidth = labelWidth_, .immediate = true});
    connect(name_, &vistrel::KZTextFieldView::textEdited, this, [this](const QString& text) {
        edit([&](BRVWorkflow& workflow) { workflow.name = text.toStdString(); });
    });
    color_ = new ColorWell(QStringLiteral("Color:"));
    // The picked colour goes from QColor through the kit's colour to the workflow's own form;
    // refresh goes the same way back with kitColorOf and toQColor.
    connect(color_, &ColorWell::colorPicked, this, [this](const QColor& picked) {
        edit([&](BRVWorkflow& workflow) {
            workflow.color = workflowColorOf(vistrel::toKZColor(picked));
        });
    });
    auto* holder = new QWidget;
    auto* layout = new QHBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(name_, 1);
    layout->addWidget(color_);
    return holder;
}

// The folder column takes what the 120 pixels of the picture column leave, both centred in a row
// of fixed height.
QWidget* BRVWorkflowSettingsView::buildFolderRow() {
    auto* holder = new QWidget;
    vistrel::height(holder, 72);
    auto* layout = new QHBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(buildSearchFolderColumn(), 1, Qt::AlignVCenter);
    layout->addWidget(buildPictureColumn(), 0, Qt::AlignVCenter);
    return holder;
}

// Stacks the "Destination:" line on the drop zone. The name, the warning and the prompt are left
// without a value here; refresh fills them from the stored search folder.
QWidget* BRVWorkflowSettingsView::buildSearchFolderColumn() {
    searchFolderName_ = new vistrel::KZElidedLabel;
    // It takes the rest of its line, however narrow its text makes it.
    QSizePolicy fill = searchFolderName_->sizePolicy();
    // The stretch is set on the size policy because row() adds its children without a stretch
    // factor of their own.
    fill.setHorizontalStretch(1);
    searchFolderName_->setSizePolicy(fill);
    searchFolderName_->setElideMode(Qt::ElideMiddle);
    // The icon is drawn once; refresh decides whether it shows and puts the reason in its tooltip.
    searchFolderWarning_ = new QLabel;
    searchFolderWarning_->setPixmap(vistrel::kzSymbolPixmap(
        QStringLiteral("exclamationmark.triangle.fill"), symbolSide, vistrel::kzYellow()));
    QWidget* line = row({vistrel::leftObject(label(QStringLiteral("Destination:")), labelWidth_),
                         searchFolderName_, searchFolderWarning_});

    vistrel::KZFileDragAreaView::Options options;
    options.onlyFirst = true;
    options.small = false;
    options.alwaysPrompt = false;
    options.strokeWidth = 0.67;
    options.displayFileName = false;
    options.acceptFolders = false;
    options.tapToShowOpenDialog = true;
    options.showIcon = true;
    options.chooseFolder = true;
    // The zone is a descendant of this view and is deleted with it, which is why the callback may
    // hold a plain `this`. Setting the folder goes through searchFolderDropped, not through edit.
    searchFolderZone_ = new vistrel::KZFileDragAreaView(
        options, [this](const corvella::FileUrl& url) { searchFolderDropped(url); });
    vistrel::height(searchFolderZone_, 48);
    auto* symbol = new QLabel;
    symbol->setPixmap(vistrel::kzSymbolPixmap(QStringLiteral("square.and.arrow.down"), symbolSide,
                                              vistrel::secondaryText(palette())));
    searchFolderPrompt_ = new vistrel::KZElidedLabel;
    // As wide as its text where the zone has room; the zone's tooltip shows over it.
    searchFolderPrompt_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    searchFolderPrompt_->setAttribute(Qt::WA_TransparentForMouseEvents);
    searchFolderPrompt_->setElideMode(Qt::ElideMiddle);
    vistrel::kzSetFont(searchFolderPrompt_, vistrel::KZFontStyle::caption);
    auto* prompt = new QWidget;
    auto* promptRow = new QHBoxLayout(prompt);
    // Equal stretches on both sides centre the arrow and the prompt in the zone.
    promptRow->addStretch(1);
    promptRow->addWidget(symbol);
    promptRow->addWidget(searchFolderPrompt_);
    promptRow->addStretch(1);
    searchFolderZone_->setContent(prompt);
    vistrel::kzSetSecondaryText(searchFolderZone_);

    auto* holder = new QWidget;
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(line);
    layout->addWidget(searchFolderZone_);
    return holder;
}

// Stacks the image well on the "Image Only" switch; the well takes the spare height.
QWidget* BRVWorkflowSettingsView::buildPictureColumn() {
    imageWell_ = new vistrel::KZShareAppImageWellView({.shareApp = BRVWorkflow::shareApp()});
    connect(imageWell_, &vistrel::KZShareAppImageWellView::imageIdChanged, this,
            [this](const std::optional<std::string>& id) {
                // The id is optional and is stored as it comes, so an empty one leaves the
                // workflow without an image id.
                edit([&](BRVWorkflow& workflow) { workflow.shareAppImageId = id; });
            });
    imageOnly_ = new vistrel::KZSwitch({.title = QStringLiteral("Image Only")},
                                       vistrel::KZSwitch::Size::mini);
    connect(imageOnly_, &vistrel::KZToggle::toggled, this, [this](bool on) {
        edit([&](BRVWorkflow& workflow) { workflow.imageOnlyInDisplay = on; });
    });
    auto* holder = new QWidget;
    vistrel::width(holder, 120);
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(imageWell_, 1, Qt::AlignHCenter);
    layout->addWidget(imageOnly_, 0, Qt::AlignHCenter);
    return holder;
}

QWidget* BRVWorkflowSettingsView::buildDescriptionRow() {
    description_ = new QPlainTextEdit;
    // Tab moves on, as in every other field of the sheet: a description holds no tabs.
    description_->setTabChangesFocus(true);
    vistrel::height(description_, 84);
    // textChanged fires for typing and for setPlainText alike. The comparison with the stored text
    // keeps refresh from causing an edit, and it also skips the call when the workflow is gone.
    connect(description_, &QPlainTextEdit::textChanged, this, [this] {
        const std::string text = description_->toPlainText().toStdString();
        const BRVWorkflow* workflow = store_.workflow(workflowId_);
        if (workflow != nullptr && workflow->description != text) {
            edit([&](BRVWorkflow& edited) { edited.description = text; });
        }
    });
    auto* holder = new QWidget;
    auto* layout = new QHBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(vistrel::leftObject(label(QStringLiteral("Description:")), labelWidth_), 0,
                      Qt::AlignTop);
    layout->addWidget(description_, 1);
    return holder;
}

// Places the pattern field and its note in one column beside the label, so that the note lines up
// with the field and not with the label.
QWidget* BRVWorkflowSettingsView::buildExclusionsRow() {
    exclusions_ = new QPlainTextEdit;
    exclusions_->setTabChangesFocus(true);
    exclusions_->setPlaceholderText(QStringLiteral("node_modules\n*.bak\nbuild/*"));
    exclusions_->setToolTip(
        QStringLiteral("One pattern a line: a name (node_modules, *.bak) matches at any depth, a "
                       "path with \"/\" (build/*) inside the search folder. Letters match as "
                       "written, in either case while case in names is ignored. Excluded folders "
                       "are never searched."));
    vistrel::height(exclusions_, 60);
    // This signal also fires when code sets the text, which is why refresh silences the field
    // while it writes the stored patterns.
    connect(exclusions_, &QPlainTextEdit::textChanged, this,
            [this] { exclusionsEdited(exclusions_->toPlainText()); });
    exclusionsNote_ = new QLabel;
    exclusionsNote_->setWordWrap(true);
    // Hidden until exclusionsEdited finds a fault, so an empty note takes no room in the form.
    exclusionsNote_->setVisible(false);
    vistrel::kzSetFont(exclusionsNote_, vistrel::KZFontStyle::caption);
    vistrel::kzSetWarningText(exclusionsNote_);
    auto* fields = new QWidget;
    auto* fieldColumn = new QVBoxLayout(fields);
    fieldColumn->setContentsMargins(0, 0, 0, 0);
    fieldColumn->addWidget(exclusions_);
    fieldColumn->addWidget(exclusionsNote_);
    auto* holder = new QWidget;
    auto* layout = new QHBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(vistrel::leftObject(label(QStringLiteral("Exclude:")), labelWidth_), 0,
                      Qt::AlignTop);
    layout->addWidget(fields, 1);
    return holder;
}

// Parses the whole text on each change and takes it whole or not at all: one refused line among
// five leaves all stored patterns as they were. The typed text is not touched, so the user can go
// on correcting it.
void BRVWorkflowSettingsView::exclusionsEdited(const QString& text) {
    const corvella::ExclusionLines read = corvella::exclusionLines(text.toStdString());
    // The note is updated before the workflow is looked up. With no fault the text becomes empty
    // and the label is hidden, so an old message does not linger.
    exclusionsNote_->setText(QString::fromStdString(read.fault.value_or(std::string())));
    exclusionsNote_->setVisible(read.fault.has_value());
    const BRVWorkflow* workflow = store_.workflow(workflowId_);
    // Equal patterns are not written again, so a change of the text that parses to the same list
    // causes no save.
    if (!read.fault && workflow != nullptr &&
        workflow->preferences.excludePatterns != read.patterns) {
        edit([&](BRVWorkflow& edited) { edited.preferences.excludePatterns = read.patterns; });
    }
}

// One helper serves all the boolean preferences: the pointer to member names the field to set, and
// the caller keeps the returned switch so that refresh can show the stored value.
vistrel::KZSmallSwitch* BRVWorkflowSettingsView::preferenceSwitch(
    const QString& title, bool BRVWorkflow::Preferences::*preference) {
    auto* toggle = new vistrel::KZSmallSwitch({.title = title});
    connect(toggle, &vistrel::KZToggle::toggled, this, [this, preference](bool on) {
        // The member pointer is captured by value and applied to the preferences of whichever
        // workflow object edit hands in.
        edit([&](BRVWorkflow& workflow) { workflow.preferences.*preference = on; });
    });
    return toggle;
}

// Creates the switches first and lays them out after. A new preference needs a switch here, a
// place in the rows below and a line in refresh.
QWidget* BRVWorkflowSettingsView::buildSwitchRows() {
    hiddenFolders_ = preferenceSwitch(QStringLiteral("Search in Hidden Folders"),
                                      &BRVWorkflow::Preferences::searchInHiddenFolders);
    readOnlyFiles_ = preferenceSwitch(QStringLiteral("Replace Read-Only Files"),
                                      &BRVWorkflow::Preferences::replaceReadOnlyFiles);
    identicalFiles_ = preferenceSwitch(QStringLiteral("Leave Identical Files"),
                                       &BRVWorkflow::Preferences::skipIdentical);
    olderFiles_ = preferenceSwitch(QStringLiteral("Only Replace Older Files"),
                                   &BRVWorkflow::Preferences::onlyOlder);
    ignoreNameCase_ = preferenceSwitch(QStringLiteral("Ignore Case in Names"),
                                       &BRVWorkflow::Preferences::ignoreNameCase);
    ignoreNameCase_->setAccessibleDescription(
        QStringLiteral("A dropped Logo.PNG also replaces logo.png and LOGO.png"));
    backup_ = preferenceSwitch(QStringLiteral("Backup Original Files"),
                               &BRVWorkflow::Preferences::backupOriginalFiles);
    zip_ = preferenceSwitch(QStringLiteral("And Zip"), &BRVWorkflow::Preferences::zipBackup);
    replaceAtOnce_ = preferenceSwitch(QStringLiteral("Replace at Once"),
                                      &BRVWorkflow::Preferences::startReplacingImmediatelyAtDrop);
    replaceAtOnce_->setToolTip(
        QStringLiteral("Off: a drop first shows what the batch would do, to Replace or Cancel"));
    // Shares a row with "And Zip". refresh shows one or the other: the zip switch while backup is
    // on, this text while it is off.
    undoNeedsBackup_ = new QLabel(QString::fromUtf8(BatchUndo::undoNeedsBackup));
    vistrel::kzSetFont(undoNeedsBackup_, vistrel::KZFontStyle::caption);
    vistrel::kzSetSecondaryText(undoNeedsBackup_);
    auto* holder = new QWidget;
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(rowSpacing);
    // A switch a row, but "And Zip" beside the backup it belongs to: every title shows whole.
    for (QWidget* toggle :
         {static_cast<QWidget*>(hiddenFolders_), static_cast<QWidget*>(readOnlyFiles_),
          static_cast<QWidget*>(identicalFiles_), static_cast<QWidget*>(olderFiles_),
          static_cast<QWidget*>(ignoreNameCase_)}) {
        // The empty label is as wide as the label column and so indents the switch to where the
        // fields of the other rows begin.
        layout->addWidget(row({vistrel::leftObject(label(QString()), labelWidth_), toggle}));
    }
    layout->addWidget(
        row({vistrel::leftObject(label(QString()), labelWidth_), backup_, zip_, undoNeedsBackup_}));
    layout->addWidget(row({vistrel::leftObject(label(QString()), labelWidth_), replaceAtOnce_}));
    return holder;
}

// Builds two rows in one holder: the policy picker with its subfolder field, and below them the
// note that tells why a name was refused.
QWidget* BRVWorkflowSettingsView::buildUsedFilesRow() {
    usedFiles_ = new QComboBox;
    usedFiles_->setAccessibleName(QStringLiteral("Used Files"));
    // Items are added in the order of allCases, so an item's index is also the index of its
    // policy. The handler below and refresh both rely on that; sorting the items or adding one in
    // between would pick the wrong policy.
    for (const BRVWorkflow::UsedFilePolicy policy : BRVWorkflow::UsedFilePolicy::allCases()) {
        // The length is passed along with the data, so the raw value need not end in a null
        // character.
        usedFiles_->addItem(QString::fromUtf8(policy.rawValue().data(),
                                              static_cast<qsizetype>(policy.rawValue().size())));
    }
    vistrel::width(usedFiles_, pickerWidth);
    // activated fires when the user chooses an item and not on setCurrentIndex, so refresh can set
    // the picker without starting an edit.
    connect(usedFiles_, &QComboBox::activated, this, [this](int index) {
        const BRVWorkflow::UsedFilePolicy policy =
            BRVWorkflow::UsedFilePolicy::allCases().at(static_cast<std::size_t>(index));
        edit([&](BRVWorkflow& workflow) { workflow.preferences.usedFilePolicy = policy; });
    });
    subfolder_ = new QLineEdit;
    subfolder_->setPlaceholderText(QStringLiteral("Subfolder Name"));
    // Hidden, the field keeps its place: the label and the picker never move with the policy.
    QSizePolicy keepsPlace = subfolder_->sizePolicy();
    keepsPlace.setRetainSizeWhenHidden(true);
    subfolder_->setSizePolicy(keepsPlace);
    // textEdited leaves out setText, so putting a stored name into the field does not run the
    // check again.
    connect(subfolder_, &QLineEdit::textEdited, this, &BRVWorkflowSettingsView::subfolderEdited);
    // Done with a refused name, the field shows the one the workflow kept; the note stays.
    connect(subfolder_, &QLineEdit::editingFinished, this, [this] {
        const BRVWorkflow* workflow = store_.workflow(workflowId_);
        // Looked up anew, since the workflow may have changed or gone since the field was built.
        // If it is gone, the field's own text stands in, the comparison finds no difference and
        // nothing is changed.
        const QString kept = workflow != nullptr
                                 ? QString::fromStdString(workflow->preferences.usedFileSubfolder)
                                 : subfolder_->text();
        if (subfolder_->text() != kept) {
            subfolder_->setText(kept);
        }
    });
    subfolderNote_ = new QLabel;
    subfolderNote_->setWordWrap(true);
    vistrel::kzSetFont(subfolderNote_, vistrel::KZFontStyle::caption);
    vistrel::kzSetWarningText(subfolderNote_);

    auto* fields = new QWidget;
    auto* fieldsRow = new QHBoxLayout(fields);
    fieldsRow->setContentsMargins(0, 0, 0, 0);
    fieldsRow->addWidget(vistrel::leftObject(label(QStringLiteral("Used Files:")), labelWidth_));
    fieldsRow->addWidget(usedFiles_);
    fieldsRow->addWidget(subfolder_, 1);
    // The note gets its own row widget with the indent in it. subfolderEdited and refresh show and
    // hide that row through parentWidget(), so the note has to stay a direct child of it.
    auto* note = new QWidget;
    auto* noteRow = new QHBoxLayout(note);
    noteRow->setContentsMargins(0, 0, 0, 0);
    noteRow->addWidget(vistrel::leftObject(label(QString()), labelWidth_));
    noteRow->addWidget(subfolderNote_, 1);
    auto* holder = new QWidget;
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(rowSpacing);
    layout->addWidget(fields);
    layout->addWidget(note);
    // Hidden explicitly, so showing the sheet does not bring up an empty row.
    note->hide();
    return holder;
}

// Checks the name at each keystroke. An accepted one is stored at once; a refused one stays in the
// field while the workflow keeps the last good name, until editingFinished puts that name back.
void BRVWorkflowSettingsView::subfolderEdited(const QString& text) {
    const BRVWorkflow* workflow = store_.workflow(workflowId_);
    if (workflow == nullptr) {
        return;
    }
    const std::string name = text.toStdString();
    if (const auto refusal = folderNameRefusal("The subfolder", name)) {
        // The kept name is quoted after the reason: with "Done" stored, the note ends in: it stays
        // "Done".
        subfolderNote_->setText(QString::fromStdString(
            *refusal + "; it stays \"" + workflow->preferences.usedFileSubfolder + "\""));
        subfolderNote_->parentWidget()->show();
        return;
    }
    // Cleared before the edit, because refresh shows the row whenever the policy uses a subfolder
    // and the note has text; an old message would come back with the next refresh.
    subfolderNote_->clear();
    subfolderNote_->parentWidget()->hide();
    edit([&](BRVWorkflow& edited) { edited.preferences.usedFileSubfolder = name; });
}

// The picker chooses the rule and the spin box the number that goes with it. They are stored
// separately, so changing the rule leaves the count as it was.
QWidget* BRVWorkflowSettingsView::buildKeepBackupsRow() {
    using Rule = BackupRetention::Rule;
    keepBackups_ = new QComboBox;
    keepBackups_->setAccessibleName(QStringLiteral("Keep Backups"));
    // Each item carries its rule as data, and both the handler and refresh go by that data. The
    // items can therefore be reordered or renamed without changing what is stored.
    keepBackups_->addItem(QStringLiteral("Forever"), static_cast<int>(Rule::allBatches));
    keepBackups_->addItem(QStringLiteral("Last Batches"), static_cast<int>(Rule::lastBatches));
    keepBackups_->addItem(QStringLiteral("Last Days"), static_cast<int>(Rule::days));
    keepBackups_->setToolTip(
        QStringLiteral("Older backups of this workflow are removed after each batch, and those "
                       "batches can no longer be undone"));
    vistrel::width(keepBackups_, pickerWidth);
    keepBackupsCount_ = new QSpinBox;
    keepBackupsCount_->setAccessibleName(QStringLiteral("Keep Backups Count"));
    // Also limits what can be shown: setValue clamps, so a stored 0 would appear as 1, and the
    // stored value would stay 0 since refresh sets the box with its signals blocked.
    keepBackupsCount_->setRange(1, 9999);
    connect(keepBackups_, &QComboBox::activated, this, [this](int index) {
        const auto rule = static_cast<Rule>(keepBackups_->itemData(index).toInt());
        edit([&](BRVWorkflow& workflow) { workflow.preferences.keepBackups.rule = rule; });
    });
    // Unlike activated, valueChanged also fires when code sets the value, hence the blocker in
    // refresh.
    connect(keepBackupsCount_, &QSpinBox::valueChanged, this, [this](int count) {
        edit([&](BRVWorkflow& workflow) { workflow.preferences.keepBackups.count = count; });
    });
    // refresh hides this holder through keepBackups_->parentWidget(), label included. Wrapping the
    // picker in another widget would leave the label and the spin box behind.
    return row({vistrel::leftObject(label(QStringLiteral("Keep Backups:")), labelWidth_),
                keepBackups_, keepBackupsCount_});
}

QWidget* BRVWorkflowSettingsView::buildSheetButtons() {
    // Passes on the opposite of the current flag, so the same button opens the sheet or closes it.
    watchFolderButton_ = new vistrel::KZBorderlessSmallButton(
        QStringLiteral("Watch Folder"), QStringLiteral("gear"),
        vistrel::KZBorderlessButton::Orientation::horizontal,
        [this] { setShowWatchFolderSettings(!showWatchFolderSettings_); });
    destFoldersButton_ = new BRVDestFoldersSheetButtonView(store_, workflowId_);
    // They open sheets: drawn as buttons, not as plain text.
    watchFolderButton_->setAutoRaise(false);
    destFoldersButton_->button()->setAutoRaise(false);
    // "On —" and the watched folder, its path cut at the start where room is short (the end names
    // the folder), whole in its tooltip.
    watchFolderState_ = new QLabel;
    watchFolderPath_ = new vistrel::KZElidedLabel;
    watchFolderPath_->setElideMode(Qt::ElideLeft);
    // The cast gives both entries one type, which a braced list in a range-based for needs.
    for (QLabel* caption : {watchFolderState_, static_cast<QLabel*>(watchFolderPath_)}) {
        vistrel::kzSetFont(caption, vistrel::KZFontStyle::caption);
        vistrel::kzSetSecondaryText(caption);
    }
    QSizePolicy fill = watchFolderPath_->sizePolicy();
    fill.setHorizontalStretch(1);
    watchFolderPath_->setSizePolicy(fill);
    // A button a row, each with what it has set beside it: the watched folder's path has room.
    auto* holder = new QWidget;
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(rowSpacing);
    // No trailing stretch here: the path label has a stretch of its own and should get all the
    // width that is left, which a second stretch would share.
    layout->addWidget(row({watchFolderButton_, watchFolderState_, watchFolderPath_}, false));
    layout->addWidget(row({destFoldersButton_}));
    return holder;
}

// The switch is tested before the folder, so a folder that is set while watching is off still
// reads "Off". The dash leads on to the path label that stands next to it.
QString BRVWorkflowSettingsView::watchFolderStateText(
    const corvella::KZWatchFolder::Setup& watchFolder) {
    if (!watchFolder.active) {
        return QStringLiteral("Off");
    }
    return watchFolder.url ? QStringLiteral("On —") : QStringLiteral("On, no folder chosen");
}

// Copies the stored workflow into the controls, at the start and whenever the store signals a
// change. If the workflow no longer exists, the controls keep what they last showed.
void BRVWorkflowSettingsView::refresh() {
    const BRVWorkflow* workflow = store_.workflow(workflowId_);
    if (workflow == nullptr) {
        return;
    }
    watchFolderState_->setText(watchFolderStateText(workflow->watchFolder));
    // The url is optional and may be missing even while the watch folder is switched on, so it is
    // dereferenced only when watches() holds.
    const bool watches = workflow->watchFolder.watches();
    watchFolderPath_->setFullText(
        watches ? corvella::displayTextOfPath(workflow->watchFolder.url->path()) : QString());
    watchFolderPath_->setVisible(watches);
    name_->setText(QString::fromStdString(workflow->name));
    color_->setColor(vistrel::toQColor(kitColorOf(workflow->color)));

    // The name label and the zone's prompt share this short form; the full path is given in the
    // zone's tooltip.
    const QString folderName =
        corvella::displayTextOfPath(corvella::fu_getFileNameFromPath(workflow->searchFolder));
    searchFolderName_->setFullText(folderName);
    searchFolderWarning_->setVisible(!workflow->searchFolderIsFolder());
    searchFolderWarning_->setToolTip(
        folderProblem(workflow->searchFolder, QStringLiteral("search folder")));
    searchFolderPrompt_->setFullText(workflow->searchFolder.empty()
                                         ? QStringLiteral("Drag here Destination Folder")
                                         : folderName);
    searchFolderZone_->setToolTip(
        workflow->searchFolder.empty()
            ? QString::fromUtf8(vistrel::KZFolderDragAreaView::emptyToolTip)
            : corvella::displayTextOfPath(workflow->searchFolder));

    // Skipped when the ids are equal, so the well is not handed back the image it already shows.
    if (imageWell_->imageId() != workflow->shareAppImageId) {
        imageWell_->setImageId(workflow->shareAppImageId);
    }
    imageOnly_->setOn(workflow->imageOnlyInDisplay);

    const QString description = QString::fromStdString(workflow->description);
    // setPlainText moves the cursor to the start and drops the undo history, so the text is
    // replaced only when it differs; otherwise a refresh during typing would disturb the user.
    if (description_->toPlainText() != description) {
        description_->setPlainText(description);
    }
    const BRVWorkflow::Preferences& preferences = workflow->preferences;
    // The text shown stays while it says what is stored, or while a line of it is refused.
    const corvella::ExclusionLines shown =
        corvella::exclusionLines(exclusions_->toPlainText().toStdString());
    // Compares the parsed patterns and not the raw text, so a different way of writing the same
    // list is left alone. The note needs no update here: text without a fault has it hidden
    // already.
    if (!shown.fault && shown.patterns != preferences.excludePatterns) {
        QStringList lines;
        for (const std::string& pattern : preferences.excludePatterns) {
            lines.append(QString::fromStdString(pattern));
        }
        // Without the blocker the new text would run through exclusionsEdited as if the user had
        // typed it.
        const QSignalBlocker quiet(exclusions_);
        exclusions_->setPlainText(lines.join(QLatin1Char('\n')));
    }
    hiddenFolders_->setOn(preferences.searchInHiddenFolders);
    readOnlyFiles_->setOn(preferences.replaceReadOnlyFiles);
    identicalFiles_->setOn(preferences.skipIdentical);
    olderFiles_->setOn(preferences.onlyOlder);
    ignoreNameCase_->setOn(preferences.ignoreNameCase);
    backup_->setOn(preferences.backupOriginalFiles);
    zip_->setOn(preferences.zipBackup);
    // Only the view depends on the backup switch: the stored zip choice is kept while hidden and
    // shows again when backup is turned back on.
    zip_->setVisible(preferences.backupOriginalFiles);
    undoNeedsBackup_->setVisible(!preferences.backupOriginalFiles);
    replaceAtOnce_->setOn(preferences.startReplacingImmediatelyAtDrop);
    // The rule is found by its item data. A rule with no item would give -1, which leaves the
    // picker with nothing selected.
    keepBackups_->setCurrentIndex(
        keepBackups_->findData(static_cast<int>(preferences.keepBackups.rule)));
    // Its row, label and all, only while there are backups to keep.
    keepBackups_->parentWidget()->setVisible(preferences.backupOriginalFiles);
    if (keepBackupsCount_->value() != preferences.keepBackups.count) {
        // Showing the stored count is no edit of it.
        const QSignalBlocker quiet(keepBackupsCount_);
        keepBackupsCount_->setValue(preferences.keepBackups.count);
    }
    // A count means something only for the last batches or the last days. With backup on and
    // "Forever" chosen the row shows the picker alone; the count stays stored for when the rule
    // changes back.
    keepBackupsCount_->setVisible(preferences.backupOriginalFiles &&
                                  preferences.keepBackups.rule !=
                                      BackupRetention::Rule::allBatches);

    const auto& policies = BRVWorkflow::UsedFilePolicy::allCases();
    // Turns the policy into its position in allCases, the same order in which the items were
    // added. If none matched, the picker would keep its selection.
    for (std::size_t index = 0; index < policies.size(); ++index) {
        if (policies.at(index) == preferences.usedFilePolicy) {
            usedFiles_->setCurrentIndex(static_cast<int>(index));
        }
    }
    const QString subfolder = QString::fromStdString(preferences.usedFileSubfolder);
    // Set only when different, because setText moves the cursor to the end, which would get in the
    // way of typing in the middle of a name.
    if (subfolder_->text() != subfolder) {
        subfolder_->setText(subfolder);
    }
    const bool inSubfolder =
        preferences.usedFilePolicy == BRVWorkflow::UsedFilePolicy::putInSubfolder;
    subfolder_->setVisible(inSubfolder);
    // The note's row, only while it says something about the field shown.
    subfolderNote_->parentWidget()->setVisible(inSubfolder && !subfolderNote_->text().isEmpty());
}

// The common way from a control to the store. Callers pass lambdas that borrow their local
// variables by reference, so the change has to be run before this returns and must not be kept for
// later.
void BRVWorkflowSettingsView::edit(const std::function<void(BRVWorkflow&)>& change) {
    // Each key typed is an edit: a burst of them is written once, and at the latest when the
    // sheet closes.
    if (store_.updateWorkflow(workflowId_, change)) {
        store_.saveSoon();
    }
}

// Hands the change to the main thread. The lambda holds copies of the id and the path and no
// `this`, so the view may be gone by the time it runs; the store is held by a QPointer, which
// turns null if the store is deleted first.
void BRVWorkflowSettingsView::searchFolderDropped(const corvella::FileUrl& url) {
    corvella::XMain::execute(
        [store = QPointer<BRVStore>(&store_), id = workflowId_, path = url.path()] {
            if (store == nullptr) {
                return;
            }
            // A failed save is shown by the store's alert.
            static_cast<void>(store->editWorkflow(
                id, [&](BRVWorkflow& workflow) { workflow.searchFolder = path; }));
        });
}

// Brings the sheet in line with `show`. Asking for the state it is already in does nothing more
// than set the flag: an open sheet is not opened twice, and closing without a sheet is harmless.
void BRVWorkflowSettingsView::setShowWatchFolderSettings(bool show) {
    showWatchFolderSettings_ = show;
    if (show && watchFolderSheet_ == nullptr) {
        // The view is the sheet's parent, so the sheet is deleted with it at the latest.
        // watchFolderSheet_ is a QPointer and becomes null when the sheet is destroyed, which is
        // what lets a new one be opened.
        auto* sheet = new BRVSWatchFolderView(store_, workflowId_, this);
        watchFolderSheet_ = sheet;
        // finished comes however the sheet is closed, also by the user. Without this reset the
        // flag would stay true and the next click on the button would ask to close instead of
        // open.
        connect(sheet, &QDialog::finished, this, [this] { showWatchFolderSettings_ = false; });
        // open() returns at once and does not wait for the sheet, so what has to happen on closing
        // belongs in the finished handler above.
        sheet->open();
    } else if (QDialog* open = watchFolderSheet_.data(); !show && open != nullptr) {
        // done() emits finished too, so closing from here goes through the same handler.
        open->done(QDialog::Accepted);
    }
}
