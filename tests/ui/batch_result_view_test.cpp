// The result of a batch: its failures can be read whole, in their rows and their tooltips.
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include "engine/batch_result.h"
#include "ui/brv_batch_result_view.h"
#include "ui_test_support.h"

// Builds result views from hand-made BatchResult values and compares what they display, so no
// batch is run. One test feeds a single failure per data row through the failure list and checks
// its texts, tooltips and row height. The other walks a table of results and checks the headline
// and whether Undo is visible. Each view is shown before it is checked, because Qt reports the
// children of an unshown widget as not visible.
class BatchResultViewTest : public QObject {
    Q_OBJECT

  private slots:
    void eachFailureIsToldWhole_data() {
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("toolTip");
        QTest::newRow("short") << "Could not replace /s/x.png"
                               << "Permission denied"
                               << "Could not replace /s/x.png\nPermission denied";
        // 154 characters with two 60-letter folder names, far too long for one line in the
        // 360-pixel view below.
        const QString deep = QStringLiteral("Could not replace /srv/www/") + QString(60, 'a') +
                             QStringLiteral("/") + QString(60, 'b') + QStringLiteral("/x.png");
        QTest::newRow("deep path")
            << deep << "No space left on device" << deep + "\nNo space left on device";
        // With an empty reason the tooltip is the first text alone, without a trailing line break.
        QTest::newRow("no reason") << "Could not move /d/x.png to the Trash"
                                   << ""
                                   << "Could not move /d/x.png to the Trash";
    }
    void eachFailureIsToldWhole() {
        QFETCH(QString, what);
        QFETCH(QString, reason);
        QFETCH(QString, toolTip);
        BatchResult result{.files = 1};
        result.failures.push_back({.what = what.toStdString(), .reason = reason.toStdString()});
        BRVBatchResultView view(result, {});
        view.resize(360, 320);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        // The list is reached as a user would, through the button, and must be visible before its
        // row heights mean anything.
        QTest::mouseClick(view.failuresButton(), Qt::LeftButton);
        QTreeWidget* list = view.failureList();
        QTRY_VERIFY(list->isVisible());
        QTreeWidgetItem* row = list->topLevelItem(0);
        QCOMPARE(row->text(0), what);
        QCOMPARE(row->text(1), reason);
        // Both columns carry the same tooltip, so hovering over either one tells the whole
        // failure.
        QCOMPARE(row->toolTip(0), toolTip);
        QCOMPARE(row->toolTip(1), toolTip);
        // The row grows to show the whole text, wrapped, not one line of it elided.
        const int lineHeight = list->fontMetrics().height();
        // Whole-number division rounds down, hence the added one: a text 900 pixels wide in a
        // 200-pixel column gives 4 + 1 = 5 lines, and one narrower than the column gives 1.
        // Breaking at words may take more lines, so the height is checked as a minimum.
        const int lines = list->fontMetrics().horizontalAdvance(what) / list->columnWidth(0) + 1;
        QTRY_VERIFY(list->visualItemRect(row).height() >= lines * lineHeight);
    }

    // The headline names each kind of change; Undo is offered only when the batch left something
    // to take back.
    void undoIsOfferedOnlyForWhatCanBeTakenBack() {
        // Three cases have a record id but only the one with a backup offers Undo, so a record
        // alone is not enough. Copies and trashed files are named only when there are some, while
        // the replaced count stays even at 0.
        const struct {
            const char* description;
            BatchResult result;
            QString summary;
            bool undo;
        } cases[] = {
            {"replaced with a backup, copied, trashed",
             {.recordId = "r",
              .files = 5,
              .written = 100,
              .copies = 3,
              .trashed = 1,
              .backup = "/s/Backup Files 1"},
             "Replaced 5 files (100 bytes), copied 3 to destination folders, moved 1 dropped "
             "file to the Trash",
             true},
            {"replaced without a backup",
             {.recordId = "r", .files = 2, .written = 6},
             "Replaced 2 files (6 bytes)",
             false},
            {"nothing at all", {.recordId = "r"}, "Replaced 0 files (0 bytes)", false},
            {"a copy, without a record",
             {.files = 0, .copies = 1},
             "Replaced 0 files (0 bytes), copied 1 to destination folders",
             false},
        };
        for (const auto& c : cases) {
            BRVBatchResultView view(c.result, {});
            view.show();
            QCOMPARE(view.summaryLabel()->text(), c.summary);
            // The cases share one test function, so the description is what names the failing one;
            // a failure also ends the loop, leaving later cases unchecked.
            QVERIFY2(view.undoButton()->isVisible() == c.undo, c.description);
        }
    }
};

BREVAND_UI_TEST_MAIN(BatchResultViewTest)
#include "batch_result_view_test.moc"
