// The watch-folder sheet: "Enable" and each edit of the editor are written into the workflow's
// watch-folder settings and saved at once, and a watching store's poller follows them.
#include <QDoubleSpinBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include "ui/brv_s_watch_folder_view.h"
#include "ui/sheet_parts.h"
#include "ui_test_support.h"
#include "vistrel/kz_small_switch.h"
#include "vistrel/kz_watch_folder_view.h"

class WatchFolderSheetTest : public QObject {
    Q_OBJECT

  private slots:
    void init() { uitest::clearStoredState(); }

    void enableSwitchesTheWatchFolderAtOnce() {
        BRVStore store;
        const std::string id = uitest::addWorkflow(store, "Watch");
        auto* sheet = new BRVSWatchFolderView(store, id);
        QPointer<BRVSWatchFolderView> guard(sheet);
        sheet->show();
        QVERIFY(sheet->editor() != nullptr);
        QVERIFY(!sheet->enableSwitch()->isOn());
        QTest::mouseClick(sheet->enableSwitch(), Qt::LeftButton);
        QVERIFY(store.workflow(id)->watchFolder.active);
        QVERIFY(uitest::storedWorkflow(id).watchFolder.active);
        QTest::mouseClick(sheet->enableSwitch(), Qt::LeftButton);
        QVERIFY(!store.workflow(id)->watchFolder.active);
        QVERIFY(!uitest::storedWorkflow(id).watchFolder.active);
        QTest::mouseClick(sheet->enableSwitch(), Qt::LeftButton);
        QTest::mouseClick(sheet->okButton(), Qt::LeftButton);
        QTRY_VERIFY(guard == nullptr);
        QVERIFY(store.workflow(id)->watchFolder.active);
        QVERIFY(uitest::storedWorkflow(id).watchFolder.active);
    }

    // The sheet keeps its size where the screen has room, and fits a lower or narrower one
    // (a 700-px-high screen, 2x scaling of a 1600x1000 one), so that OK is always in sight.
    void fitsTheScreenWithItsOkButtonInSight() {
        const struct {
            QSize available;
            QSize sheet;
        } cases[] = {
            {{1920, 1080}, {540, 640}},
            {{1600, 700}, {540, 636}},
            {{800, 500}, {540, 436}},
            {{400, 300}, {336, 236}},
        };
        for (const auto& c : cases) {
            QCOMPARE(sheetSizeWithin({540, 640}, c.available), c.sheet);
        }
        BRVStore store;
        const std::string id = uitest::addWorkflow(store, "Watch");
        BRVSWatchFolderView sheet(store, id);
        sheet.setAttribute(Qt::WA_DeleteOnClose, false);
        sheet.show();
        QVERIFY(QTest::qWaitForWindowExposed(&sheet));
        QCOMPARE(sheet.size(),
                 sheetSizeWithin({540, 640}, sheet.screen()->availableGeometry().size()));
        const QPoint okBottom =
            sheet.okButton()->mapTo(&sheet, sheet.okButton()->rect().bottomRight());
        QVERIFY(sheet.rect().contains(okBottom));
    }

    // An edit in the editor is the workflow's, saved, and its poller's; a change stored by
    // another process is shown, and the next edit keeps it.
    void editsReachTheStoreAndItsPoller() {
        BRVStore store({}, BRVStore::Watching::on);
        const std::string id = uitest::addWorkflow(store, "Watch");
        BRVSWatchFolderView sheet(store, id);
        sheet.setAttribute(Qt::WA_DeleteOnClose, false);
        sheet.show();
        sheet.editor()->pollingIntervalBox()->setValue(7.5);
        QCOMPARE(store.workflow(id)->watchFolder.pollingInterval, 7.5);
        QCOMPARE(uitest::storedWorkflow(id).watchFolder.pollingInterval, 7.5);
        QCOMPARE(store.watchFolderPoller(id)->setup().pollingInterval, 7.5);

        BRVStore other;
        QVERIFY(other
                    .editWorkflow(id,
                                  [](BRVWorkflow& workflow) {
                                      workflow.watchFolder.modificationDateInterval = 3;
                                  })
                    .saved);
        store.reload();
        QCOMPARE(sheet.editor()->settleIntervalBox()->value(), 3.0);
        QTest::mouseClick(sheet.editor()->subfoldersSwitch(), Qt::LeftButton);
        const corvella::KZWatchFolder::Setup saved = uitest::storedWorkflow(id).watchFolder;
        QVERIFY(saved.searchInSubfolders);
        QCOMPARE(saved.modificationDateInterval, 3.0);
        QCOMPARE(saved.pollingInterval, 7.5);
        QVERIFY(store.watchFolderPoller(id)->setup() == saved);
    }
};

BREVAND_UI_TEST_MAIN(WatchFolderSheetTest)
#include "watch_folder_sheet_test.moc"
