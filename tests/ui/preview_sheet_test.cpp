// The preview sheet's title: a long workflow name is cut with "…", never silently.
#include <string>

#include <QTest>

#include <QLabel>
#include "journal/batch_record.h"

#include "ui/brv_preview_sheet_view.h"
#include "ui_test_support.h"
#include "vistrel/kz_elided_label.h"

class PreviewSheetTest : public QObject {
    Q_OBJECT

  private slots:
    void titleNamesTheWorkflowWholeOrCutVisibly_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("cut");
        QTest::newRow("short") << "Site" << false;
        QTest::newRow("long") << QString(40, 'W') + " Assets for the Spring Campaign of the Region"
                              << true;
    }
    void titleNamesTheWorkflowWholeOrCutVisibly() {
        QFETCH(QString, name);
        QFETCH(bool, cut);
        BatchRecord plan;
        plan.header.workflowName = name.toStdString();
        BRVPreviewSheetView sheet(plan, {});
        sheet.show();
        QVERIFY(QTest::qWaitForWindowExposed(&sheet));
        const QString whole = QStringLiteral("What \"%1\" would do").arg(name);
        const vistrel::KZElidedLabel* title = sheet.titleLabel();
        QCOMPARE(title->fullText(), whole);
        if (cut) {
            QTRY_VERIFY(title->text().endsWith(QChar(0x2026)));
            QCOMPARE(title->toolTip(), whole);
        } else {
            QTRY_COMPARE(title->text(), whole);
        }
        QVERIFY(title->geometry().right() < sheet.width());
    }

    // The totals tell the files the workflow's exclusions left out, only when there are some.
    void totalsTellTheExcludedFiles_data() {
        QTest::addColumn<qint64>("excluded");
        QTest::addColumn<QString>("totals");
        QTest::newRow("none") << qint64{0} << "Replaces 0 files (0 bytes) for 0 files dropped";
        QTest::newRow("one") << qint64{1}
                             << "Replaces 0 files (0 bytes) for 0 files dropped; 1 file of the "
                                "same name excluded";
        QTest::newRow("three") << qint64{3}
                               << "Replaces 0 files (0 bytes) for 0 files dropped; 3 files of "
                                  "the same name excluded";
    }
    void totalsTellTheExcludedFiles() {
        QFETCH(qint64, excluded);
        QFETCH(QString, totals);
        BatchRecord plan;
        plan.header.excludedMatches = excluded;
        const BRVPreviewSheetView sheet(plan, {});
        QCOMPARE(sheet.totalsLabel()->text(), totals);
    }

    // A plan whose names were matched ignoring case says so at the end of its totals.
    void totalsTellThatNamesIgnoredCase() {
        BatchRecord plan;
        plan.header.excludedMatches = 1;
        plan.header.ignoreNameCase = true;
        const BRVPreviewSheetView sheet(plan, {});
        QCOMPARE(sheet.totalsLabel()->text(),
                 QStringLiteral("Replaces 0 files (0 bytes) for 0 files dropped; 1 file of the "
                                "same name excluded; names compared ignoring case"));
    }
};

BREVAND_UI_TEST_MAIN(PreviewSheetTest)
#include "preview_sheet_test.moc"
