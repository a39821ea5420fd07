#pragma once

#include <functional>
#include <string>

#include <QPointer>
#include <QWidget>

#include "corvella/watch_folder.h"
#include "store/brv_store.h"
#include "ui/brv_s_watch_folder_view.h"

class QComboBox;
class QSpinBox;
class QFontMetrics;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class ColorWell;
class BRVDestFoldersSheetButtonView;

namespace vistrel {
class KZBorderlessSmallButton;
class KZElidedLabel;
class KZFileDragAreaView;
class KZShareAppImageWellView;
class KZSmallSwitch;
class KZSwitch;
class KZTextFieldView;
}  // namespace vistrel

// The editor of one workflow's own fields: name and colour, search folder (dropped on its zone
// or chosen), picture and "Image Only", description, the search, read-only, backup, "Replace at
// Once" (off: a drop shows a preview first), "Keep Backups" and used-file preferences ("Undo
// needs backup" said while backup is off), and the buttons of the watch-folder and
// destination-folder sheets. Every control writes the store's workflow at once and asks the
// store to save soon (BRVStore::saveSoon: a burst of keys is written once); a dropped search
// folder is saved at once, and the sheet saves when it closes. A subfolder name that is no single
// path component is not taken: the workflow keeps its own, and a note under the field says why.
class BRVWorkflowSettingsView : public QWidget {
    Q_OBJECT
  public:
    // Width of the label column, the least: a label that needs more widens the column.
    static constexpr int w = 84;
    // The label column's width in `metrics`: w, or what its widest label needs.
    //   labelColumnWidth(metrics) > w when "Keep Backups:" is wider than 80 pixels
    static int labelColumnWidth(const QFontMetrics& metrics);

    BRVWorkflowSettingsView(BRVStore& store, std::string workflowId, QWidget* parent = nullptr);

    // What the sheet tells of a watch folder beside its button, before the watched folder's path.
    //   "Off"; "On —" (then "/srv/in"); "On, no folder chosen" while switched on without a folder
    static QString watchFolderStateText(const corvella::KZWatchFolder::Setup& watchFolder);

    // Sets the search folder to `url`'s path and saves, on the main thread, as a drop does.
    void searchFolderDropped(const corvella::FileUrl& url);

    // Controls, for tests and screenshots.
    vistrel::KZTextFieldView* nameField() const { return name_; }
    ColorWell* colorWell() const { return color_; }
    vistrel::KZElidedLabel* searchFolderName() const { return searchFolderName_; }
    QLabel* searchFolderWarning() const { return searchFolderWarning_; }
    vistrel::KZFileDragAreaView* searchFolderZone() const { return searchFolderZone_; }
    vistrel::KZElidedLabel* searchFolderPrompt() const { return searchFolderPrompt_; }
    vistrel::KZShareAppImageWellView* imageWell() const { return imageWell_; }
    vistrel::KZSwitch* imageOnlySwitch() const { return imageOnly_; }
    QPlainTextEdit* descriptionEditor() const { return description_; }
    // The exclusion patterns, one a line; the note says why a line is refused.
    QPlainTextEdit* exclusionsEditor() const { return exclusions_; }
    QLabel* exclusionsNote() const { return exclusionsNote_; }
    vistrel::KZSmallSwitch* hiddenFoldersSwitch() const { return hiddenFolders_; }
    vistrel::KZSmallSwitch* readOnlyFilesSwitch() const { return readOnlyFiles_; }
    // "Leave Identical Files" and "Only Replace Older Files".
    vistrel::KZSmallSwitch* identicalFilesSwitch() const { return identicalFiles_; }
    vistrel::KZSmallSwitch* olderFilesSwitch() const { return olderFiles_; }
    vistrel::KZSmallSwitch* ignoreNameCaseSwitch() const { return ignoreNameCase_; }
    vistrel::KZSmallSwitch* backupSwitch() const { return backup_; }
    vistrel::KZSmallSwitch* zipSwitch() const { return zip_; }
    vistrel::KZSmallSwitch* replaceAtOnceSwitch() const { return replaceAtOnce_; }
    QLabel* undoNeedsBackupNote() const { return undoNeedsBackup_; }
    QComboBox* keepBackupsPicker() const { return keepBackups_; }
    QSpinBox* keepBackupsCount() const { return keepBackupsCount_; }
    QComboBox* usedFilesPicker() const { return usedFiles_; }
    QLineEdit* subfolderField() const { return subfolder_; }
    // Why the name typed last in the subfolder field was not taken; hidden when it was.
    QLabel* subfolderNote() const { return subfolderNote_; }
    vistrel::KZBorderlessSmallButton* watchFolderButton() const { return watchFolderButton_; }
    // Beside the button: watchFolderStateText of the workflow's watch folder, then the watched
    // folder's path (hidden while it watches nothing), cut at its start (whole in the tooltip).
    QLabel* watchFolderStateLabel() const { return watchFolderState_; }
    vistrel::KZElidedLabel* watchFolderPathLabel() const { return watchFolderPath_; }
    BRVDestFoldersSheetButtonView* destFoldersButton() const { return destFoldersButton_; }
    // The open watch-folder sheet; null when closed.
    BRVSWatchFolderView* watchFolderSheet() const { return watchFolderSheet_; }
    bool showWatchFolderSettings() const { return showWatchFolderSettings_; }

  private:
    QWidget* buildNameRow();
    QWidget* buildFolderRow();
    QWidget* buildSearchFolderColumn();
    QWidget* buildPictureColumn();
    QWidget* buildDescriptionRow();
    QWidget* buildExclusionsRow();
    QWidget* buildSwitchRows();
    QWidget* buildUsedFilesRow();
    QWidget* buildKeepBackupsRow();
    QWidget* buildSheetButtons();

    void refresh();
    // Takes `text` as the used-file subfolder when it is a single folder name; says why not
    // otherwise, the stored name kept.
    void subfolderEdited(const QString& text);
    // Takes the patterns of `text` (one a line) when every line can be used; says why not
    // otherwise, the stored patterns kept.
    void exclusionsEdited(const QString& text);
    void edit(const std::function<void(BRVWorkflow&)>& change);
    // A switch titled `title` whose flips set the workflow's `preference`.
    vistrel::KZSmallSwitch* preferenceSwitch(const QString& title,
                                             bool BRVWorkflow::Preferences::*preference);
    void setShowWatchFolderSettings(bool show);

    BRVStore& store_;
    std::string workflowId_;
    int labelWidth_;
    bool showWatchFolderSettings_ = false;

    vistrel::KZTextFieldView* name_ = nullptr;
    ColorWell* color_ = nullptr;
    vistrel::KZElidedLabel* searchFolderName_ = nullptr;
    QLabel* searchFolderWarning_ = nullptr;
    vistrel::KZFileDragAreaView* searchFolderZone_ = nullptr;
    vistrel::KZElidedLabel* searchFolderPrompt_ = nullptr;
    vistrel::KZShareAppImageWellView* imageWell_ = nullptr;
    vistrel::KZSwitch* imageOnly_ = nullptr;
    QPlainTextEdit* description_ = nullptr;
    QPlainTextEdit* exclusions_ = nullptr;
    QLabel* exclusionsNote_ = nullptr;
    vistrel::KZSmallSwitch* hiddenFolders_ = nullptr;
    vistrel::KZSmallSwitch* readOnlyFiles_ = nullptr;
    vistrel::KZSmallSwitch* identicalFiles_ = nullptr;
    vistrel::KZSmallSwitch* olderFiles_ = nullptr;
    vistrel::KZSmallSwitch* ignoreNameCase_ = nullptr;
    vistrel::KZSmallSwitch* backup_ = nullptr;
    vistrel::KZSmallSwitch* zip_ = nullptr;
    vistrel::KZSmallSwitch* replaceAtOnce_ = nullptr;
    QLabel* undoNeedsBackup_ = nullptr;
    QComboBox* keepBackups_ = nullptr;
    QSpinBox* keepBackupsCount_ = nullptr;
    QComboBox* usedFiles_ = nullptr;
    QLineEdit* subfolder_ = nullptr;
    QLabel* subfolderNote_ = nullptr;
    vistrel::KZBorderlessSmallButton* watchFolderButton_ = nullptr;
    QLabel* watchFolderState_ = nullptr;
    vistrel::KZElidedLabel* watchFolderPath_ = nullptr;
    BRVDestFoldersSheetButtonView* destFoldersButton_ = nullptr;
    QPointer<BRVSWatchFolderView> watchFolderSheet_;
};
