/*
 * The main window puts a sidebar of workflows beside a detail area, both filled from one BRVStore.
 * Choices in the list and the menus change the store, and the store's signals bring the change
 * back through showList, showSelection and showDetail, so the widgets follow the store and not one
 * another. A result that comes in out of sight becomes a desktop notification, and a mark in the
 * list if its workflow is not the selected one. Files can also be run by a workflow's name or
 * through a chooser; both select the workflow and hand the files to its detail view.
 */
#include "ui/brv_main_vew.h"

#include <algorithm>

#include <QAction>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QSplitter>
#include <QVBoxLayout>

#include "corvella/qt_paths.h"
#include "engine/batch_texts.h"
#include "project_version.h"
#include "ui/brevand_icon.h"
#include "ui/brv_preferences_view.h"
#include "ui/workflow_chooser.h"
#include "ui/workflow_list_item.h"
#include "ui/workflow_order.h"
#include "vistrel/kz_about_view.h"
#include "vistrel/kz_style.h"

namespace {

// The index of the button in the list's customButtonList. The constructor pushes it first, so a
// button put before it there would make showShowHidden change the wrong one.
constexpr std::size_t showHiddenButton = 0;

QString showHiddenSymbol(bool showHidden) {
    return showHidden ? QStringLiteral("eye") : QStringLiteral("eye.slash");
}

// Names what a click will do, while showHiddenSymbol shows the state as it is: with hidden
// workflows shown, the symbol is "eye" and the text offers to leave them out.
QString showHiddenDescription(bool showHidden) {
    return showHidden ? QStringLiteral("Leave Out Hidden Workflows")
                      : QStringLiteral("Show Hidden Workflows");
}

QStringList aboutLines() {
    return {QStringLiteral("Replaces files by name throughout a folder tree."),
            QStringLiteral("Version ") + QString::fromLatin1(projectVersion),
            QStringLiteral("Drop files on a workflow to replace every file of the same name."),
            QStringLiteral("Backups are kept in dated folders, zipped on request."),
            QStringLiteral("Built with Qt 6 Widgets and libzip."),
            QStringLiteral("Symbols from the freedesktop icon theme."),
            QStringLiteral("© The Brevand developers"),
            QStringLiteral("Free software under the GNU General Public License, version 3 or "
                           "later.")};
}

}  // namespace

BRVMainVew::BRVMainVew(BRVStore& store, vistrel::KZConfig& config, QWidget* parent)
    : QMainWindow(parent),
      store_(store),
      config_(config),
      openUrl_([](const QUrl& url) { QDesktopServices::openUrl(url); }),
      notify_([notifier = new DesktopNotifier(QDBusConnection::sessionBus(), this)](
                  const DesktopNotifier::Notification& notification) {
          // The notifier is a child of the window and goes with it, so the raw pointer held here
          // is good for as long as the window posts notifications.
          notifier->post(notification);
      }) {
    vistrel::KZLeftSideListView::Options options;
    options.selectionColor = vistrel::KZColor::orange();
    options.cellOverridesColor = true;
    options.useOverrideForIcon = false;
    // Kept in a member as well as in the options, because showEvent needs the same width for the
    // splitter's first sizes.
    sidebarShownWidth_ = sidebarWidth(config.toDouble("mainWindow", "leftSideW"));
    options.width = sidebarShownWidth_;
    options.showSearch = true;
    options.showHidden = store_.showHidden();
    options.addString = QStringLiteral("Add Preset");
    options.emptyHint = QString::fromLatin1(emptyListHint);
    options.showIcon = true;
    options.customButtonList.push_back({.iconName = showHiddenSymbol(store_.showHidden()),
                                        .description = showHiddenDescription(store_.showHidden()),
                                        .action = [this] { toggleShowHidden(); }});
    list_ = new vistrel::KZLeftSideListView(std::move(options));

    auto* detailHolder = new QWidget;
    detailArea_ = new QVBoxLayout(detailHolder);
    detailArea_->setContentsMargins(0, 0, 0, 0);

    setCentralWidget(buildContent(detailHolder, config));
    buildMenu();
    // The bounds belong to the content, so the menu bar's height is added on top. The menu must be
    // built by now, or its size hint would not count the menus.
    setMinimumSize(minimumContentSize.grownBy({0, menuBar()->sizeHint().height(), 0, 0}));
    setMaximumSize(maximumContentSize.grownBy({0, menuBar()->sizeHint().height(), 0, 0}));

    // The list only tells the store of the choice. The detail changes in the handler of
    // selectedSettingsIdChanged, which serves choices made from code in the same way.
    connect(list_, &vistrel::KZLeftSideListView::selectedItemIdChanged, this,
            [this](const std::optional<std::string>& id) { store_.setSelectedSettingsId(id); });
    connect(list_, &vistrel::KZLeftSideListView::addItemRequested, this, [this] { addWorkflow(); });
    // A search that leaves the selected workflow out of the list takes it out of the detail too.
    connect(list_, &vistrel::KZLeftSideListView::shownItemsChanged, this, [this] { showDetail(); });
    connect(list_, &vistrel::KZLeftSideListView::removeItemRequested, this,
            [this](const std::string& id) { askToRemoveWorkflow(id); });
    connect(list_, &vistrel::KZLeftSideListView::rowMenuRequested, this,
            [this](const std::string& id, const QPoint& at) { rowMenu(id)->popup(at); });
    connect(list_, &vistrel::KZLeftSideListView::filesDropped, this,
            [this](const std::string& id, const std::vector<corvella::FileUrl>& urls) {
                // Files dropped on a row run without selecting it, so their result can come in
                // while another workflow is shown; takeResult then tells of it.
                store_.startBatch({.workflowId = id, .urls = urls});
            });
    connect(&store_, &BRVStore::settingsListChanged, this, [this] {
        showList();
        showDetail();
    });
    connect(&store_, &BRVStore::showHiddenChanged, this, [this] {
        // The list's own flag and the button are set before the items, so the new list comes in
        // under the new setting.
        showShowHidden();
        showList();
    });
    connect(&store_, &BRVStore::resultReady, this,
            [this](const QString& id) { takeResult(id.toStdString()); });
    connect(&store_, &BRVStore::selectedSettingsIdChanged, this, [this] {
        // Choosing a workflow counts as having seen its result, so its mark goes. The list is
        // built again only if there was a mark to take away.
        if (const auto& selected = store_.selectedSettingsId();
            selected && marked_.erase(*selected) > 0) {
            showList();
        }
        // Needed even after showList, which leaves the selection alone when the items have not
        // changed.
        showSelection();
        showDetail();
        // A failed save is shown by the store's alert.
        static_cast<void>(store_.save());
    });

    // Quitting from the menu or the tray destroys the window without hiding it first.
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this,
            [this] { keepPlace(); });

    // The signals tell only of changes, so what the store already holds is shown here once.
    showList();
    showSelection();
    showDetail();
}

// Size and place are restored apart from each other, and each only as a pair: a stored width
// without a height gives firstSize, and an x without a y leaves the place to the window manager.
void BRVMainVew::placeWindow(QSize firstSize) {
    const auto stored = [this](const char* key) {
        return config_.toDouble(QStringLiteral("mainWindow"), QString::fromLatin1(key));
    };
    const std::optional<double> width = stored("width");
    const std::optional<double> height = stored("height");
    resize(width && height ? QSize(static_cast<int>(*width), static_cast<int>(*height))
                           : firstSize);
    const std::optional<double> x = stored("x");
    const std::optional<double> y = stored("y");
    if (!x || !y) {
        return;
    }
    const QPoint place(static_cast<int>(*x), static_cast<int>(*y));
    // A place on a screen that is gone is left to the window manager.
    if (QGuiApplication::screenAt(place + QPoint(20, 20)) != nullptr) {
        move(place);
    }
}

void BRVMainVew::hideEvent(QHideEvent* event) {
    QMainWindow::hideEvent(event);
    // A spontaneous hide comes from the window system, as when the window is minimized. The place
    // is kept only when the program itself hides or closes the window.
    if (!event->spontaneous()) {
        keepPlace();
    }
}

// Writes nothing while the window is minimized, maximized or full screen, since its geometry then
// is not the one to restore; the values stored earlier stay. pos() counts the window frame and
// width() and height() do not, which fits the move() and resize() that placeWindow uses.
void BRVMainVew::keepPlace() {
    if (isMinimized() || isMaximized() || isFullScreen()) {
        return;
    }
    const QString section = QStringLiteral("mainWindow");
    config_.setDouble(section, QStringLiteral("x"), pos().x());
    config_.setDouble(section, QStringLiteral("y"), pos().y());
    config_.setDouble(section, QStringLiteral("width"), width());
    config_.setDouble(section, QStringLiteral("height"), height());
}

void BRVMainVew::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Only the first show sets the sizes, as the splitter's width is not settled before that. With
    // a splitter 1000 wide and a sidebar of 220, they are 220 and 780. Later shows leave the width
    // the user has dragged to.
    if (!sidebarPlaced_) {
        sidebarPlaced_ = true;
        splitter_->setSizes({sidebarShownWidth_, splitter_->width() - sidebarShownWidth_});
    }
}

// Falls back to the list's default width when nothing is stored. The fraction is cut off before
// the bounds apply, so 250.9 counts as 250, and a stored width out of bounds becomes the nearest
// bound.
int BRVMainVew::sidebarWidth(std::optional<double> stored) {
    const double width = stored.value_or(vistrel::KZLeftSideListView::defaultWidth);
    return std::clamp(static_cast<int>(width), sidebarMinWidth, sidebarMaxWidth);
}

QWidget* BRVMainVew::buildContent(QWidget* detailHolder, vistrel::KZConfig& config) {
    // The list keeps the width it was given until the splitter moves it within the bounds.
    list_->setMinimumWidth(sidebarMinWidth);
    list_->setMaximumWidth(sidebarMaxWidth);
    splitter_ = new QSplitter(Qt::Horizontal);
    splitter_->addWidget(list_);
    splitter_->addWidget(detailHolder);
    // Without this, a drag could fold the list or the detail away to nothing despite their minimum
    // widths.
    splitter_->setChildrenCollapsible(false);
    // The detail has the only stretch factor, so it takes the change when the window is resized
    // and the sidebar keeps its width.
    splitter_->setStretchFactor(1, 1);
    // The lambda holds a reference to config, not a copy, so the config must live as long as the
    // splitter can be moved.
    connect(splitter_, &QSplitter::splitterMoved, this,
            [this, &config] { config.setDouble("mainWindow", "leftSideW", list_->width()); });

    content_ = new QWidget;
    auto* row = new QHBoxLayout(content_);
    row->setContentsMargins(4, 4, 4, 4);
    row->addWidget(splitter_);
    content_->setMinimumSize(minimumContentSize);
    content_->setMaximumSize(maximumContentSize);
    content_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

    // Stretches on every side take what lies beyond the content's largest size.
    auto* frame = new QWidget;
    auto* columns = new QHBoxLayout;
    columns->setContentsMargins(0, 0, 0, 0);
    columns->addStretch(0);
    // The content's factor of 1 against the stretches' 0 lets it grow first. Once it is at its
    // largest, the stretches share the rest, which keeps it in the middle.
    columns->addWidget(content_, 1);
    columns->addStretch(0);
    auto* rows = new QVBoxLayout(frame);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->addStretch(0);
    rows->addLayout(columns, 1);
    rows->addStretch(0);
    return frame;
}

// Builds the rows from the store's visible workflows in order of last use. It is static and takes
// the marks as an argument, so chooseWorkflowFor can use it with an empty set to get the same
// order.
std::vector<vistrel::KZLeftSideItem> BRVMainVew::listItems(const BRVStore& store,
                                                           const std::set<std::string>& marked) {
    std::vector<vistrel::KZLeftSideItem> items;
    for (BRVWorkflow& workflow : sortedByLastUse(store.visibleSettingsList())) {
        vistrel::KZLeftSideItem item = vistrel::KZLeftSideItem::from(WorkflowListItem(workflow));
        // The mark takes the place of the row's usual second line, which comes back once the id is
        // out of the set.
        if (marked.contains(item.id)) {
            item.sub = resultMark;
        }
        if (workflow.performing.performing) {
            item.progress = workflow.performing.progressShown;
        }
        items.push_back(std::move(item));
    }
    return items;
}

// Gives the notification's title and body. Without failures the body is the result's summary
// alone. With three failures it has a second line: the count text for 3, then what failed first
// and why; the other two are only counted.
std::pair<QString, QString> BRVMainVew::notificationTexts(const std::string& workflowName,
                                                          const BatchResult& result) {
    const auto printable = [](const std::string& text) {
        return QString::fromStdString(batch_texts::printable(text));
    };
    const QString summary = printable(workflowName);
    if (result.failures.empty()) {
        return {summary, printable(summaryOf(result))};
    }
    const FailureEntry& first = result.failures.front();
    // Each line made printable by itself: a name holding a line break stays on its line.
    return {summary, printable(summaryOf(result)) + QLatin1Char('\n') +
                         printable(failuresText(result.failures.size()) + ": " + first.what + ": " +
                                   first.reason)};
}

// True when the user can be taken to have the result before them: the workflow is selected and the
// window is neither hidden nor minimized. A window merely covered by others still counts as
// visible.
bool BRVMainVew::showsWorkflow(const std::string& id) const {
    return store_.selectedSettingsId() == id && isVisible() && !isMinimized();
}

// Tells of a result the window is not showing. Nothing happens when the result or the workflow is
// already gone, or when the detail view has it in sight.
void BRVMainVew::takeResult(const std::string& workflowId) {
    const BatchResult* result = store_.result(workflowId);
    const BRVWorkflow* workflow = store_.workflow(workflowId);
    if (result == nullptr || workflow == nullptr || showsWorkflow(workflowId)) {
        return;
    }
    const auto [summary, body] = notificationTexts(workflow->name, *result);
    DesktopNotifier::Notification notification{.summary = summary, .body = body};
    // A notification can be clicked long after it was posted, so its actions hold a QPointer,
    // which turns null with the window, and copies of the ids instead of pointers into the store.
    notification.actions.push_back({.key = QStringLiteral("show"),
                                    .label = QString::fromLatin1(showActionLabel),
                                    .invoke = [self = QPointer<BRVMainVew>(this), workflowId] {
                                        if (self) {
                                            self->showWorkflow(workflowId);
                                        }
                                    }});
    // Undo is offered only for a batch that has a record in the journal and left something to take
    // back; the result of an undo, for one, gets no such button.
    if (result->kind == BatchResult::Kind::batch && !result->recordId.empty() &&
        result->leftSomethingToTakeBack()) {
        notification.actions.push_back({.key = QStringLiteral("undo"),
                                        .label = QString::fromLatin1(undoActionLabel),
                                        .invoke = [self = QPointer<BRVMainVew>(this), workflowId,
                                                   recordId = result->recordId] {
                                            if (BRVMainVew* window = self.data()) {
                                                // The workflow is shown before the undo starts, so
                                                // that the undo's own result finds it on screen and
                                                // needs no further notification.
                                                window->showWorkflow(workflowId);
                                                window->store_.undoBatch(workflowId, recordId);
                                            }
                                        }});
    }
    notify_(notification);
    // A selected workflow gets no mark even if the window is hidden: marks go when the selection
    // changes, and choosing the same workflow again would not change it. A second result for a
    // marked row does not build the list again.
    if (store_.selectedSettingsId() != workflowId && marked_.insert(workflowId).second) {
        showList();
    }
}

void BRVMainVew::showWorkflow(const std::string& id) {
    if (store_.workflow(id) == nullptr) {
        return;
    }
    // The search goes first: with a search text that leaves the workflow's row out, showDetail
    // would show the placeholder instead of its detail.
    list_->setSearchText(QString());
    store_.setSelectedSettingsId(id);
    // Brings the window back if it is hidden or minimized; raising and activating alone would not.
    showNormal();
    raise();
    activateWindow();
}

// Returns with the prompt still open; the workflow is added in the callback, once a name is given.
// The list then follows through settingsListChanged.
vistrel::KZNamePrompt* BRVMainVew::addWorkflow() {
    return vistrel::KZAddName::selectName(
        QStringLiteral("Add Settings"), QStringLiteral("Select Settings Name"),
        QStringLiteral("BRV Settings"),
        // A failed save is shown by the store's alert.
        [this](const std::string& name) { static_cast<void>(store_.addWorkflow(name)); }, this);
}

// Puts the name in as it is, so the caller makes it printable first. For Logos the question reads:
// Remove "Logos"?
std::string BRVMainVew::removeQuestion(const std::string& name) {
    return "Remove \"" + name + "\"?";
}

void BRVMainVew::askToRemoveWorkflow(const std::string& id) {
    const BRVWorkflow* workflow = store_.workflow(id);
    if (workflow == nullptr) {
        return;
    }
    // The answer comes after this method has returned, so the callback keeps a copy of the id and
    // a QPointer, not the workflow pointer, which may no longer be good by then.
    corvella::KZAlert::confirm({.message = removeQuestion(batch_texts::printable(workflow->name)),
                                .informativeText = removeInformation,
                                .goButton = removeButtonText},
                               [self = QPointer<BRVMainVew>(this), id](auto choice) {
                                   if (choice == corvella::KZAlert::Choice::go && self) {
                                       self->removeWorkflow(id);
                                   }
                               });
}

vistrel::KZNamePrompt* BRVMainVew::askToRenameWorkflow(const std::string& id) {
    const BRVWorkflow* workflow = store_.workflow(id);
    if (workflow == nullptr) {
        return nullptr;
    }
    // The message shows the name in printable form, but the text to edit is the raw name, so that
    // characters changed only for display do not slip into the stored one.
    return vistrel::KZAddName::selectName(
        QStringLiteral("Rename Workflow"),
        QString::fromStdString("New name of \"" + batch_texts::printable(workflow->name) + "\""),
        QString::fromStdString(workflow->name),
        [this, id](const std::string& name) {
            // A failed save is shown by the store's alert.
            static_cast<void>(store_.renameWorkflow(id, name));
        },
        this);
}

// The menu deletes itself when it closes, so a caller must not keep the pointer past that. For an
// unknown id it comes back empty, not null. The actions keep the id and look the workflow up
// again, since it can change or go while the menu is open.
QMenu* BRVMainVew::rowMenu(const std::string& id) {
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const BRVWorkflow* workflow = store_.workflow(id);
    if (workflow == nullptr) {
        return menu;
    }
    menu->addAction(QStringLiteral("Rename…"), this, [this, id] { askToRenameWorkflow(id); });
    menu->addAction(QStringLiteral("Duplicate"), this,
                    // A failed save is shown by the store's alert.
                    [this, id] { static_cast<void>(store_.duplicateWorkflow(id)); });
    QAction* showFolder = menu->addAction(QStringLiteral("Show Search Folder"), this, [this, id] {
        if (const BRVWorkflow* shown = store_.workflow(id)) {
            openUrl_(corvella::urlOfPath(shown->searchFolder));
        }
    });
    // Checked once, as the menu is built; the folder is not watched while the menu is open.
    showFolder->setEnabled(workflow->searchFolderIsFolder());
    menu->addAction(QStringLiteral("History…"), this, [this, id] {
        // The selection comes first because its signal makes showDetail put this workflow's view
        // in detail_. The check after it keeps the sheet from opening for another workflow, or on
        // no view at all.
        store_.setSelectedSettingsId(id);
        if (detail_ != nullptr && detail_->workflowId() == id) {
            detail_->openHistory();
        }
    });
    menu->addSeparator();
    menu->addAction(QStringLiteral("Remove…"), this, [this, id] { askToRemoveWorkflow(id); });
    return menu;
}

// The name must match exactly, and the first match wins when two workflows share it. The search
// goes through settingsList, not the visible list that the sidebar shows. An unknown name is told
// twice, to the user by an alert and to the caller through ended, and gives false.
bool BRVMainVew::runWorkflowNamed(const std::string& workflowName,
                                  const std::vector<corvella::FileUrl>& urls,
                                  BRVStore::BatchEnded ended) {
    const auto refuse = [&ended](const std::string& text) {
        if (ended) {
            ended({.refusal = BRVStore::Refusal{BRVStore::Refusal::Rule::noSuchWorkflow, text}});
        }
    };
    const auto& workflows = store_.settingsList();
    const auto named = std::find_if(
        workflows.begin(), workflows.end(),
        [&workflowName](const BRVWorkflow& workflow) { return workflow.name == workflowName; });
    if (named == workflows.end()) {
        const std::string text = "No workflow is named \"" + batch_texts::printable(workflowName) +
                                 "\": the files were left as they are.";
        corvella::KZAlert::ok(noSuchWorkflowTitle, text);
        refuse(text);
        return false;
    }
    return runWorkflow(named->id, workflowName, urls, std::move(ended));
}

bool BRVMainVew::runWorkflow(const std::string& id, const std::string& name,
                             const std::vector<corvella::FileUrl>& urls,
                             BRVStore::BatchEnded ended) {
    // Choosing it saves, which may take in a list another process stored: keep the id only.
    store_.setSelectedSettingsId(id);
    // Counts on showDetail having run inside the call above, so that detail_ is already the view
    // of the chosen workflow.
    if (detail_ == nullptr || detail_->workflowId() != id) {
        if (ended) {
            ended(
                {.refusal = BRVStore::Refusal{
                     BRVStore::Refusal::Rule::noSuchWorkflow,
                     "The workflow \"" + batch_texts::printable(name) +
                         "\" went away before its files could run: they were left as they are."}});
        }
        return false;
    }
    // From here the detail view has the callback. True means the files were handed over, not that
    // the batch went well.
    detail_->dropUrls(urls, std::move(ended));
    return true;
}

// Opens the chooser and returns at once; the files run from its callback, which therefore keeps
// its own copies of the urls and of ended.
WorkflowChooser* BRVMainVew::chooseWorkflowFor(const std::vector<corvella::FileUrl>& urls,
                                               BRVStore::BatchEnded ended) {
    WorkflowChooser::Setup setup{.fileCount = urls.size()};
    // In the list's order.
    for (const vistrel::KZLeftSideItem& item : listItems(store_, {})) {
        setup.workflows.push_back({.id = item.id, .name = item.name});
    }
    setup.chosen = [this, urls, ended = std::move(ended)](std::optional<std::string> id) {
        const BRVWorkflow* workflow = id ? store_.workflow(*id) : nullptr;
        // Closing the chooser without a choice and choosing a workflow that was removed meanwhile
        // end the same way, as cancelled.
        if (workflow == nullptr) {
            if (ended) {
                ended({.refusal = BRVStore::Refusal{
                           BRVStore::Refusal::Rule::cancelled,
                           "No workflow was chosen: the files were left as they are."}});
            }
            return;
        }
        runWorkflow(*id, workflow->name, urls, ended);
    };
    auto* chooser = new WorkflowChooser(std::move(setup), this);
    chooser->open();
    return chooser;
}

void BRVMainVew::setUrlOpener(BRVWorkflowDetailView::UrlOpener opener) {
    openUrl_ = std::move(opener);
    // The view now open gets the new opener here; views made later get it in showDetail.
    if (detail_ != nullptr) {
        detail_->setUrlOpener(openUrl_);
    }
}

// The id to select once the given one is removed: the next in the list, or the one before if it
// was last. Of a, b and c, b gives c and c gives b. A list of a alone, or an id not in the list,
// gives none.
std::optional<std::string> BRVMainVew::neighbourOf(const std::vector<std::string>& shownIds,
                                                   const std::string& id) {
    const auto found = std::find(shownIds.begin(), shownIds.end(), id);
    if (found == shownIds.end()) {
        return std::nullopt;
    }
    if (std::next(found) != shownIds.end()) {
        return *std::next(found);
    }
    if (found != shownIds.begin()) {
        return *std::prev(found);
    }
    return std::nullopt;
}

void BRVMainVew::removeWorkflow(const std::string& id) {
    // Both answers must be taken before the removal, after which the row is gone from the list and
    // the selection may have changed.
    const std::optional<std::string> neighbour = neighbourOf(list_->shownItemIds(), id);
    const bool wasSelected = store_.selectedSettingsId() == id;
    // A failed save is shown by the store's alert.
    static_cast<void>(store_.removeWorkflow(id));
    // The selection moves only if the removed workflow was the selected one. The neighbour is
    // looked up again because the removal can change more of the store's list than the one entry.
    if (wasSelected && neighbour && store_.workflow(*neighbour) != nullptr) {
        store_.setSelectedSettingsId(neighbour);
    }
}

void BRVMainVew::toggleShowHidden() {
    // The button and the list are not touched here: they change in the handler of
    // showHiddenChanged, so a change made elsewhere shows in the same way.
    store_.setShowHidden(!store_.showHidden());
    // A failed save is shown by the store's alert.
    static_cast<void>(store_.save());
}

void BRVMainVew::showAbout() {
    vistrel::KZAboutView::show(QStringLiteral("Brevand 2"), QPixmap::fromImage(brevandIcon(128)),
                               aboutLines(), this);
}

void BRVMainVew::buildMenu() {
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    new_ = file->addAction(QStringLiteral("&New Workflow…"), QKeySequence::New, this,
                           [this] { addWorkflow(); });
    file->addSeparator();
    quit_ = file->addAction(QStringLiteral("&Quit"), QKeySequence::Quit, this,
                            [] { QCoreApplication::quit(); });
    // The roles given to Quit, Preferences and About let Qt move them to the application menu on
    // macOS; elsewhere they stay where they are added.
    quit_->setMenuRole(QAction::QuitRole);

    QMenu* edit = menuBar()->addMenu(QStringLiteral("&Edit"));
    find_ = edit->addAction(QStringLiteral("&Find"), QKeySequence::Find, this, [this] {
        list_->searchField()->setFocus(Qt::ShortcutFocusReason);
        // Selects the old search text, so that typing replaces it.
        list_->searchField()->selectAll();
    });
    settings_ = edit->addAction(QStringLiteral("Workflow &Settings…"),
                                QKeySequence(Qt::CTRL | Qt::Key_Comma), this, [this] {
                                    if (detail_ != nullptr) {
                                        detail_->openSettings();
                                    }
                                });

    edit->addSeparator();
    preferences_ = edit->addAction(QStringLiteral("&Preferences…"), this, [this] {
        auto* preferences =
            new BRVPreferencesView(store_, BRVPreferencesView::desktopSetup(), this);
        // open() returns at once, so the dialog must live on the heap and delete itself when
        // closed.
        preferences->setAttribute(Qt::WA_DeleteOnClose);
        preferences->open();
    });
    preferences_->setMenuRole(QAction::PreferencesRole);

    QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
    about_ = help->addAction(QStringLiteral("About Brevand 2"), QKeySequence(Qt::Key_F1), this,
                             [this] { showAbout(); });
    about_->setMenuRole(QAction::AboutRole);
}

// Gives the list new items only when something in them differs from what it shows, so signals that
// change nothing visible do not rebuild the rows.
void BRVMainVew::showList() {
    std::vector<vistrel::KZLeftSideItem> items = listItems(store_, marked_);
    if (items == shownItems_) {
        return;
    }
    // The copy is kept before the items are moved into the list; the next call compares against
    // it.
    shownItems_ = items;
    list_->setList(std::move(items));
    // The new rows need the selection set again, as it belongs to the store and not to the items.
    list_->setSelectedItemId(store_.selectedSettingsId());
}

void BRVMainVew::showShowHidden() {
    list_->setShowHidden(store_.showHidden());
    list_->setCustomButton(showHiddenButton, showHiddenSymbol(store_.showHidden()),
                           showHiddenDescription(store_.showHidden()));
}

void BRVMainVew::showSelection() {
    list_->setSelectedItemId(store_.selectedSettingsId());
}

// Puts either the chosen workflow's detail or the "Select Preset" page in the detail area. After
// each call just one of detail_ and selectPresetPage_ is set, and the early returns rely on that.
void BRVMainVew::showDetail() {
    const std::optional<std::string>& selected = store_.selectedSettingsId();
    // A search text of spaces alone does not count as a search. During a real one, a selected
    // workflow without a row in the list is treated as none.
    const bool searching = !list_->searchText().trimmed().isEmpty();
    const BRVWorkflow* workflow = selected && (!searching || list_->rowView(*selected) != nullptr)
                                      ? store_.workflow(*selected)
                                      : nullptr;
    // The same workflow keeps its view, so a change elsewhere in the list does not throw away what
    // is open or entered in it.
    if (workflow != nullptr && detail_ != nullptr && detail_->workflowId() == workflow->id) {
        return;
    }
    if (workflow == nullptr && selectPresetPage_ != nullptr) {
        return;
    }
    // The old view may be the sender of the change being handled: it goes once control is back
    // in the event loop.
    for (QWidget* old : {static_cast<QWidget*>(detail_), selectPresetPage_}) {
        if (old != nullptr) {
            // Hidden and taken out of the layout right away, since deleteLater leaves the widget
            // alive for a while and it would otherwise sit beside its successor.
            old->hide();
            detailArea_->removeWidget(old);
            old->deleteLater();
        }
    }
    // Cleared at once, so that nothing reaches a widget waiting to be deleted. The label is a
    // child of the page and goes with it.
    detail_ = nullptr;
    selectPresetPage_ = nullptr;
    selectPreset_ = nullptr;
    if (workflow != nullptr) {
        detail_ = new BRVWorkflowDetailView(store_, workflow->id);
        // A new view must get the window's current opener, or one set earlier through setUrlOpener
        // would be lost at the next change of workflow.
        detail_->setUrlOpener(openUrl_);
        detailArea_->addWidget(detail_);
        detail_->show();
        return;
    }
    selectPresetPage_ = new QWidget;
    auto* column = new QVBoxLayout(selectPresetPage_);
    selectPreset_ = new QLabel(QStringLiteral("Select Preset"));
    column->addStretch(1);
    column->addWidget(selectPreset_, 0, Qt::AlignCenter);
    column->addStretch(1);
    detailArea_->addWidget(selectPresetPage_);
    selectPresetPage_->show();
}
