// Watch folders that keep working when the window closes: the tray icon, Open and Quit, and the
// preferences that ask for it.
#include <QAction>
#include <QLabel>
#include <QSystemTrayIcon>
#include <QTest>
#include <QWidget>

#include "support/temp_tree.h"
#include "ui/autostart_entry.h"
#include "ui/background_runner.h"
#include "ui/brv_preferences_view.h"
#include "ui_test_support.h"
#include "vistrel/kz_switch.h"

namespace {

// A store with one workflow whose watch folder is active, and a window over it.
struct Watching {
    // Members are destroyed in reverse order, so the folders in the tree outlast the store whose
    // workflow points into them.
    testsupport::TempTree tree;
    BRVStore store;
    QWidget window;
    // A count rather than a flag, so that a test can tell one quit from two.
    int quits = 0;

    // The watch folder is set in either case and only its active flag varies, so a test passing
    // false has a folder that is configured but idle. The window is already visible when a runner
    // is built over it.
    explicit Watching(bool active) {
        const std::string id = uitest::addWorkflow(store, "Inbox", tree.mkdir("search"));
        store.updateWorkflow(id, [&](BRVWorkflow& workflow) {
            workflow.watchFolder.url = corvella::url(tree.mkdir("incoming"));
            workflow.watchFolder.active = active;
        });
        window.show();
    }

    // Both callbacks capture this, so the Watching has to outlive the runner given them; the tests
    // declare it first for that reason. The tray callback reads trayShown on each call, which lets
    // a test change the answer after the runner is built.
    BackgroundRunner::Setup setup(bool tray) {
        trayShown = tray;
        return {.trayAvailable = [this] { return trayShown; }, .quit = [this] { ++quits; }};
    }
    // Whether the desktop shows a tray now; a test takes it away.
    bool trayShown = false;
};

}  // namespace

class BackgroundRunnerTest : public QObject {
    Q_OBJECT

  private slots:
    // Qt Test runs this before each test function and each data row. The background setting
    // outlives the store object that saved it, so without clearing, one test's choice would reach
    // the next.
    void init() { uitest::clearStoredState(); }

    // The first row meets all three conditions and each later row drops exactly one, so a failing
    // row names the condition that was ignored.
    void closingKeepsRunningOnlyWhenAskedWatchingAndWithATray_data() {
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("active");
        QTest::addColumn<bool>("tray");
        QTest::addColumn<bool>("keeps");
        QTest::newRow("asked, watching, tray") << true << true << true << true;
        QTest::newRow("not asked") << false << true << true << false;
        QTest::newRow("no watch folder active") << true << false << true << false;
        QTest::newRow("no tray") << true << true << false << false;
    }

    void closingKeepsRunningOnlyWhenAskedWatchingAndWithATray() {
        QFETCH(bool, asked);
        QFETCH(bool, active);
        QFETCH(bool, tray);
        QFETCH(bool, keeps);
        Watching watching(active);
        watching.store.setKeepWatchingInBackground(asked);
        BackgroundRunner runner(watching.store, watching.window, watching.setup(tray));
        QCOMPARE(runner.keepsRunning(), keeps);

        watching.window.close();
        QVERIFY(!watching.window.isVisible());
        // The window is hidden in either outcome, so the quit count and the tray icon tell them
        // apart. In the "no tray" row keeps is false: one quit is counted and the icon stays
        // hidden.
        QCOMPARE(watching.quits, keeps ? 0 : 1);
        QCOMPARE(runner.trayIcon()->isVisible(), keeps);
    }

    void trayOpensTheWindowAgainOrQuits() {
        Watching watching(true);
        watching.store.setKeepWatchingInBackground(true);
        BackgroundRunner runner(watching.store, watching.window, watching.setup(true));
        runner.toBackground();
        QVERIFY(!watching.window.isVisible());
        QVERIFY(runner.trayIcon()->isVisible());

        runner.openAction()->trigger();
        QVERIFY(watching.window.isVisible());
        QVERIFY(!runner.trayIcon()->isVisible());
        // All the conditions for staying in the background still hold here, yet Quit must end the
        // program.
        runner.quitAction()->trigger();
        QCOMPARE(watching.quits, 1);
    }

    // A tray that goes away leaves no Brevand running unseen: closing the window then quits,
    // as the preferences say, and a window hidden behind the tray comes back.
    void aTrayThatGoesAwayLeavesNothingUnseen() {
        Watching watching(true);
        watching.store.setKeepWatchingInBackground(true);
        BackgroundRunner runner(watching.store, watching.window, watching.setup(true));
        QVERIFY(runner.keepsRunning());
        // The tray goes after the runner was built and had answered that it keeps running. An
        // answer remembered from then would leave the quit count at 0 below.
        watching.trayShown = false;
        watching.window.close();
        QCOMPARE(watching.quits, 1);
        QVERIFY(!runner.trayIcon()->isVisible());

        watching.trayShown = true;
        watching.window.show();
        watching.window.close();
        // Still the one quit from the first half: with the tray back, this close adds none.
        QCOMPARE(watching.quits, 1);
        QVERIFY(runner.trayIcon()->isVisible());
        watching.trayShown = false;
        // No call tells the runner that the tray has gone, so it has to find out by itself while
        // this macro runs the event loop. Five check intervals are the upper limit; the wait ends
        // as soon as the window is visible.
        QTRY_VERIFY_WITH_TIMEOUT(watching.window.isVisible(),
                                 5 * BackgroundRunner::trayCheckInterval);
        QVERIFY(!runner.trayIcon()->isVisible());
        QCOMPARE(watching.quits, 1);
    }

    // The window shown by any way (a notification's Show) takes the tray icon's place.
    void theWindowShownTakesTheTrayIconsPlace() {
        Watching watching(true);
        watching.store.setKeepWatchingInBackground(true);
        BackgroundRunner runner(watching.store, watching.window, watching.setup(true));
        runner.toBackground();
        QVERIFY(runner.trayIcon()->isVisible());
        // Shown directly, not through the runner's Open action. The next line does not wait, so
        // the icon must be gone by the time show() returns.
        watching.window.show();
        QVERIFY(!runner.trayIcon()->isVisible());
    }

    // A start in the background where nothing would keep working shows the window.
    void backgroundStartWithNothingToWatchShowsTheWindow() {
        Watching watching(false);
        // Watching shows its window on construction; unless it is hidden first, the check below
        // would pass even if toBackground() did nothing. The setting is on and a tray is there, so
        // the idle watch folder alone decides.
        watching.window.hide();
        watching.store.setKeepWatchingInBackground(true);
        BackgroundRunner runner(watching.store, watching.window, watching.setup(true));
        runner.toBackground();
        QVERIFY(watching.window.isVisible());
        QVERIFY(!runner.trayIcon()->isVisible());
    }

    void preferencesSaveTheSettingAndWriteTheLoginEntry() {
        Watching watching(true);
        const std::string config = watching.tree.path("config");
        // The config folder lies in the temporary tree, so the login entry never touches the real
        // one of whoever runs the test. No tray is announced here, which is what brings up the
        // notice.
        BRVPreferencesView preferences(watching.store,
                                       {.configHome = config, .executable = "/usr/bin/brevand"});
        preferences.show();
        QVERIFY(QTest::qWaitForWindowExposed(&preferences));
        QVERIFY(preferences.noTrayLabel()->isVisible());
        QCOMPARE(preferences.noTrayLabel()->text(),
                 QString::fromUtf8(BackgroundRunner::noTrayNotice));

        QTest::keyClick(preferences.keepWatchingSwitch(), Qt::Key_Space);
        QVERIFY(watching.store.keepWatchingInBackground());
        // A store built afresh sees the setting, so it was saved and not just held in memory.
        QVERIFY(BRVStore().keepWatchingInBackground());
        QTest::keyClick(preferences.startAtLoginSwitch(), Qt::Key_Space);
        QVERIFY(hasAutostartEntry(config));
        // The second press turns the switch off again, which has to remove the entry the first
        // press wrote.
        QTest::keyClick(preferences.startAtLoginSwitch(), Qt::Key_Space);
        QVERIFY(!hasAutostartEntry(config));

        // A second view over the same store: its switch must start in the on position the first
        // view left in the store.
        BRVPreferencesView withTray(watching.store, {.configHome = config, .trayAvailable = true});
        withTray.show();
        QVERIFY(!withTray.noTrayLabel()->isVisible());
        QVERIFY(withTray.keepWatchingSwitch()->isOn());
    }
};

BREVAND_UI_TEST_MAIN(BackgroundRunnerTest)
#include "background_runner_test.moc"
