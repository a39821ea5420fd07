// The main window: list contents and order, show-hidden, selection, add and remove.
#include <filesystem>
#include <fstream>

#include <QAction>
#include <QFile>
#include <QFontDatabase>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScopeGuard>
#include <QScrollArea>
#include <QSplitter>
#include <QTest>

#include "corvella/execution.h"
#include "corvella/prefs_storage.h"
#include "support/temp_tree.h"
#include "ui/brv_main_vew.h"
#include "ui/brv_settings_settings_sheet_view.h"
#include "ui/brv_workflow_detail_view.h"
#include "ui_test_support.h"
#include "vistrel/kz_about_view.h"
#include "vistrel/kz_elided_label.h"
#include "vistrel/kz_left_side_row_view.h"
#include "vistrel/kz_rounded_box.h"
#include "vistrel/kz_style.h"
#include "vistrel/kz_system_image_button.h"

namespace {

// One configuration is shared by the windows of all the tests. Being a local static it is built at
// the first call, not at program start. What one test stores in it can still be there for the
// next, so tests that depend on a stored value set it or remove the file first.
vistrel::KZConfig& config() {
    static vistrel::KZConfig shared(vistrel::KZConfig::defaultFileName(),
                                    vistrel::KZConfig::MissingNumbers::unreported);
    return shared;
}

// Gives a braced list a definite type inside QCOMPARE: the macro's arguments cannot be a bare
// list, since its commas would split them and no type could be deduced.
std::vector<std::string> ids(std::initializer_list<std::string> list) {
    return list;
}

// The visible top-level window of type Window, if any.
template <class Window>
Window* openWindow() {
    // Qt lists hidden top-level widgets too, for example a dialog already closed but not yet
    // deleted, hence the check for visibility. With several windows of the type open, the first in
    // Qt's list is returned, and that order is not defined.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* window = qobject_cast<Window*>(widget);
            window != nullptr && window->isVisible()) {
            return window;
        }
    }
    return nullptr;
}

// Finds the prompt without a pointer from the window that opened it; null once it has been
// accepted or rejected and is hidden.
vistrel::KZNamePrompt* openPrompt() {
    return openWindow<vistrel::KZNamePrompt>();
}

// The action of `menu` reading `text`; null when it has none.
QAction* menuAction(const QMenu* menu, const QString& text) {
    // actions() returns a list by value, so it is kept in a variable: begin() and end() must
    // belong to the same list.
    const QList<QAction*> actions = menu->actions();
    // The text must match exactly, including the single ellipsis character in entries such as
    // "Rename…".
    const auto found = std::find_if(actions.begin(), actions.end(), [&text](const QAction* action) {
        return action->text() == text;
    });
    return found == actions.end() ? nullptr : *found;
}

}  // namespace

// Each test builds a store, usually fills it through uitest::addWorkflow, and then opens a window
// on it; workflows and selection are mostly set before the window, so that its first state is
// tested too. Actions come in as real clicks and keys or as direct calls, and the outcome is read
// from the window's views and from the store. A second BRVStore, made afterwards, reads what was
// saved. Work that needs the event loop is awaited with the QTRY macros, and plain QCOMPARE marks
// what must already hold when the call returns.
class MainViewTest : public QObject {
    Q_OBJECT

  private slots:
    // QtTest calls init before each test function and before each data row, so a fresh BRVStore
    // starts with nothing left over from the test before.
    void init() { uitest::clearStoredState(); }

    void emptyStoreShowsSelectPreset() {
        BRVStore store;
        BRVMainVew window(store, config());
        // With no workflow there is no detail view at all, not an empty one, so code using
        // detailView() must expect null.
        QVERIFY(window.listView()->shownItemIds().empty());
        QVERIFY(window.detailView() == nullptr);
        QVERIFY(window.selectPresetLabel() != nullptr);
        QCOMPARE(window.selectPresetLabel()->text(), QStringLiteral("Select Preset"));
        QCOMPARE(window.aboutAction()->text(), QStringLiteral("About Brevand 2"));
    }

    // A and C were last used three days ago, B and D two days ago. The most recent come first and
    // equal dates keep the order of adding, so the list reads B, D, A, C. An unstable sort could
    // swap the pairs.
    void listSortsByLastUseKeepingStoreOrderForTies() {
        BRVStore store;
        const QDateTime earlier = QDateTime::currentDateTimeUtc().addDays(-3);
        const QDateTime later = earlier.addDays(1);
        std::vector<std::string> added;
        for (const auto& [name, date] : {std::pair{"A", earlier}, std::pair{"B", later},
                                         std::pair{"C", earlier}, std::pair{"D", later}}) {
            const std::string id = uitest::addWorkflow(store, name);
            store.updateWorkflow(id, [&](BRVWorkflow& workflow) { workflow.lastUseDate = date; });
            added.push_back(id);
        }
        BRVMainVew window(store, config());
        QCOMPARE(window.listView()->shownItemIds(),
                 ids({added.at(1), added.at(3), added.at(0), added.at(2)}));
        // Sorting belongs to the list view: the store still holds A, B, C, D after the window has
        // shown them in another order.
        std::vector<std::string> storeOrder;
        for (const BRVWorkflow& workflow : store.settingsList()) {
            storeOrder.push_back(workflow.id);
        }
        QCOMPARE(storeOrder, added);
    }

    void showHiddenButtonTogglesSymbolAndRows() {
        BRVStore store;
        const std::string shown = uitest::addWorkflow(store, "Shown");
        const std::string hidden = uitest::addWorkflow(store, "Hidden");
        const QDateTime used = QDateTime::currentDateTimeUtc();
        // Both get the same date, so the rows' order depends on the store's order alone and the
        // expected lists below are fixed.
        for (const std::string& id : {shown, hidden}) {
            store.updateWorkflow(id, [&](BRVWorkflow& workflow) {
                workflow.lastUseDate = used;
                workflow.hidden = id == hidden;
            });
        }
        BRVMainVew window(store, config());
        vistrel::KZSystemImageButton* button = window.listView()->customButton(0);
        QVERIFY(button != nullptr);

        // The state of the button and list after each click. The symbol shows the present state,
        // while the words, read by screen readers, name what the next click will do.
        struct Step {
            bool showHidden;
            QString symbol;
            QString words;
            std::vector<std::string> rows;
        };
        const std::vector<Step> steps = {
            {false, "eye.slash", "Show Hidden Workflows", {shown}},
            {true, "eye", "Leave Out Hidden Workflows", {shown, hidden}},
            {false, "eye.slash", "Show Hidden Workflows", {shown}}};
        for (std::size_t index = 0; index < steps.size(); ++index) {
            // The first step is the state the window opens in, so nothing is clicked for it; steps
            // two and three turn the hidden rows on and off again.
            if (index > 0) {
                QTest::mouseClick(button, Qt::LeftButton);
            }
            QCOMPARE(store.showHidden(), steps.at(index).showHidden);
            QCOMPARE(button->symbol(), steps.at(index).symbol);
            QCOMPARE(button->accessibleName(), steps.at(index).words);
            QCOMPARE(window.listView()->shownItemIds(), steps.at(index).rows);
        }
    }

    void hiddenSelectedWorkflowIsStillShownInDetail() {
        BRVStore store;
        uitest::addWorkflow(store, "Shown");
        const std::string hidden = uitest::addWorkflow(store, "Hidden");
        store.updateWorkflow(hidden, [](BRVWorkflow& workflow) { workflow.hidden = true; });
        store.setSelectedSettingsId(hidden);
        BRVMainVew window(store, config());
        // The filter takes the row out of the list, but the selection in the store is what decides
        // the detail. Tying the detail to the existence of a row would break this.
        QVERIFY(window.listView()->rowView(hidden) == nullptr);
        QVERIFY(window.detailView() != nullptr);
        QCOMPARE(window.detailView()->workflowId(), hidden);
    }

    void addThroughNamePromptSelectsAndOpensSettings() {
        BRVStore store;
        BRVMainVew window(store, config());
        window.show();
        QTest::mouseClick(window.listView()->addButton(), Qt::LeftButton);
        vistrel::KZNamePrompt* prompt = openPrompt();
        QVERIFY(prompt != nullptr);
        // The prompt opens with a name already filled in, so accepting it unchanged would give
        // that name.
        QCOMPARE(prompt->name(), QStringLiteral("BRV Settings"));
        prompt->setName("Photos");
        prompt->accept();

        QCOMPARE(store.settingsList().size(), std::size_t{1});
        // A reference into the store's own list: it must not be used after workflows are added or
        // removed.
        const BRVWorkflow& added = store.settingsList().front();
        QCOMPARE(added.name, std::string("Photos"));
        QCOMPARE(store.selectedSettingsId(), std::optional(added.id));
        QVERIFY(window.detailView() != nullptr);
        QCOMPARE(window.detailView()->workflowId(), added.id);
        // The settings sheet is waited for because it may open only when the event loop runs,
        // while the selection and the detail are expected at once after accept().
        QTRY_VERIFY(window.detailView()->settingsSheet() != nullptr);
        QVERIFY(window.detailView()->settingsSheet()->isVisible());
    }

    void removeKeepsSelectionAndShowsSelectPreset() {
        BRVStore store;
        const std::string kept = uitest::addWorkflow(store, "Kept");
        const std::string removed = uitest::addWorkflow(store, "Removed");
        store.setSelectedSettingsId(removed);
        BRVMainVew window(store, config());
        QVERIFY(window.detailView() != nullptr);
        window.show();
        std::vector<std::string> questions;
        // The presenter below holds this variable by reference, so assigning to it later changes
        // the answer to the next question without installing a new presenter.
        auto choice = corvella::KZAlert::Choice::cancel;
        // Stands in for the confirmation dialog: it notes the question with its button and answers
        // at once, so the removal is finished when the key press or click returns.
        corvella::KZAlert::setConfirmationPresenter(
            [&](const corvella::KZAlert::Confirmation& asked,
                const corvella::KZAlert::Answer& answer) {
                questions.push_back(asked.message + " / " + asked.goButton);
                answer(choice);
            });
        // The presenter is global and refers to local variables of this test. The guard takes it
        // away on every way out, including the early return of a failed check; it is declared
        // after those variables and so runs before they are destroyed.
        const auto resetPresenter =
            qScopeGuard([] { corvella::KZAlert::setConfirmationPresenter({}); });

        // Backspace, pressed by habit, asks nothing; Delete asks, naming the workflow.
        window.listView()->setFocus();
        QTest::keyClick(window.listView(), Qt::Key_Backspace);
        QVERIFY(questions.empty());
        QTest::keyClick(window.listView(), Qt::Key_Delete);
        QCOMPARE(questions, std::vector<std::string>{"Remove \"Removed\"? / Remove"});
        // The answer was cancel, so both workflows are still there although the question was
        // asked.
        QCOMPARE(store.settingsList().size(), std::size_t{2});

        // Removed, the selected workflow hands the selection to its neighbour in the list.
        choice = corvella::KZAlert::Choice::go;
        QTest::mouseClick(window.listView()->removeButton(), Qt::LeftButton);
        // The button asks the same way as the Delete key: this is the second question, the one
        // from the cancelled attempt being the first.
        QCOMPARE(questions.size(), std::size_t{2});
        QCOMPARE(store.settingsList().size(), std::size_t{1});
        QCOMPARE(store.settingsList().front().id, kept);
        QCOMPARE(window.listView()->shownItemIds(), ids({kept}));
        QCOMPARE(store.selectedSettingsId(), std::optional(kept));
        QVERIFY(window.detailView() != nullptr);
        QCOMPARE(window.detailView()->workflowId(), kept);
        QVERIFY(window.listView()->rowView(kept)->isSelected());
        // A new store reads from storage, which shows that the removal was saved and not just made
        // in memory.
        QCOMPARE(BRVStore().settingsList().size(), std::size_t{1});

        // The last one leaves "Select Preset" and the hint of the empty list.
        QTest::mouseClick(window.listView()->removeButton(), Qt::LeftButton);
        // choice is still go, so this removal is confirmed as well. With no neighbour left there
        // is nothing to select and the detail view is gone.
        QVERIFY(store.settingsList().empty());
        QVERIFY(window.detailView() == nullptr);
        QVERIFY(window.selectPresetLabel() != nullptr);
        QVERIFY(window.listView()->emptyHintLabel()->isVisible());
        QCOMPARE(window.listView()->emptyHintLabel()->text(),
                 QStringLiteral("No workflows yet. Click + below to add one."));
    }

    // The rule works on the ids as shown, before the removal. In a, b, c the neighbour of a is b
    // and of b is c; c is last, so it falls back to b. An id that is not shown, or the sole one,
    // has no neighbour, and the caller gets nullopt.
    void theNeighbourIsBelowElseAbove() {
        const std::vector<std::string> shown{"a", "b", "c"};
        QCOMPARE(BRVMainVew::neighbourOf(shown, "a"), std::optional<std::string>("b"));
        QCOMPARE(BRVMainVew::neighbourOf(shown, "b"), std::optional<std::string>("c"));
        QCOMPARE(BRVMainVew::neighbourOf(shown, "c"), std::optional<std::string>("b"));
        QCOMPARE(BRVMainVew::neighbourOf(shown, "x"), std::nullopt);
        QCOMPARE(BRVMainVew::neighbourOf({"a"}, "a"), std::nullopt);
    }

    // Removing a workflow that is not the selected one keeps the selection where it is.
    void removingAnotherRowKeepsTheSelection() {
        BRVStore store;
        const std::string first = uitest::addWorkflow(store, "First");
        const std::string second = uitest::addWorkflow(store, "Second");
        store.setSelectedSettingsId(first);
        BRVMainVew window(store, config());
        // Second stands next to the selected workflow but is not selected itself, so handing the
        // selection to a neighbour must not take place here.
        window.removeWorkflow(second);
        QCOMPARE(store.selectedSettingsId(), std::optional(first));
        QCOMPARE(window.detailView()->workflowId(), first);
    }

    // A search that leaves the selected workflow out of the list takes it out of the detail;
    // clearing the search (Escape) brings it back, still selected.
    void searchingHidesTheDetailOfARowLeftOut() {
        BRVStore store;
        const std::string site = uitest::addWorkflow(store, "Site");
        uitest::addWorkflow(store, "Logos");
        store.setSelectedSettingsId(site);
        BRVMainVew window(store, config());
        window.show();
        // Keyboard focus takes effect only in an active window; without the wait the typed letters
        // could be lost on a slow desktop.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QLineEdit* search = window.listView()->searchField();
        search->setFocus();
        // "si" finds "Site" whatever the case. The next letter makes it "six", which neither
        // "Site" nor "Logos" contains, so the list becomes empty.
        QTest::keyClicks(search, "si");
        QVERIFY(window.detailView() != nullptr);
        QCOMPARE(window.detailView()->workflowId(), site);
        QTest::keyClicks(search, "x");
        QVERIFY(window.listView()->shownItemIds().empty());
        QVERIFY(window.detailView() == nullptr);
        QVERIFY(window.selectPresetLabel() != nullptr);
        // The search changes what is displayed, not the selection in the store. That is why
        // clearing it can bring the same detail back without a new choice.
        QCOMPARE(store.selectedSettingsId(), std::optional(site));

        QTest::keyClick(search, Qt::Key_Escape);
        QCOMPARE(search->text(), QString());
        QCOMPARE(window.listView()->shownItemIds().size(), std::size_t{2});
        QVERIFY(window.detailView() != nullptr);
        QCOMPARE(window.detailView()->workflowId(), site);
    }

    // Shift+F10 in the list opens the selected row's menu, Duplicate and Show Search Folder in
    // it.
    void shiftF10OpensTheRowMenu() {
        testsupport::TempTree tree;
        BRVStore store;
        // The workflow is given a folder because Show Search Folder is enabled only for a workflow
        // that has one.
        const std::string site = uitest::addWorkflow(store, "Site", tree.mkdir("site"));
        store.setSelectedSettingsId(site);
        BRVMainVew window(store, config());
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        window.listView()->setFocus();
        // The list view passes its focus on to the area with the rows, and the key below has to go
        // to that area.
        QTRY_VERIFY(window.listView()->rowsArea()->hasFocus());
        QTest::keyClick(window.listView()->rowsArea(), Qt::Key_F10, Qt::ShiftModifier);
        QMenu* menu = nullptr;
        // A popup menu is a top-level widget, so openWindow finds it. The assignment inside the
        // condition keeps the pointer from the try that succeeded.
        QTRY_VERIFY((menu = openWindow<QMenu>()) != nullptr);
        QAction* duplicate = menuAction(menu, "Duplicate");
        QAction* showFolder = menuAction(menu, "Show Search Folder");
        QVERIFY(duplicate != nullptr && duplicate->isEnabled());
        QVERIFY(showFolder != nullptr && showFolder->isEnabled());
        // An open popup takes the mouse and keyboard input, so it is closed before the window goes
        // away.
        menu->close();
    }

    // Tab goes through the window as it is laid out: the search field, the list's rows and the
    // buttons beneath them, the detail (its header, History, the gear), then the result's
    // buttons, and round to the search field; no stop is without a widget that shows it.
    void tabFollowsTheLayout() {
        testsupport::TempTree tree;
        BRVStore store;
        const std::string site = uitest::addWorkflow(store, "Site", tree.mkdir("site"));
        store.setSelectedSettingsId(site);
        // Old and new file share the name a.png, so the drop below finds something to replace and
        // the result, with its buttons, comes up.
        tree.write("site/a.png", "old");
        // With this preference the drop starts replacing by itself; without it the test would have
        // to start the replacement by hand before any result could show.
        store.updateWorkflow(site, [](BRVWorkflow& workflow) {
            workflow.preferences.startReplacingImmediatelyAtDrop = true;
        });
        BRVMainVew window(store, config());
        window.show();
        window.detailView()->dropUrls({corvella::url(tree.write("drop/a.png", "new"))});
        QTRY_VERIFY(window.detailView()->showsResult());
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));

        vistrel::KZLeftSideListView* list = window.listView();
        BRVWorkflowDetailView* detail = window.detailView();
        // The order is the claim being tested: it must follow the layout from the sidebar to the
        // detail. A control added to the window has to be put in here at its place on screen.
        std::vector<QWidget*> expected{
            list->searchField(),    list->rowsArea(),        list->addButton(),
            list->removeButton(),   list->customButton(0),   detail->favoriteButton(),
            detail->hiddenButton(), detail->historyButton(), detail->settingsButton()};
        // Which result buttons are visible depends on the outcome, so hidden ones are left out:
        // Tab does not stop at a hidden widget. The casts give the braced list one common type.
        for (QWidget* button : {static_cast<QWidget*>(detail->resultView()->failuresButton()),
                                static_cast<QWidget*>(detail->resultView()->showBackupButton()),
                                static_cast<QWidget*>(detail->resultView()->undoButton())}) {
            if (button->isVisibleTo(&window)) {
                expected.push_back(button);
            }
        }
        // The search field stands at both ends: the walk starts there, and coming back to it after
        // the last button shows that the chain closes. The number of stops asked for therefore
        // includes the start.
        expected.push_back(list->searchField());
        list->searchField()->setFocus();
        QCOMPARE(uitest::tabStops(expected.size()), expected);
    }

    // The window opens where it was last hidden, at that size; the first time at the size
    // asked for.
    void theWindowsPlaceIsKept() {
        // Earlier tests may have stored a place for the window. Without the file the first
        // placeWindow has nothing to restore and uses the size it is given.
        QFile::remove(config().filePath());
        BRVStore store;
        {
            // The inner scope destroys the first window before the second is made, so the place
            // can reach the second only through the configuration.
            BRVMainVew first(store, config());
            first.placeWindow(QSize(700, 440));
            QCOMPARE(first.size(), QSize(700, 440));
            first.show();
            // The window is moved once it is on screen, because a window manager may choose a
            // position of its own when it first shows a window.
            QVERIFY(QTest::qWaitForWindowExposed(&first));
            first.resize(640, 400);
            first.move(120, 90);
            // A move may be carried out by the window manager later, so the position is awaited;
            // closing earlier could store the old one.
            QTRY_COMPARE(first.pos(), QPoint(120, 90));
            first.close();
        }
        BRVMainVew again(store, config());
        // The same size is asked for as the first time, but now 640 by 400 is expected: a stored
        // size takes precedence over the argument.
        again.placeWindow(QSize(700, 440));
        QCOMPARE(again.size(), QSize(640, 400));
        QCOMPARE(again.pos(), QPoint(120, 90));
        QCOMPARE(config().toDouble("mainWindow", "width"), std::optional(640.0));
    }

    void choosingARowSelectsAndSaves() {
        BRVStore store;
        uitest::addWorkflow(store, "First");
        const std::string second = uitest::addWorkflow(store, "Second");
        // Stores a selection other than Second, so the id that is read back at the end can come
        // only from the click.
        store.setSelectedSettingsId(std::string());
        QVERIFY(store.save());
        BRVMainVew window(store, config());
        window.show();
        vistrel::KZLeftSideRowView* row = window.listView()->rowView(second);
        QVERIFY(row != nullptr);
        QTest::mouseClick(row, Qt::LeftButton);
        QCOMPARE(store.selectedSettingsId(), std::optional(second));
        QVERIFY(window.detailView() != nullptr);
        QCOMPARE(window.detailView()->workflowId(), second);
        // Reads the state anew from storage. The test itself does not save after the click, so the
        // window must have done it.
        const BRVStore reloaded;
        QCOMPARE(reloaded.selectedSettingsId(), std::optional(second));
    }

    void dropOnARowRunsThatWorkflow() {
        testsupport::TempTree tree;
        // The file to be replaced lies one folder below the search folder, so the search has to go
        // into subfolders and match by name.
        tree.write("search/deep/logo.png", "old");
        const std::string dropped = tree.write("drop/logo.png", "new");
        BRVStore store;
        const std::string other = uitest::addWorkflow(store, "Other", tree.mkdir("elsewhere"));
        const std::string target = uitest::addWorkflow(store, "Target", tree.path("search"));
        // Another workflow than the target is selected, so the result comes up off screen. That is
        // the condition for the notification and the mark checked below.
        store.setSelectedSettingsId(other);
        BRVMainVew window(store, config());
        std::vector<DesktopNotifier::Notification> notified;
        // Takes the place of the desktop's notifications: they are recorded here with their
        // actions, which the test can then invoke as a user would by clicking.
        window.setNotifier([&](const DesktopNotifier::Notification& notification) {
            notified.push_back(notification);
        });
        window.show();
        vistrel::KZLeftSideRowView* row = window.listView()->rowView(target);
        QVERIFY(row != nullptr);
        uitest::dropPaths(row, {dropped});
        // The replacement finishes some time after the drop, so the count is awaited. After that
        // the file's content can be compared directly.
        QTRY_COMPARE(store.workflow(target)->stats.filesCount, std::int64_t{1});
        QCOMPARE(tree.read("search/deep/logo.png"), std::string("new"));
        QCOMPARE(store.workflow(other)->stats.filesCount, std::int64_t{0});
        // Dropping on a row runs its workflow but does not select it.
        QCOMPARE(store.selectedSettingsId(), std::optional(other));

        // Its result is notified, and its row marked until it is chosen, which shows the result.
        // The result is in the body; "Show" brings that workflow forward, "Undo" takes the batch
        // back.
        QTRY_COMPARE(notified.size(), std::size_t{1});
        QCOMPARE(notified[0].summary, QStringLiteral("Target"));
        // One file was replaced, and its new content "new" is three bytes long.
        QCOMPARE(notified[0].body, QStringLiteral("Replaced 1 file (3 bytes)"));
        QStringList labels;
        for (const DesktopNotifier::Action& action : notified[0].actions) {
            labels << action.label;
        }
        QCOMPARE(labels, (QStringList{"Show", "Undo"}));
        // The row's second line carries the mark for the target alone. Choosing the workflow
        // clears it, as checked after "Show".
        QCOMPARE(window.listView()->rowView(target)->item().sub,
                 std::optional<std::string>(BRVMainVew::resultMark));
        QCOMPARE(window.listView()->rowView(other)->item().sub, std::optional<std::string>());
        // The labels were compared just before, so index 0 is known to be "Show" and index 1
        // "Undo".
        notified[0].actions[0].invoke();
        QCOMPARE(store.selectedSettingsId(), std::optional(target));
        QCOMPARE(window.listView()->rowView(target)->item().sub, std::optional<std::string>());
        QVERIFY(window.detailView()->showsResult());
        // "Undo" still works after "Show" was used on the same notification, and it puts the old
        // content back.
        notified[0].actions[1].invoke();
        QTRY_COMPARE(tree.read("search/deep/logo.png"), std::string("old"));
        // The file can be back before the workflow is marked as finished. Waiting for the end
        // keeps the next drop from meeting a workflow that is still running.
        QTRY_VERIFY(!store.workflow(target)->performing.performing);
        // Moves the selection away first, so that the click on the target row really changes
        // something.
        store.setSelectedSettingsId(other);
        QTest::mouseClick(window.listView()->rowView(target), Qt::LeftButton);
        QCOMPARE(store.selectedSettingsId(), std::optional(target));

        // A result on screen is neither notified nor marked.
        uitest::dropPaths(window.listView()->rowView(target), {dropped});
        // Undo had brought back "old", so reading "new" again shows that the second drop ran.
        QTRY_COMPARE(tree.read("search/deep/logo.png"), std::string("new"));
        QTRY_VERIFY(store.result(target) != nullptr);
        // The count is still one, the notification of the first drop: this time the target was
        // selected and its result in view.
        QCOMPARE(notified.size(), std::size_t{1});
        QVERIFY(window.markedWorkflows().empty());
    }

    // Beyond its limits (a window manager that ignores them) the content stays at its largest,
    // centred; within them it fills the window.
    void contentFillsTheWindowThenStaysCentred() {
        BRVStore store;
        uitest::addWorkflow(store, "Site");
        BRVMainVew window(store, config());
        // The size hint is used because the window has not been laid out yet and the menu bar's
        // actual height is not settled.
        const int menu = window.menuBar()->sizeHint().height();
        // The margins are left, top, right, bottom, so the menu's height is added to the height
        // alone. The window may be that much taller than the largest content.
        QCOMPARE(window.maximumSize(), BRVMainVew::maximumContentSize.grownBy({0, menu, 0, 0}));
        window.show();
        window.resize(600, 400);
        QTRY_COMPARE(window.content()->size(), window.centralWidget()->size());

        // Lifts the window's own limit to imitate a window manager that ignores it. Otherwise Qt
        // would cut the next resize down to the maximum.
        window.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        window.resize(1600, 1000);
        QTRY_COMPARE(window.content()->size(), BRVMainVew::maximumContentSize);
        const QRect area = window.centralWidget()->rect();
        // The tolerance of two pixels covers rounding: with an odd difference in size the content
        // cannot lie exactly in the middle.
        QVERIFY((window.content()->geometry().center() - area.center()).manhattanLength() <= 2);
    }

    // The sidebar's stored width is clamped into its bounds; a drag of the splitter is kept.
    void sidebarWidthIsClampedAndKept() {
        BRVStore store;
        uitest::addWorkflow(store, "Site");
        // A stored 2000 comes down to the maximum, 20 goes up to the minimum, and 230 lies between
        // them and is used as it is. The order matters: 230 comes last and is where the drag below
        // starts.
        for (const auto& [stored, shown] :
             {std::pair(2000.0, BRVMainVew::sidebarMaxWidth),
              std::pair(20.0, BRVMainVew::sidebarMinWidth), std::pair(230.0, 230)}) {
            // Set before the window is built, so that the window finds it when it opens.
            config().setDouble("mainWindow", "leftSideW", stored);
            BRVMainVew window(store, config());
            window.resize(700, 440);
            window.show();
            QTRY_COMPARE(window.listView()->width(), shown);
        }
        BRVMainVew window(store, config());
        window.resize(700, 440);
        window.show();
        // Handle 1 lies between the first and the second pane. Handle 0 exists in every QSplitter
        // but stays hidden.
        QSplitterHandle* handle = window.splitter()->handle(1);
        const QPoint start = handle->rect().center();
        // Builds the mouse events by hand so that the held button can be stated for the move. The
        // last argument is the state after the event, hence NoButton for the release. The global
        // position is passed too, since the handle itself moves during a drag.
        const auto send = [&](QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
            QMouseEvent event(type, at, handle->mapToGlobal(at), Qt::LeftButton, buttons,
                              Qt::NoModifier);
            QApplication::sendEvent(handle, &event);
        };
        send(QEvent::MouseButtonPress, start, Qt::LeftButton);
        send(QEvent::MouseMove, start + QPoint(30, 0), Qt::LeftButton);
        send(QEvent::MouseButtonRelease, start + QPoint(30, 0), Qt::NoButton);
        // The window started at the stored 230 and the handle was pulled 30 to the right, which
        // gives 260. The drag must also reach the configuration, checked next.
        QTRY_COMPARE(window.listView()->width(), 260);
        QCOMPARE(config().toDouble("mainWindow", "leftSideW"), std::optional(260.0));
    }

    // Show Search Folder opens the folder itself when its name is not UTF-8 (a URL made from a
    // QString would name "Lat\uFFFDin", which is not there).
    void showSearchFolderKeepsTheBytesOfItsName() {
        testsupport::TempTree tree;
        BRVStore store;
        // The byte E9 is a Latin-1 letter and, followed by "in", not valid UTF-8. The escape ends
        // before the i, which is no hexadecimal digit.
        const std::string folder = tree.mkdir("Lat\xe9in");
        const std::string id = uitest::addWorkflow(store, "Latin", folder);
        BRVMainVew window(store, config());
        std::vector<QUrl> opened;
        // Keeps the URL instead of starting a file manager, so it can be examined byte by byte.
        window.setUrlOpener([&opened](const QUrl& url) { opened.push_back(url); });
        QMenu* menu = window.rowMenu(id);
        QAction* action = menuAction(menu, "Show Search Folder");
        QVERIFY(action != nullptr && action->isEnabled());
        action->trigger();
        menu->close();
        QCOMPARE(opened.size(), std::size_t{1});
        QVERIFY(opened[0].isLocalFile());
        // The raw byte must appear as %E9. Had the name gone through a QString, the encoded
        // replacement character would stand there.
        QVERIFY(opened[0].toEncoded().endsWith("/Lat%E9in"));
        // Decoding the percent signs straight into bytes avoids the QString that toLocalFile would
        // return, so the comparison with the folder's name is exact.
        const QByteArray path =
            QByteArray::fromPercentEncoding(opened[0].path(QUrl::FullyEncoded).toLatin1());
        QCOMPARE(path.toStdString(), folder);
    }

    // The row menu acts on its row's workflow, whichever is selected.
    void rowMenuActsOnItsWorkflow() {
        testsupport::TempTree tree;
        BRVStore store;
        const std::string folder = tree.mkdir("site");
        const std::string site = uitest::addWorkflow(store, "Site", folder);
        // This workflow has no search folder, which is what turns its Show Search Folder entry off
        // further down.
        const std::string bare = uitest::addWorkflow(store, "Bare");
        BRVMainVew window(store, config());
        std::vector<QUrl> opened;
        window.setUrlOpener([&opened](const QUrl& url) { opened.push_back(url); });
        window.show();
        // Opens a row's menu, triggers the entry if it can be used, and tells whether it could. An
        // entry that is missing gives false just as a disabled one does.
        const auto trigger = [&window](const std::string& id, const QString& text) {
            QMenu* menu = window.rowMenu(id);
            QAction* action = menuAction(menu, text);
            const bool enabled = action != nullptr && action->isEnabled();
            if (enabled) {
                action->trigger();
            }
            menu->close();
            return enabled;
        };
        QCOMPARE(menuAction(window.rowMenu(site), "Remove…") != nullptr, true);

        // Rename: a prompt holding the name; the new name is saved.
        QVERIFY(trigger(site, "Rename…"));
        vistrel::KZNamePrompt* prompt = openPrompt();
        QVERIFY(prompt != nullptr);
        QCOMPARE(prompt->name(), QStringLiteral("Site"));
        prompt->setName("Logos");
        prompt->accept();
        // Read through a new store, so the rename has been saved by the time accept() returns.
        // From here on the workflow is called "Logos", which the copy's name and the later
        // question rely on.
        QCOMPARE(BRVStore().workflow(site)->name, std::string("Logos"));

        // Duplicate: a copy, chosen and saved.
        QVERIFY(trigger(site, "Duplicate"));
        QCOMPARE(store.settingsList().size(), std::size_t{3});
        // The copy is appended at the end of the store's list. The reference holds only as long as
        // no workflow is added or removed.
        const BRVWorkflow& copy = store.settingsList().back();
        QCOMPARE(copy.name, std::string("Logos (copy)"));
        QCOMPARE(copy.searchFolder, folder);
        // Although the menu belonged to the site's row, the selection moves to the copy and not to
        // the original.
        QCOMPARE(store.selectedSettingsId(), std::optional(copy.id));
        QCOMPARE(window.detailView()->workflowId(), copy.id);
        QVERIFY(BRVStore().workflow(copy.id) != nullptr);

        // Show Search Folder: the folder, in the file manager; off without a search folder.
        QVERIFY(trigger(site, "Show Search Folder"));
        // This folder's name is plain, so a URL made from a QString is equal to the one opened;
        // for names that are not UTF-8 it would not be.
        QCOMPARE(opened, std::vector{QUrl::fromLocalFile(QString::fromStdString(folder))});
        QVERIFY(!trigger(bare, "Show Search Folder"));

        // History: that workflow is chosen and its History sheet opens.
        QVERIFY(trigger(bare, "History…"));
        // The copy was selected until now, so it is the menu entry that moved the selection to
        // this workflow.
        QCOMPARE(store.selectedSettingsId(), std::optional(bare));
        QVERIFY(window.detailView()->historySheet() != nullptr);
        // The sheet is closed so that it is not left over the window for the next step.
        window.detailView()->historySheet()->close();

        // Remove: asks first, naming it.
        std::vector<std::string> questions;
        corvella::KZAlert::setConfirmationPresenter(
            [&questions](const corvella::KZAlert::Confirmation& asked,
                         const corvella::KZAlert::Answer& answer) {
                questions.push_back(asked.message);
                answer(corvella::KZAlert::Choice::cancel);
            });
        // The presenter refers to the local list of questions, so it must be gone before that list
        // is, also when a check fails and returns early.
        const auto resetPresenter =
            qScopeGuard([] { corvella::KZAlert::setConfirmationPresenter({}); });
        QVERIFY(trigger(site, "Remove…"));
        QCOMPARE(questions, std::vector<std::string>{"Remove \"Logos\"?"});
        // Site, Bare and the copy: the cancelled question removed nothing.
        QCOMPARE(store.settingsList().size(), std::size_t{3});
    }

    // Ctrl+F finds, F1 tells about the application, Ctrl+N adds a workflow, Ctrl+, opens the
    // selected workflow's settings, Ctrl+Q quits.
    void standardShortcutsReachTheirActions() {
        BRVStore store;
        const std::string site = uitest::addWorkflow(store, "Site");
        store.setSelectedSettingsId(site);
        BRVMainVew window(store, config());
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // The quit shortcut is compared and not pressed, since pressing it would end the test
        // program.
        QCOMPARE(window.quitAction()->shortcut(), QKeySequence(QKeySequence::Quit));

        QTest::keyClick(&window, Qt::Key_F, Qt::ControlModifier);
        QTRY_VERIFY(window.listView()->searchField()->hasFocus());

        QTest::keyClick(&window, Qt::Key_F1);
        QTRY_VERIFY(openWindow<vistrel::KZAboutDialog>() != nullptr);
        openWindow<vistrel::KZAboutDialog>()->close();
        // Closing a dialog does not make the window active at once, and its shortcuts work only
        // while it is active. The same wait follows the name prompt.
        QVERIFY(QTest::qWaitForWindowActive(&window));

        QTest::keyClick(&window, Qt::Key_N, Qt::ControlModifier);
        QTRY_VERIFY(openPrompt() != nullptr);
        // Rejecting the prompt must add nothing, which the count of one at the end confirms.
        openPrompt()->reject();
        QVERIFY(QTest::qWaitForWindowActive(&window));

        QTest::keyClick(&window, Qt::Key_Comma, Qt::ControlModifier);
        // The sheet belongs to the detail view, so this shortcut needs a selected workflow, set up
        // at the start.
        QTRY_VERIFY(window.detailView()->settingsSheet() != nullptr);
        QCOMPARE(store.settingsList().size(), std::size_t{1});
    }

    // `brevand FILE... --workflow NAME` runs that workflow as a drop on it does.
    void filesGivenWithAWorkflowNameRunIt() {
        testsupport::TempTree tree;
        tree.write("search/deep/logo.png", "old");
        const std::string dropped = tree.write("drop/logo.png", "new");
        BRVStore store;
        const std::string site = uitest::addWorkflow(store, "Site", tree.path("search"));
        uitest::addWorkflow(store, "Other", tree.mkdir("elsewhere"));
        BRVMainVew window(store, config());
        window.show();
        // Records the alerts told from here on, so they can be compared as lines of title and
        // message.
        const uitest::AlertRecorder alerts;

        // An unknown name gives false and one alert, and no workflow is started. The return value
        // tells a caller whether the run was begun, not how it ended.
        QVERIFY(!window.runWorkflowNamed("Nothing", {corvella::url(dropped)}));
        QCOMPARE(alerts.lines(),
                 std::vector<std::string>{"No Such Workflow: No workflow is named "
                                          "\"Nothing\": the files were left as they are."});
        QVERIFY(window.runWorkflowNamed("Site", {corvella::url(dropped)}));
        // Unlike a drop on a row, running by name also selects the workflow, so its result comes
        // up in view.
        QCOMPARE(store.selectedSettingsId(), std::optional(site));
        QTRY_COMPARE(tree.read("search/deep/logo.png"), std::string("new"));
    }

    // A change the window cannot save is told in an alert naming the file and why.
    void aSaveThatFailsIsToldInAnAlert() {
        BRVStore store;
        const std::string site = uitest::addWorkflow(store, "Site");
        BRVMainVew window(store, config());
        window.show();
        const uitest::AlertRecorder alerts;
        const std::string folder = corvella::KZPrefsStorage().folderPath();
        const std::string away = folder + ".away";
        // The stored state is moved aside and not deleted, so that it can be put back afterwards.
        std::filesystem::rename(folder, away);
        // A plain file now has the folder's name, so creating the folder fails with "Not a
        // directory", even for a user whom permissions would not stop. The temporary stream is
        // closed at the end of this statement, so the file is there before the removal.
        std::ofstream(folder) << "not a folder\n";
        // Later tests use the same folder, so it has to come back even when a check fails. The
        // plain file must go first: a folder cannot be renamed onto a file.
        const auto restore = qScopeGuard([&] {
            std::filesystem::remove(folder);
            std::filesystem::rename(away, folder);
        });

        window.removeWorkflow(site);
        // Comparing the whole list also shows that the failed save is told once and not repeated.
        QCOMPARE(alerts.lines(),
                 std::vector<std::string>{"Workflows Not Saved: Cannot create the folder \"" +
                                          folder + "\": Not a directory."});
    }

    // A running workflow's row shows its progress; the others none.
    void runningWorkflowsShowTheirProgressInTheList() {
        BRVStore store;
        const std::string running = uitest::addWorkflow(store, "Running");
        const std::string idle = uitest::addWorkflow(store, "Idle");
        store.updateWorkflow(running, [](BRVWorkflow& workflow) {
            // Sets the state of a run without starting one, which keeps the progress fixed at 0.4
            // while it is read.
            workflow.performing = {.performing = true, .percentage = 0.4, .progressShown = 0.4};
        });
        BRVMainVew window(store, config());
        QCOMPARE(window.listView()->rowView(running)->item().progress, std::optional(0.4));
        QCOMPARE(window.listView()->rowView(idle)->item().progress, std::optional<double>());
        // The window is already open, so this also shows that a row follows changes in the store
        // without being rebuilt by hand. A run that has ended leaves no progress value, not a
        // value of zero.
        store.updateWorkflow(running, [](BRVWorkflow& workflow) { workflow.performing = {}; });
        QCOMPARE(window.listView()->rowView(running)->item().progress, std::optional<double>());
    }

    void bothLooksFollowThePalette_data() {
        QTest::addColumn<QPalette>("palette");
        QTest::newRow("light") << vistrel::kzLightPalette();
        QTest::newRow("dark") << vistrel::kzDarkPalette();
    }

    // The window and the settings sheet follow the desktop's palette, light or dark: fields are
    // drawn on its base colour, captions and the drop prompt stay readable.
    void bothLooksFollowThePalette() {
        QFETCH(QPalette, palette);
        const QPalette before = QApplication::palette();
        // The palette is set before the window is built and applies to the whole application, so
        // it would affect the tests that follow if it were not restored.
        QApplication::setPalette(palette);
        // The guard is made after the saved palette it refers to and is therefore run before that
        // is destroyed; it works on early returns too.
        const auto restore = qScopeGuard([&before] { QApplication::setPalette(before); });
        BRVStore store;
        const std::string id = uitest::addWorkflow(store, "Look");
        store.updateWorkflow(id, [](BRVWorkflow& workflow) {
            workflow.color = {.red = 0xFF, .green = 0xCC, .blue = 0x00};
            // With this flag set the detail opens its settings sheet by itself, so the test need
            // not click the gear.
            workflow.settingsDisclosured = true;
        });
        store.setSelectedSettingsId(id);
        BRVMainVew window(store, config());
        window.show();
        BRVWorkflowDetailView* detail = window.detailView();
        QTRY_VERIFY(detail->settingsSheet() != nullptr);

        QList<QLineEdit*> fields = detail->settingsSheet()->findChildren<QLineEdit*>();
        // The search field belongs to the window and not to the sheet, so it is added to the
        // fields found there.
        fields.append(window.listView()->searchField());
        for (QLineEdit* field : fields) {
            // A field that is not shown, for instance in a closed section, is passed over.
            if (!field->isVisible()) {
                continue;
            }
            // Empties the field so that the middle point, sampled below, falls on the background
            // and not on a letter.
            field->clear();
            const QImage drawn = field->grab().toImage();
            QCOMPARE(drawn.pixelColor(drawn.width() / 2, drawn.height() / 2),
                     palette.color(QPalette::Base));
        }

        const QLabel* caption = detail->statisticsLabel();
        // The caption's own colour is measured against the cell's background for this palette. A
        // fixed grey could pass in the light look and fail in the dark one.
        QVERIFY(vistrel::contrastRatio(caption->palette().color(QPalette::WindowText),
                                       vistrel::cellBackground(palette)) >=
                vistrel::minimumTextContrast);
        // The lower of the two sizes is the limit: with a smallest readable size of 9 points and
        // an application font of 8, a caption of 8 is accepted.
        QVERIFY(
            caption->font().pointSizeF() >=
            std::min(QFontDatabase::systemFont(QFontDatabase::SmallestReadableFont).pointSizeF(),
                     QApplication::font().pointSizeF()));
        // The prompt's backing is opaque, so no picture under it changes its contrast.
        QVERIFY(!detail->promptBacking()->look().backgroundColor.has_value());
        QVERIFY(vistrel::contrastRatio(detail->promptText()->palette().color(QPalette::WindowText),
                                       vistrel::cellBackground(palette)) >=
                vistrel::minimumTextContrast);
    }

    // The texts come from a static function, so a hand-made result is enough and neither a store
    // nor a window is needed.
    void notificationTellsTheFirstFailure() {
        const BatchResult result{
            .files = 2,
            .written = 12,
            .failures = {{.what = "Could not replace /s/x.png", .reason = "denied"},
                         {.what = "Could not replace /s/y.png", .reason = "gone"}}};
        // The summary is the workflow's name. The body counts both failures but quotes only the
        // first, x.png, so it stays short however many there are. A result without failures has
        // the first line alone, as in the test of a drop on a row.
        QCOMPARE(BRVMainVew::notificationTexts("Site", result),
                 std::pair(QStringLiteral("Site"),
                           QStringLiteral("Replaced 2 files (12 bytes)\n2 failures: Could not "
                                          "replace /s/x.png: denied")));
    }
};

BREVAND_UI_TEST_MAIN(MainViewTest)
#include "main_view_test.moc"
