#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QPointer>
#include <QUrl>
#include <QWidget>

#include "corvella/file_url.h"
#include "engine/kz_brevand.h"
#include "store/brv_store.h"
#include "ui/brv_batch_result_view.h"
#include "ui/brv_history_sheet_view.h"
#include "ui/brv_preview_sheet_view.h"
#include "ui/brv_settings_settings_sheet_view.h"
#include "vistrel/kz_drop_area.h"

class QLabel;
class QPushButton;
class QStackedWidget;

namespace vistrel {
class KZElidedLabel;
class KZMultipleFilesDragAreaView;
class KZPercentageHorizontalBar;
class KZRoundedBox;
class KZSharedCachedImage;
class KZSystemImageButton;
}  // namespace vistrel

// The right side of the main window for one workflow. At rest: the name with a warning mark and
// the favourite and hidden buttons, the drop area (or "Disabled" when the search folder is gone,
// with "Choose Search Folder…")
// and the statistics line with the settings button. While a batch runs: its phase texts and a
// progress bar. A drop starts one batch whose reports reach this workflow through the store.
// The view keeps only the workflow's id and shows the store's current record on each change;
// it presents the settings sheet while the workflow's `settingsDisclosured` is on, and asks the
// store to save soon (BRVStore::saveSoon) whenever one of the fields it watches changes.
class BRVWorkflowDetailView : public QWidget {
    Q_OBJECT
  public:
    BRVWorkflowDetailView(BRVStore& store, std::string workflowId, QWidget* parent = nullptr);
    ~BRVWorkflowDetailView() override;

    const std::string& workflowId() const { return workflowId_; }

    // Handles dropped URLs as the drop area does: the alert "Warning" / "Destination folder not
    // found" when the search folder is missing, else the store starts a batch of the workflow.
    // `ended`, when given, is told how the request ended too (the store's BatchEnded).
    void dropUrls(const std::vector<corvella::FileUrl>& urls, BRVStore::BatchEnded ended = {});

    // The last batch started here: its engine, its folders and its files (folders expanded).
    // Set on the main thread when the batch starts.
    const std::shared_ptr<KZBrevand>& brevand() const { return brevand_; }
    const std::vector<std::string>& foldersDragged() const { return foldersDragged_; }
    const std::vector<std::string>& filesToReplace() const { return filesToReplace_; }

    // Opens the settings sheet (the settings button, Ctrl+,).
    void openSettings();
    // Opens the History sheet (the History button, the list's context menu); it stays the one
    // open when already open.
    void openHistory();

    // What opens a folder in the file manager ("Show Backup"); QDesktopServices::openUrl unless
    // a test puts its own here.
    using UrlOpener = std::function<void(const QUrl&)>;
    void setUrlOpener(UrlOpener opener) { openUrl_ = std::move(opener); }
    // What "Choose Search Folder…" asks with; a folder dialog unless a test puts its own here.
    void setSearchFolderChooser(vistrel::KZDropArea::Chooser chooser) {
        searchFolderChooser_ = std::move(chooser);
    }

    // Parts, for tests and screenshots.
    bool showsProgress() const;
    // Whether the result of the last batch or undo (BRVStore::result) stands in the drop area's
    // place.
    bool showsResult() const;
    // The result shown; null when none is.
    BRVBatchResultView* resultView() const { return resultView_; }
    bool showsDropTarget() const;
    // The name and the statistics line, cut with "…" to their width (whole in the tooltip).
    vistrel::KZElidedLabel* nameLabel() const { return name_; }
    // Under the name: the search folder's path, elided in the middle (whole in the tooltip);
    // hidden while there is none.
    vistrel::KZElidedLabel* searchFolderLabel() const { return searchFolder_; }
    QLabel* warningMark() const { return warning_; }
    vistrel::KZSystemImageButton* favoriteButton() const { return favorite_; }
    vistrel::KZSystemImageButton* hiddenButton() const { return hidden_; }
    vistrel::KZSystemImageButton* settingsButton() const { return settings_; }
    vistrel::KZMultipleFilesDragAreaView* dropArea() const { return dropArea_; }
    // The drop area's prompt and the backing it stands on over the workflow's picture.
    QLabel* promptText() const { return promptText_; }
    vistrel::KZRoundedBox* promptBacking() const { return promptBacking_; }
    vistrel::KZElidedLabel* statisticsLabel() const { return statistics_; }
    QLabel* disabledLabel() const { return disabled_; }
    // Beneath "Disabled": a folder chooser whose choice becomes the search folder, saved.
    QPushButton* chooseSearchFolderButton() const { return chooseFolder_; }
    vistrel::KZElidedLabel* phaseLabel() const { return phase_; }
    vistrel::KZElidedLabel* subPhaseLabel() const { return subPhase_; }
    vistrel::KZPercentageHorizontalBar* progressBar() const { return bar_; }
    // Beneath the bar while a batch or undo runs: asks it to stop at its next safe point.
    QPushButton* stopButton() const { return stop_; }
    // The open settings sheet; null when closed.
    BRVSettingsSettingsSheetView* settingsSheet() const { return sheet_; }
    // The open preview of a drop (when "Replace at Once" is off); null when closed.
    BRVPreviewSheetView* previewSheet() const { return previewSheet_; }
    QPushButton* historyButton() const { return history_; }
    // The open History sheet; null when closed.
    BRVHistorySheetView* historySheet() const { return historySheet_; }

  protected:
    // The settings sheet opens only once the view is on screen.
    void showEvent(QShowEvent* event) override;
    // Files dropped on the "Disabled" notice are refused with the alert a drop on the row gives.
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // What follows an edit of the workflow.
    enum class Then { nothing, save };

    // The fields whose change, by any editor, makes the view ask the store to save soon.
    struct WatchedFields {
        WorkflowColor color;
        std::string name;
        std::string description;
        bool backupOriginalFiles = false;
        bool settingsDisclosured = false;
        bool zipBackup = false;
        bool replaceReadOnlyFiles = false;
        bool startReplacingImmediatelyAtDrop = true;
        BackupRetention keepBackups{};
        BRVWorkflow::UsedFilePolicy usedFilePolicy = BRVWorkflow::UsedFilePolicy::ignore;
        std::string usedFileSubfolder;

        explicit WatchedFields(const BRVWorkflow& workflow);
        friend bool operator==(const WatchedFields&, const WatchedFields&) = default;
    };

    QWidget* buildRestLayout();
    QWidget* buildHeader();
    QWidget* buildDropArea();
    QWidget* buildDisabledNotice();
    QWidget* buildStatisticsRow();
    QWidget* buildProgressLayout();

    void refresh();
    void showRest(const BRVWorkflow& workflow);
    void showProgress(const BRVWorkflow& workflow);
    // Shows the workflow's result, when the store has one, in the drop area's place.
    void showResult(const BRVWorkflow& workflow);
    void showSheet(const BRVWorkflow& workflow);
    void saveWatchedChanges(const BRVWorkflow& workflow);
    void edit(const std::function<void(BRVWorkflow&)>& change, Then then);

    BRVStore& store_;
    std::string workflowId_;
    std::optional<WatchedFields> watched_;

    std::shared_ptr<KZBrevand> brevand_;
    std::vector<std::string> foldersDragged_;
    std::vector<std::string> filesToReplace_;

    QStackedWidget* layouts_ = nullptr;
    QWidget* rest_ = nullptr;
    QWidget* progress_ = nullptr;
    QLabel* warning_ = nullptr;
    vistrel::KZElidedLabel* name_ = nullptr;
    vistrel::KZElidedLabel* searchFolder_ = nullptr;
    vistrel::KZSystemImageButton* favorite_ = nullptr;
    vistrel::KZSystemImageButton* hidden_ = nullptr;
    QStackedWidget* dropStates_ = nullptr;
    QWidget* enabledState_ = nullptr;
    QWidget* disabledState_ = nullptr;
    QWidget* resultState_ = nullptr;
    BRVBatchResultView* resultView_ = nullptr;
    // The result resultView_ shows.
    std::optional<BatchResult> shownResult_;
    UrlOpener openUrl_;
    vistrel::KZSharedCachedImage* picture_ = nullptr;
    vistrel::KZMultipleFilesDragAreaView* dropArea_ = nullptr;
    QLabel* promptSymbol_ = nullptr;
    QLabel* promptText_ = nullptr;
    vistrel::KZRoundedBox* promptBacking_ = nullptr;
    QLabel* disabled_ = nullptr;
    QPushButton* chooseFolder_ = nullptr;
    vistrel::KZDropArea::Chooser searchFolderChooser_;
    vistrel::KZElidedLabel* statistics_ = nullptr;
    QPushButton* history_ = nullptr;
    vistrel::KZSystemImageButton* settings_ = nullptr;
    vistrel::KZElidedLabel* phase_ = nullptr;
    vistrel::KZElidedLabel* subPhase_ = nullptr;
    vistrel::KZPercentageHorizontalBar* bar_ = nullptr;
    QPushButton* stop_ = nullptr;
    QPointer<BRVSettingsSettingsSheetView> sheet_;
    QPointer<BRVPreviewSheetView> previewSheet_;
    QPointer<BRVHistorySheetView> historySheet_;
};
