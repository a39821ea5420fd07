// The watch-folder sheet: "Enable" changes the shared watch folder at once.
#include <QPushButton>
#include <QTest>

#include "ui/brv_s_watch_folder_view.h"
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
        // Turns null when the sheet is destroyed, which is how the test sees that OK disposes of
        // it.
        QPointer<BRVSWatchFolderView> guard(sheet);
        sheet->show();
        QVERIFY(sheet->editor() != nullptr);
        // Held across the clicks, so the checks read the shared object itself before OK is
        // pressed.
        const std::shared_ptr<corvella::KZWatchFolder> watchFolder =
            store.workflow(id)->watchFolder();
        QVERIFY(!sheet->enableSwitch()->isOn());
        QTest::mouseClick(sheet->enableSwitch(), Qt::LeftButton);
        QVERIFY(watchFolder->active());
        QTest::mouseClick(sheet->enableSwitch(), Qt::LeftButton);
        QVERIFY(!watchFolder->active());
        // The third click leaves the switch on, so the last check can tell that closing with OK
        // keeps the state.
        QTest::mouseClick(sheet->enableSwitch(), Qt::LeftButton);
        QTest::mouseClick(sheet->okButton(), Qt::LeftButton);
        // Waits with the event loop running, as the deletion need not happen inside the click.
        QTRY_VERIFY(guard == nullptr);
        QVERIFY(store.workflow(id)->watchFolder()->active());
    }
};

BREVAND_UI_TEST_MAIN(WatchFolderSheetTest)
#include "watch_folder_sheet_test.moc"
