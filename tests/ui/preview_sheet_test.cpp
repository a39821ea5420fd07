// The preview sheet: its title (a long workflow name is cut with "…", never silently), its
// totals, and the check boxes that choose the files replaced.
#include <optional>
#include <string>
#include <vector>

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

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

    // The totals tell the matches the workflow leaves as they are, only when there are some.
    void totalsTellTheMatchesLeftAsTheyAre_data() {
        QTest::addColumn<qint64>("upToDate");
        QTest::addColumn<qint64>("newer");
        QTest::addColumn<QString>("totals");
        QTest::newRow("none") << qint64{0} << qint64{0}
                              << "Replaces 0 files (0 bytes) for 0 files dropped";
        QTest::newRow("up to date") << qint64{12} << qint64{0}
                                    << "Replaces 0 files (0 bytes) for 0 files dropped; 12 "
                                       "already up to date";
        QTest::newRow("newer") << qint64{0} << qint64{1}
                               << "Replaces 0 files (0 bytes) for 0 files dropped; 1 newer, left";
        QTest::newRow("both") << qint64{12} << qint64{3}
                              << "Replaces 0 files (0 bytes) for 0 files dropped; 12 already up "
                                 "to date; 3 newer, left";
    }
    void totalsTellTheMatchesLeftAsTheyAre() {
        QFETCH(qint64, upToDate);
        QFETCH(qint64, newer);
        QFETCH(QString, totals);
        BatchRecord plan;
        plan.header.upToDateMatches = upToDate;
        plan.header.newerMatches = newer;
        const BRVPreviewSheetView sheet(plan, {});
        QCOMPARE(sheet.totalsLabel()->text(), totals);
    }

    // Each match has a check box, all checked at first; a file two dropped files of one name
    // replace is checked or not under both; the totals, Replace and the answer follow the checks.
    void checksChooseTheFilesReplaced() {
        BRVStore::PreviewAnswer given;
        BRVPreviewSheetView sheet(planOfFour(),
                                  [&given](BRVStore::PreviewAnswer answer) { given = answer; });
        sheet.show();
        QVERIFY(QTest::qWaitForWindowExposed(&sheet));
        const std::vector<QTreeWidgetItem*>& matches = sheet.matchItems();
        QCOMPARE(matches.size(), std::size_t{4});
        QVERIFY(sheet.noneButton()->isVisibleTo(&sheet));
        QCOMPARE(sheet.totalsLabel()->text(),
                 QStringLiteral("Replaces 4 files (16 bytes) for 2 files dropped"));
        QVERIFY(sheet.chosenMatches() == std::nullopt);

        // Space on the row of /s/a/x.png under the first dropped file clears both of its boxes.
        sheet.actionTree()->setFocus();
        sheet.actionTree()->setCurrentItem(matches[0]);
        QTest::keyClick(sheet.actionTree(), Qt::Key_Space);
        QCOMPARE(matches[0]->checkState(0), Qt::Unchecked);
        QCOMPARE(matches[2]->checkState(0), Qt::Unchecked);
        QCOMPARE(matches[1]->checkState(0), Qt::Checked);
        QCOMPARE(sheet.totalsLabel()->text(),
                 QStringLiteral("Replaces 2 files (10 bytes) for 2 files dropped; 1 file not "
                                "chosen"));
        QVERIFY(sheet.chosenMatches() == std::optional(ChosenMatches{"/s/b/x.png"}));

        QTest::mouseClick(sheet.noneButton(), Qt::LeftButton);
        QCOMPARE(sheet.totalsLabel()->text(),
                 QStringLiteral("Replaces 0 files (0 bytes) for 2 files dropped; 2 files not "
                                "chosen"));
        QVERIFY(!sheet.replaceButton()->isEnabled());
        QVERIFY(sheet.chosenMatches() == std::optional(ChosenMatches{}));

        QTest::mouseClick(sheet.allButton(), Qt::LeftButton);
        QVERIFY(sheet.replaceButton()->isEnabled());
        QVERIFY(sheet.chosenMatches() == std::nullopt);

        matches[3]->setCheckState(0, Qt::Unchecked);
        QCOMPARE(matches[1]->checkState(0), Qt::Unchecked);
        QTest::mouseClick(sheet.replaceButton(), Qt::LeftButton);
        QCOMPARE(given.choice, BRVStore::PreviewAnswer::Choice::replace);
        QVERIFY(given.chosenMatches == std::optional(ChosenMatches{"/s/a/x.png"}));
    }

    // A plan that replaces nothing has nothing to check: Replace makes its copies.
    void aPlanWithoutMatchesHasNoChecks() {
        BatchRecord plan;
        plan.header.dropped = {"/d/fresh.png"};
        plan.copies = {{.dropped = "/d/fresh.png", .to = "/dest/fresh.png"}};
        const BRVPreviewSheetView sheet(plan, {});
        QVERIFY(sheet.matchItems().empty());
        QVERIFY(sheet.noneButton()->isHidden());
        QVERIFY(sheet.allButton()->isHidden());
        QVERIFY(sheet.replaceButton()->isEnabled());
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

  private:
    // Two dropped files of one name, each replacing /s/a/x.png (3 bytes) and /s/b/x.png (5).
    static BatchRecord planOfFour() {
        corvella::FileFacts three;
        three.size = 3;
        corvella::FileFacts five;
        five.size = 5;
        BatchRecord plan;
        plan.header.dropped = {"/d/1/x.png", "/d/2/x.png"};
        plan.replacements = {
            {.dropped = "/d/1/x.png", .target = "/s/a/x.png", .before = three},
            {.dropped = "/d/1/x.png", .target = "/s/b/x.png", .before = five},
            {.dropped = "/d/2/x.png", .target = "/s/a/x.png", .before = three},
            {.dropped = "/d/2/x.png", .target = "/s/b/x.png", .before = five},
        };
        return plan;
    }
};

BREVAND_UI_TEST_MAIN(PreviewSheetTest)
#include "preview_sheet_test.moc"
