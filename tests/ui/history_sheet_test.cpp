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
};

BREVAND_UI_TEST_MAIN(HistorySheetTest)
#include "history_sheet_test.moc"
