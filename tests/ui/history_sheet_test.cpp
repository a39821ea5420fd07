// The History sheet: it opens at once and lists the workflow's batches once the store has read
// the journal, the interrupted ones closed at the store's clock.
#include <memory>
#include <string>

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include "journal/batch_journal.h"
#include "journal/journal_folder.h"
#include "support/fixed_clock.h"
#include "support/temp_tree.h"
#include "ui/brv_history_sheet_view.h"
#include "ui_test_support.h"
#include "vistrel/kz_elided_label.h"

namespace {

// When the store's clock says it is: ten minutes after the batches of the journal started.
QDateTime storeNow() {
    return testsupport::fixedNow().addSecs(600);
}

// Starts the record of a batch of `workflowId` started `minutes` after the fixed time; its id.
// An ended batch gets its end line, a stopped one is left as a batch killed mid-way leaves it.
enum class Batch { ended, stopped };
std::string writeRecord(const std::string& folder, const std::string& workflowId, int minutes,
                        Batch batch) {
    BatchHeader header{.workflowId = workflowId,
                       .workflowName = workflowId,
                       .started = testsupport::fixedNow().addSecs(60 * minutes)};
    BatchJournal::Started started = BatchJournal::start(folder, header);
    if (!started.journal) {
        return {};
    }
    if (batch == Batch::ended && !started.journal->end({.ended = header.started})) {
        return {};
    }
    return header.id;
}

}  // namespace

class HistorySheetTest : public QObject {
    Q_OBJECT

  private slots:
    void init() { uitest::clearStoredState(); }

    void opensAtOnceAndListsTheWorkflowsBatchesOnceRead() {
        testsupport::TempTree tree;
        const std::string journal = tree.path("journal");
        BRVStore store({.clock = storeNow, .journalFolder = journal});
        const std::string id = uitest::addWorkflow(store, "Site", tree.mkdir("search"));
        const std::string stopped = writeRecord(journal, id, 1, Batch::stopped);
        const std::string ended = writeRecord(journal, id, 5, Batch::ended);
        QVERIFY(!stopped.empty() && !ended.empty());
        QVERIFY(!writeRecord(journal, "another workflow", 9, Batch::ended).empty());

        const auto sheet = std::make_unique<BRVHistorySheetView>(store, id, [](const QUrl&) {});
        // Nothing is read before the event loop runs: the sheet says it reads.
        QVERIFY(!sheet->isFilled());
        QCOMPARE(sheet->undoStateLabel()->text(),
                 QString::fromUtf8(BRVHistorySheetView::readingText));
        QVERIFY(!sheet->undoButton()->isEnabled());
        QVERIFY(!sheet->showBackupButton()->isEnabled());

        QTRY_VERIFY(sheet->isFilled());
        QTreeWidget* batches = sheet->batchTree();
        QCOMPARE(batches->topLevelItemCount(), 2);
        QCOMPARE(batches->topLevelItem(0)->toolTip(0), QString::fromStdString(ended));
        QCOMPARE(batches->topLevelItem(0)->text(2), QStringLiteral("No failures"));
        QCOMPARE(batches->topLevelItem(1)->toolTip(0), QString::fromStdString(stopped));
        QCOMPARE(batches->topLevelItem(1)->text(2), QStringLiteral("No failures, interrupted"));
        const std::optional<BatchRecord> closed = readBatchRecord(journal, stopped);
        QVERIFY(closed && !closed->running && closed->interrupted);
        QCOMPARE(*closed->interrupted, storeNow());
    }

    void aWorkflowWithoutBatchesSaysSoOnceRead() {
        testsupport::TempTree tree;
        const std::string journal = tree.path("journal");
        BRVStore store({.clock = storeNow, .journalFolder = journal});
        const std::string id = uitest::addWorkflow(store, "Site", tree.mkdir("search"));
        QVERIFY(!writeRecord(journal, "another workflow", 1, Batch::ended).empty());

        const auto sheet = std::make_unique<BRVHistorySheetView>(store, id, [](const QUrl&) {});
        QTRY_VERIFY(sheet->isFilled());
        QCOMPARE(sheet->batchTree()->topLevelItemCount(), 0);
        QCOMPARE(sheet->undoStateLabel()->text(),
                 QStringLiteral("No batch of this workflow is in the history."));
        QVERIFY(!sheet->undoButton()->isEnabled());
    }

    // A batch's lines are told whole in their tooltips, however narrow the sheet.
    void eachLineOfABatchIsToldWhole() {
        testsupport::TempTree tree;
        const std::string journal = tree.path("journal");
        BRVStore store({.clock = storeNow, .journalFolder = journal});
        const std::string id = uitest::addWorkflow(store, "Site", tree.mkdir("search"));
        BatchHeader header{.workflowId = id, .workflowName = "Site", .started = storeNow()};
        BatchJournal::Started started = BatchJournal::start(journal, header);
        QVERIFY(started.journal);
        const std::string deep = "/srv/" + std::string(120, 'a') + "/x.png";
        QVERIFY(started.journal
                    ->add(journalLine(FailureEntry{.what = "Could not replace " + deep,
                                                   .reason = "it is read-only"}))
                    .ok());
        QVERIFY(started.journal->end({.ended = storeNow()}).ok());

        BRVHistorySheetView sheet(store, id, [](const QUrl&) {});
        QTRY_VERIFY(sheet.isFilled());
        QTreeWidgetItem* batch = sheet.batchTree()->topLevelItem(0);
        QVERIFY(batch != nullptr);
        QCOMPARE(batch->childCount(), 1);
        const QString whole =
            QString::fromStdString("Could not replace " + deep + ": it is read-only");
        QCOMPARE(batch->child(0)->text(0), whole);
        QCOMPARE(batch->child(0)->toolTip(0), whole);
    }

    // The sheet is made as large as the failures need, down to a readable least size; a long
    // name in its title ends in "…", told whole in the tooltip.
    void resizableWithALongNameCutVisibly() {
        testsupport::TempTree tree;
        BRVStore store({.clock = storeNow, .journalFolder = tree.path("journal")});
        std::string name;
        for (int region = 1; region <= 6; ++region) {
            name += "Website Assets for the Spring Campaign " + std::to_string(region) + " ";
        }
        const std::string id = uitest::addWorkflow(store, name, tree.mkdir("search"));
        BRVHistorySheetView sheet(store, id, [](const QUrl&) {});
        sheet.show();
        QVERIFY(QTest::qWaitForWindowExposed(&sheet));
        QCOMPARE(sheet.minimumSize(),
                 QSize(BRVHistorySheetView::minimumWidth, BRVHistorySheetView::minimumHeight));
        QVERIFY(sheet.maximumWidth() > 1200 && sheet.maximumHeight() > 1200);
        for (const int width : {BRVHistorySheetView::minimumWidth, 640, 1000}) {
            sheet.resize(width, 420);
            QTRY_COMPARE(sheet.width(), width);
            const QString whole = QString::fromStdString("Batches of \"" + name + "\"");
            QTRY_VERIFY(sheet.titleLabel()->text().endsWith(QChar(0x2026)));
            QCOMPARE(sheet.titleLabel()->toolTip(), whole);
            QVERIFY(sheet.titleLabel()->geometry().right() < width);
        }
    }
};

BREVAND_UI_TEST_MAIN(HistorySheetTest)
#include "history_sheet_test.moc"
