#pragma once

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <QMainWindow>
#include <QSize>

#include "store/brv_store.h"
#include "ui/brv_workflow_detail_view.h"
#include "ui/desktop_notifier.h"
#include "vistrel/kz_add_name.h"
#include "vistrel/kz_config.h"
#include "vistrel/kz_left_side_item.h"
#include "vistrel/kz_left_side_list_view.h"

class QAction;
class QLabel;
class QMenu;
class QSplitter;
class QVBoxLayout;

// The application's window: the workflow list on the left and the detail area of the selected
// workflow beside it, with the menu item "About Brevand 2". It owns no data: it shows the store
// and hands every action of the user to it.
class WorkflowChooser;

class BRVMainVew : public QMainWindow {
    Q_OBJECT
  public:
    BRVMainVew(BRVStore& store, vistrel::KZConfig& config, QWidget* parent = nullptr);

    // What the list shows: the store's visible workflows, the most recently used first, those in
    // `marked` with the trailing note resultMark, those running with their progress.
    static std::vector<vistrel::KZLeftSideItem> listItems(const BRVStore& store,
                                                          const std::set<std::string>& marked);
    // The note of a row whose workflow has a result not seen yet.
    static constexpr const char* resultMark = "\u25CF";

    // What posts a desktop notification; DesktopNotifier unless a test puts its own here.
    using Notify = std::function<void(const DesktopNotifier::Notification& notification)>;
    void setNotifier(Notify notify) { notify_ = std::move(notify); }
    // The texts of the notification of a result of the workflow named `workflowName`: the name
    // as its summary, the result beneath, with its first failure:
    //   notificationTexts("Site", {.files = 2, .written = 12, .failures = {one}})
    //       == {"Site", "Replaced 2 files (12 bytes)\n1 failure: Could not replace /s/x.png:
    //       denied"}
    static std::pair<QString, QString> notificationTexts(const std::string& workflowName,
                                                         const BatchResult& result);
    // The buttons of that notification: "Show" (the window forward, on that workflow), and
    // "Undo" for a batch that left something to take back.
    static constexpr const char* showActionLabel = "Show";
    static constexpr const char* undoActionLabel = "Undo";
    // Whether the workflow `id` is on screen: selected in a window that is shown.
    bool showsWorkflow(const std::string& id) const;
    // The workflows whose rows carry resultMark.
    const std::set<std::string>& markedWorkflows() const { return marked_; }

    // The window's limits and the sidebar's width bounds. Content beyond the limits (a window
    // maximised or tiled by a window manager that ignores them) stays at its largest, centred.
    static constexpr QSize minimumContentSize{496, 240};
    static constexpr QSize maximumContentSize{720, 540};
    static constexpr int sidebarMinWidth = 160;
    static constexpr int sidebarMaxWidth = 300;
    // The sidebar width to show for the stored "mainWindow/leftSideW": clamped into its bounds,
    // the list's default width when none is stored.
    //   sidebarWidth(2000) == sidebarMaxWidth, sidebarWidth(std::nullopt) == 200
    static int sidebarWidth(std::optional<double> stored);

    vistrel::KZLeftSideListView* listView() const { return list_; }
    // The list and the detail area, side by side, and the splitter between them.
    QWidget* content() const { return content_; }
    QSplitter* splitter() const { return splitter_; }
    // The detail view of the selected workflow; null while "Select Preset" is shown (also while
    // a search in the list leaves the selected workflow out).
    BRVWorkflowDetailView* detailView() const { return detail_; }
    // The "Select Preset" text; null while a workflow is shown.
    QLabel* selectPresetLabel() const { return selectPreset_; }
    QAction* aboutAction() const { return about_; }
    // The menu bar's actions: New Workflow (Ctrl+N), Quit (Ctrl+Q), Find (Ctrl+F, the list's
    // search field), Workflow Settings (Ctrl+,, the selected workflow's settings sheet); About
    // takes F1.
    QAction* newAction() const { return new_; }
    QAction* quitAction() const { return quit_; }
    QAction* findAction() const { return find_; }
    QAction* settingsAction() const { return settings_; }
    // Edit > Preferences…: the application's preferences (BRVPreferencesView).
    QAction* preferencesAction() const { return preferences_; }

    // What opens a folder in the file manager ("Show Search Folder", and the detail view's "Show
    // Backup"); QDesktopServices::openUrl unless a test puts its own here.
    void setUrlOpener(BRVWorkflowDetailView::UrlOpener opener);

    // The context menu of the row of workflow `id`: Rename…, Duplicate, Show Search Folder,
    // History…, Remove… (asking first). It deletes itself when closed; the caller shows it.
    QMenu* rowMenu(const std::string& id);
    // Runs the workflow named `workflowName` on `urls` as a drop on it does (a start with files
    // and --workflow): it is chosen, and its drop area takes them. The alert "No Such Workflow"
    // names it when no workflow has that name; false then. `ended` is told once how the request
    // ended (refused with Rule::noSuchWorkflow and the alert's text when the name is no one's).
    bool runWorkflowNamed(const std::string& workflowName,
                          const std::vector<corvella::FileUrl>& urls,
                          BRVStore::BatchEnded ended = {});
    static constexpr const char* noSuchWorkflowTitle = "No Such Workflow";
    // Asks which workflow runs on `urls`, which came without one (opened with Brevand from a file
    // manager): the chooser lists the workflows the list shows; the chosen one runs on them as
    // runWorkflowNamed runs it. Cancelled, `ended` is told the refusal (Rule::cancelled).
    WorkflowChooser* chooseWorkflowFor(const std::vector<corvella::FileUrl>& urls,
                                       BRVStore::BatchEnded ended = {});

    // Opens the prompt that renames the workflow `id`, holding its name.
    vistrel::KZNamePrompt* askToRenameWorkflow(const std::string& id);

    // Opens the name prompt of a new workflow; the confirmed name is added to the store.
    vistrel::KZNamePrompt* addWorkflow();
    // Asks whether to remove the workflow with this id, naming it (removeQuestion), and removes
    // it when the user says so. The remove button and the Delete key come here.
    void askToRemoveWorkflow(const std::string& id);
    // Removes every workflow with this id from the store, without confirmation, and saves. The
    // selected one hands the selection to its neighbour in the list (neighbourOf).
    void removeWorkflow(const std::string& id);
    // The row that takes the selection when `id` goes: the one below it, else the one above;
    // none when `id` is not shown or is alone.
    //   neighbourOf({"a", "b", "c"}, "b") == "c", neighbourOf({"a", "b", "c"}, "c") == "b"
    static std::optional<std::string> neighbourOf(const std::vector<std::string>& shownIds,
                                                  const std::string& id);
    // What the list says while it holds no workflow.
    static constexpr const char* emptyListHint = "No workflows yet. Click + below to add one.";
    // The question before a workflow named `name` is removed, and its go button.
    //   removeQuestion("Site") == "Remove \"Site\"?"
    static std::string removeQuestion(const std::string& name);
    static constexpr const char* removeInformation =
        "Its settings and statistics are removed. No file is touched: its search folder, its "
        "backups and the history of its batches stay.";
    static constexpr const char* removeButtonText = "Remove";
    void toggleShowHidden();
    void showAbout();

    // Puts the window where it was when last hidden or quit, at that size within its limits
    // (mainWindow/x, y, width and height in the kit's settings); the first time, or when that
    // place is on no screen now, at `firstSize` where the window manager puts it.
    void placeWindow(QSize firstSize);

  protected:
    // The sidebar takes its width once the window has its first size.
    void showEvent(QShowEvent* event) override;
    // The window's place and size are kept for the next start (placeWindow).
    void hideEvent(QHideEvent* event) override;

  private:
    // Runs the workflow `id` on `urls` as a drop on it does; false when it cannot be chosen.
    bool runWorkflow(const std::string& id, const std::string& name,
                     const std::vector<corvella::FileUrl>& urls, BRVStore::BatchEnded ended);

    void buildMenu();
    void keepPlace();
    void showList();
    void showShowHidden();
    void showSelection();
    void showDetail();
    // A workflow's batch or undo ended: the result is shown in place, or else notified and marked.
    void takeResult(const std::string& workflowId);
    // The window forward, showing the workflow `id` (a notification's "Show").
    void showWorkflow(const std::string& id);

    // Lays out the list and the detail area within the window's limits, centred beyond them.
    QWidget* buildContent(QWidget* detailHolder, vistrel::KZConfig& config);

    BRVStore& store_;
    vistrel::KZConfig& config_;
    vistrel::KZLeftSideListView* list_;
    QWidget* content_ = nullptr;
    QSplitter* splitter_ = nullptr;
    int sidebarShownWidth_ = 0;
    bool sidebarPlaced_ = false;
    QVBoxLayout* detailArea_;
    BRVWorkflowDetailView* detail_ = nullptr;
    QLabel* selectPreset_ = nullptr;
    QWidget* selectPresetPage_ = nullptr;
    QAction* about_ = nullptr;
    QAction* new_ = nullptr;
    QAction* quit_ = nullptr;
    QAction* find_ = nullptr;
    QAction* settings_ = nullptr;
    QAction* preferences_ = nullptr;
    BRVWorkflowDetailView::UrlOpener openUrl_;
    // The items last handed to the list, to skip rebuilding it when nothing it shows changed.
    std::vector<vistrel::KZLeftSideItem> shownItems_;
    std::set<std::string> marked_;
    Notify notify_;
};
