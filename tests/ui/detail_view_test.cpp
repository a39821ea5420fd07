// The detail view: a real batch from a drop, the missing-folder alert, the disabled state, the
// warning mark, the statistics line and the header buttons.
#include <atomic>
#include <filesystem>

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include "corvella/execution.h"
#include "engine/batch_result.h"
#include "journal/journal_folder.h"
#include "support/fixed_clock.h"
#include "support/temp_tree.h"
#include "support/test_wait.h"
#include "ui/brv_batch_result_view.h"
#include "ui/brv_preview_sheet_view.h"
#include "ui/brv_workflow_detail_view.h"
#include "ui_test_support.h"
#include "vistrel/kz_elided_label.h"
#include "vistrel/kz_multiple_files_drag_area_view.h"
#include "vistrel/kz_percentage_horizontal_bar.h"
#include "vistrel/kz_system_image_button.h"

namespace {

using uitest::AlertRecorder;

}  // namespace

// Most tests lay out a search folder and dropped files in a TempTree, build a store and then a
// view on one workflow, and drop paths on the view. Batches finish while the event loop turns, so
// outcomes are polled with the QTRY macros. The declaration order tree, store, view matters:
// destruction runs backwards, and the view has to go before the store it refers to.
class DetailViewTest : public QObject {
    Q_OBJECT

  private slots:
    // Runs before each test and each data row; stored workflows of an earlier one would otherwise
    // still be there.
    void init() { uitest::clearStoredState(); }

    // The drop holds three files. x.png has two namesakes in the search folder and y.txt one,
    // which makes 3 replacements; loose.png has none and adds nothing to the count. In bytes that
    // is 3 + 3 + 5 = 11.
    void dropOfFolderAndFileRunsABatch() {
        testsupport::TempTree tree;
        tree.write("search/a/x.png", "old");
        tree.write("search/b/x.png", "old");
        tree.write("search/y.txt", "old y");
        const std::string dropped = tree.mkdir("drop/pack");
        tree.write("drop/pack/x.png", "new");
        tree.write("drop/pack/inner/y.txt", "new y");
        const std::string loose = tree.write("drop/loose.png", "loose");

        // The fixed clock decides the name of the backup folder, which is why the test can spell
        // out "20261216-140102" below.
        BRVStore store({.clock = testsupport::fixedNow});
        const std::string id = uitest::addWorkflow(store, "Site", tree.path("search"));
        BRVWorkflowDetailView view(store, id);
        view.show();
        QVERIFY(view.showsDropTarget());
        // The first 17 characters are exactly "0 files brevanded"; the size and the days after
        // them are left out of the comparison.
        QCOMPARE(view.statisticsLabel()->fullText().left(17), QStringLiteral("0 files brevanded"));

        // Progress is a passing state that could begin and end between two polls. Each change the
        // store signals is looked at instead, and once progress was seen the flag stays set.
        bool sawProgress = false;
        connect(&store, &BRVStore::settingsListChanged, &view,
                [&] { sawProgress = sawProgress || view.showsProgress(); });
        uitest::dropPaths(view.dropArea(), {dropped, loose});

        QTRY_VERIFY(sawProgress);
        // This wait means something because progress was seen first: straight after the drop it
        // could pass before the batch had begun.
        QTRY_VERIFY(!view.showsProgress());
        QTRY_COMPARE(store.workflow(id)->stats.filesCount, std::int64_t{3});
        QCOMPARE(view.foldersDragged(), std::vector<std::string>{dropped});
        // The dropped folder is expanded to the files in it at any depth, and the loose file
        // follows them.
        const std::vector<std::string> files = {tree.path("drop/pack/inner/y.txt"),
                                                tree.path("drop/pack/x.png"), loose};
        QCOMPARE(view.filesToReplace(), files);
        QCOMPARE(tree.read("search/a/x.png"), std::string("new"));
        QCOMPARE(tree.read("search/b/x.png"), std::string("new"));
        QCOMPARE(tree.read("search/y.txt"), std::string("new y"));
        // The backup repeats the layout of the search folder, so a/x.png is found under the same
        // relative path.
        QCOMPARE(tree.read("search/Backup Files 20261216-140102/a/x.png"), std::string("old"));
        QCOMPARE(view.statisticsLabel()->fullText().left(17), QStringLiteral("3 files brevanded"));
        QCOMPARE(uitest::storedWorkflow(id).stats.filesCount, std::int64_t{3});

        // The result stands in the drop area's place until a click.
        QTRY_VERIFY(view.showsResult());
        BRVBatchResultView* result = view.resultView();
        QCOMPARE(result->summaryLabel()->text(), QStringLiteral("Replaced 3 files (11 bytes)"));
        // `isVisibleTo` asks whether the button would show if the result did, so the answer does
        // not depend on the windows around it.
        QVERIFY(!result->failuresButton()->isVisibleTo(result));
        QVERIFY(result->undoButton()->isVisibleTo(result));
        QVERIFY(!result->undoNeedsBackupLabel()->isVisibleTo(result));
        std::vector<QUrl> opened;
        // Replaces the opener, so the click below records the address and no file manager is
        // started.
        view.setUrlOpener([&](const QUrl& url) { opened.push_back(url); });
        QTest::mouseClick(result->showBackupButton(), Qt::LeftButton);
        QCOMPARE(opened, std::vector<QUrl>{QUrl::fromLocalFile(QString::fromStdString(
                             tree.path("search/Backup Files 20261216-140102")))});
        // Using a button leaves the result standing; a click on the result itself dismisses it,
        // and the store then lets go of it as well.
        QVERIFY(view.showsResult());
        QTest::mouseClick(result, Qt::LeftButton);
        QVERIFY(view.showsDropTarget());
        QVERIFY(store.result(id) == nullptr);
    }

    // A failure is listed in the result, never only printed; Undo puts the original back and
    // the undo's own result follows.
    void resultListsFailuresAndUndoes() {
        testsupport::TempTree tree;
        tree.write("search/a/x.png", "old");
        // Its content differs from the other match, so the reads further down can show that it was
        // left alone by both the batch and the undo.
        const std::string locked = tree.write("search/b/x.png", "locked");
        // The file is made read-only, and the batch reports it as a failure while the other match
        // goes through.
        std::filesystem::permissions(locked, std::filesystem::perms::owner_read);
        const std::string dropped = tree.write("drop/x.png", "new");
        BRVStore store({.clock = testsupport::fixedNow, .journalFolder = tree.path("journal")});
        const std::string id = uitest::addWorkflow(store, "Site", tree.path("search"));
        BRVWorkflowDetailView view(store, id);
        view.show();

        uitest::dropPaths(view.dropArea(), {dropped});
        QTRY_VERIFY(view.showsResult());
        BRVBatchResultView* result = view.resultView();
        // Of the two matches one fails, so the summary counts one file and the 3 bytes of "new".
        QCOMPARE(result->summaryLabel()->text(), QStringLiteral("Replaced 1 file (3 bytes)"));
        QCOMPARE(result->failuresButton()->text(), QStringLiteral("Show 1 Failure"));
        // The list starts folded; the same button unfolds it and changes its text from the number
        // of failures to the offer to hide them.
        QVERIFY(!result->failureList()->isVisibleTo(result));
        QTest::mouseClick(result->failuresButton(), Qt::LeftButton);
        QVERIFY(result->failureList()->isVisibleTo(result));
        QCOMPARE(result->failuresButton()->text(), QStringLiteral("Hide Failures"));
        QCOMPARE(result->failureList()->topLevelItemCount(), 1);
        QCOMPARE(result->failureList()->topLevelItem(0)->text(0),
                 QString::fromStdString("Could not replace " + locked));
        QCOMPARE(tree.read("search/a/x.png"), std::string("new"));
        // The failed file enters neither the count nor the size.
        QCOMPARE(store.workflow(id)->stats, (BRVWorkflow::Stats{.filesCount = 1, .totalSize = 3}));

        // Each result is told by what it says: a view let go may leave its address to the next.
        QTest::mouseClick(result->undoButton(), Qt::LeftButton);
        // Just after the click the batch's own result may still be up, so the view's state and the
        // summary text are polled as one condition. `result` is not used from here on.
        QTRY_VERIFY(view.showsResult() && view.resultView()->summaryLabel()->text() ==
                                              QStringLiteral("Took back 1 file"));
        // What the undo put back no longer counts as replaced.
        QCOMPARE(store.workflow(id)->stats, BRVWorkflow::Stats{});
        BRVBatchResultView* undone = view.resultView();
        // The result of an undo offers neither another undo nor a backup to look at.
        QVERIFY(!undone->undoButton()->isVisibleTo(undone));
        QVERIFY(!undone->showBackupButton()->isVisibleTo(undone));
        QCOMPARE(tree.read("search/a/x.png"), std::string("old"));
        QCOMPARE(tree.read("search/b/x.png"), std::string("locked"));
        // An undo is written to the journal as a record of its own: one for the batch and one for
        // taking it back.
        QCOMPARE(readBatchRecords(tree.path("journal")).size(), std::size_t{2});

        // A drop on the result starts the next batch.
        uitest::dropPaths(undone, {dropped});
        QTRY_COMPARE(tree.read("search/a/x.png"), std::string("new"));
        // The locked file fails again, so this batch too replaces one of the two matches.
        QTRY_VERIFY(view.showsResult() && view.resultView()->summaryLabel()->text() ==
                                              QStringLiteral("Replaced 1 file (3 bytes)"));
    }

    // The History sheet lists the workflow's batches with what each did; Undo takes the chosen
    // one back, and the sheet opened again says it was undone.
    // Stop ends a batch, and an undo, between files: the result says so, and the undo of the
    // stopped batch takes back what it did.
    void stopEndsABatchAndAnUndoBetweenFiles() {
        // Three runs on one set of files: a batch stopped while a file is held, the undo of that
        // batch running freely, and a full batch with zip backup whose undo is then stopped in the
        // same way.
        testsupport::TempTree tree;
        // There have to be more matches than files that can be in hand when Stop is clicked;
        // otherwise the batch would simply finish and nothing would show that it stopped.
        constexpr int kMatches = 12;
        for (int i = 0; i < kMatches; ++i) {
            tree.write("search/" + std::to_string(i) + "/x.png", "old");
        }
        const std::string dropped = tree.write("drop/x.png", "new");
        // While `hold` is on, each file put in place waits for the test to let it go.
        std::atomic<bool> hold{true};
        // The flags are atomic because the test changes them while the callback is waiting on
        // them.
        std::atomic<bool> release{false};
        std::atomic<int> waiting{0};
        BatchEnvironment environment{.clock = testsupport::fixedNow,
                                     .journalFolder = tree.path("journal")};
        // `hold` is read once, on entry. Clearing it later lets new files pass but does not free a
        // callback that is already waiting; that takes `release`.
        environment.afterReplacing = [&](const std::string&) {
            if (!hold) {
                return;
            }
            ++waiting;
            // The outcome of the wait is dropped on purpose: either way the callback returns and
            // the run goes on.
            static_cast<void>(testsupport::waitUntil([&] { return release.load(); }));
        };
        BRVStore store(environment);
        const std::string id = uitest::addWorkflow(store, "Site", tree.path("search"));
        BRVWorkflowDetailView view(store, id);
        view.show();
        // Shared by the batch and the undo, since both show the same progress and the same Stop
        // button. `hold` has to be on, `release` off and `waiting` at 0 before the run starts.
        const auto stopWhileHeld = [&] {
            // The order is the point: a file is held first, then Stop is clicked, and the file is
            // let go last. Released before the click, the run could reach its end unstopped.
            QTRY_VERIFY(waiting > 0);
            QVERIFY(view.showsProgress());
            QVERIFY(view.stopButton()->isVisible());
            QTest::mouseClick(view.stopButton(), Qt::LeftButton);
            // The click does not end the run at once: the button says it is stopping while the
            // held file is still waiting.
            QCOMPARE(view.stopButton()->text(), QStringLiteral("Stopping…"));
            release = true;
            QTRY_VERIFY(view.showsResult());
        };

        uitest::dropPaths(view.dropArea(), {dropped});
        stopWhileHeld();
        const QString stopped = view.resultView()->summaryLabel()->text();
        QVERIFY2(stopped.endsWith(QStringLiteral(", stopped by you")), qPrintable(stopped));
        const std::int64_t replaced = store.workflow(id)->stats.filesCount;
        // The number is a range because it is not fixed how many files were in place when the stop
        // took effect: at least the held one, and fewer than all 12.
        QVERIFY(replaced >= 1 && replaced < kMatches);
        QCOMPARE(tree.read("drop/x.png"), std::string("new"));
        // The undo of the stopped batch takes back all it did.
        hold = false;
        QTest::mouseClick(view.resultView()->undoButton(), Qt::LeftButton);
        // The expected text is built from the count read above, so with one file replaced it reads
        // "Took back 1 file".
        QTRY_VERIFY(view.showsResult() &&
                    view.resultView()->summaryLabel()->text() ==
                        QString::fromStdString("Took back " + filesText(replaced)));
        // All 12 are read, the ones the stopped batch never reached as well as the ones taken
        // back.
        for (int i = 0; i < kMatches; ++i) {
            QCOMPARE(tree.read("search/" + std::to_string(i) + "/x.png"), std::string("old"));
        }

        // An undo stopped in turn: from a zip the originals come back one at a time.
        store.updateWorkflow(id,
                             [](BRVWorkflow& workflow) { workflow.preferences.zipBackup = true; });
        // The undo's result is dismissed first, so the `showsResult` polled below can't be
        // satisfied by it.
        QTest::mouseClick(view.resultView(), Qt::LeftButton);
        uitest::dropPaths(view.dropArea(), {tree.write("drop/x.png", "new")});
        // The count gets to 12 because the undo had already taken the stopped batch's files off
        // it: 0 + 12. Had they stayed, the sum would pass 12.
        QTRY_VERIFY(view.showsResult() && store.workflow(id)->stats.filesCount == kMatches);
        // All three flags go back to their start. A leftover `release` would let the undo run
        // through, and a leftover `waiting` would have Stop clicked before any file is held.
        hold = true;
        release = false;
        waiting = 0;
        QTest::mouseClick(view.resultView()->undoButton(), Qt::LeftButton);
        stopWhileHeld();
        // Here the count is exact, unlike for the batch: one original is back when the stop takes
        // effect.
        QCOMPARE(view.resultView()->summaryLabel()->text(),
                 QStringLiteral("Took back 1 file, stopped by you"));
        // "Stopping…" does not outlast the run: the button can be used again for the next one.
        QVERIFY(view.stopButton()->isEnabled());
    }

    // Two workflows share one journal. The sheet has to list the batches of its own workflow, undo
    // the chosen one, and on the next opening tell that this has been done.
    void historySheetListsBatchesAndUndoes() {
        testsupport::TempTree tree;
        const std::string target = tree.write("search/a/x.png", "old");
        const std::string dropped = tree.write("drop/x.png", "new");
        BRVStore store({.clock = testsupport::fixedNow, .journalFolder = tree.path("journal")});
        const std::string id = uitest::addWorkflow(store, "Site", tree.path("search"));
        // Its search folder is empty, so its batch replaces nothing but still leaves a record in
        // the shared journal.
        const std::string other = uitest::addWorkflow(store, "Other", tree.mkdir("elsewhere"));
        BRVWorkflowDetailView view(store, id);
        std::vector<QUrl> opened;
        view.setUrlOpener([&](const QUrl& url) { opened.push_back(url); });
        view.show();
        uitest::dropPaths(view.dropArea(), {dropped});
        QTRY_VERIFY(view.showsResult());
        store.startBatch({.workflowId = other, .urls = {corvella::url(dropped)}});
        // On a machine busy with other tests a batch may take a while.
        constexpr int kBatchDeadlineMs = 30000;
        // Both batches have to be recorded before the sheet opens. Otherwise a list of one could
        // mean that the second was not written yet, not that it was filtered out.
        QTRY_COMPARE_WITH_TIMEOUT(readBatchRecords(tree.path("journal")).size(), std::size_t{2},
                                  kBatchDeadlineMs);
        QTRY_VERIFY_WITH_TIMEOUT(store.result(other) != nullptr, kBatchDeadlineMs);

        QTest::mouseClick(view.historyButton(), Qt::LeftButton);
        QTRY_VERIFY(view.historySheet() != nullptr);
        BRVHistorySheetView* sheet = view.historySheet();
        // The list is filled some time after the sheet appears, so its rows are read once it says
        // it is filled.
        QTRY_VERIFY(sheet->isFilled());
        // The journal holds two records, and the one of the other workflow is left out.
        QCOMPARE(sheet->batchTree()->topLevelItemCount(), 1);
        QTreeWidgetItem* batch = sheet->batchTree()->topLevelItem(0);
        // The fixed clock once more: the same moment names the backup folder 20261216-140102.
        QCOMPARE(batch->text(0), QStringLiteral("2026-12-16 14:01:02"));
        QCOMPARE(batch->text(1), QStringLiteral("Replaced 1 file (3 bytes)"));
        QCOMPARE(batch->text(2), QStringLiteral("No failures"));
        QCOMPARE(batch->childCount(), 1);
        QCOMPARE(batch->child(0)->text(0), QString::fromStdString("Replaced " + target));
        const std::string backup = tree.path("search/Backup Files 20261216-140102");
        // No row was selected by the test: the sheet already speaks of the one batch it lists.
        QCOMPARE(sheet->undoStateLabel()->text(),
                 QString::fromStdString("Can be undone from " + backup));
        QTest::mouseClick(sheet->showBackupButton(), Qt::LeftButton);
        QCOMPARE(opened, std::vector<QUrl>{QUrl::fromLocalFile(QString::fromStdString(backup))});

        QTest::mouseClick(sheet->undoButton(), Qt::LeftButton);
        // Undo closes the sheet, and its outcome then appears in the view in the same way as that
        // of a batch.
        QTRY_VERIFY(view.historySheet() == nullptr);
        QTRY_COMPARE(tree.read("search/a/x.png"), std::string("old"));
        QTRY_VERIFY(view.showsResult());
        QCOMPARE(view.resultView()->summaryLabel()->text(), QStringLiteral("Took back 1 file"));

        QTest::mouseClick(view.historyButton(), Qt::LeftButton);
        QTRY_VERIFY(view.historySheet() != nullptr);
        sheet = view.historySheet();
        QTRY_VERIFY(sheet->isFilled());
        // The batch and the undo that took it back are both listed; the undo does not remove the
        // batch from the history.
        QCOMPARE(sheet->batchTree()->topLevelItemCount(), 2);
        // Both started in the same second of the fixed clock: found by what they did.
        const auto itemDoing = [&](const QString& what) {
            for (int i = 0; i < sheet->batchTree()->topLevelItemCount(); ++i) {
                QTreeWidgetItem* item = sheet->batchTree()->topLevelItem(i);
                if (item->text(1).startsWith(what)) {
                    return item;
                }
            }
            // The cast gives both returns the same type; a plain `nullptr` would keep the lambda's
            // return type from being deduced.
            return static_cast<QTreeWidgetItem*>(nullptr);
        };
        QTreeWidgetItem* undo = itemDoing(QStringLiteral("Took back "));
        QVERIFY(undo != nullptr);
        QCOMPARE(undo->child(0)->text(0), QString::fromStdString("Put back " + target));
        // Selects the original batch, which the sheet may not have chosen by itself now that there
        // are two rows.
        sheet->batchTree()->setCurrentItem(itemDoing(QStringLiteral("Replaced ")));
        QVERIFY(!sheet->undoButton()->isEnabled());
        // The fixed beginning is compared; what stands after "by" is left open.
        QVERIFY(sheet->undoStateLabel()->text().startsWith(
            QStringLiteral("Cannot be undone: it was undone already (by ")));
        // No undo closed the sheet this time, so the test closes it itself.
        sheet->reject();
    }

    // A click on the drop area chooses files, which run the workflow as a drop of them does.
    void clickOnTheDropAreaChoosesFiles() {
        testsupport::TempTree tree;
        tree.write("search/a/x.png", "old");
        tree.write("search/b/y.png", "old");
        const std::vector<corvella::FileUrl> chosen = {
            corvella::url(tree.write("drop/x.png", "new")),
            corvella::url(tree.write("drop/y.png", "new"))};
        BRVStore store({.clock = testsupport::fixedNow, .journalFolder = tree.path("journal")});
        const std::string id = uitest::addWorkflow(store, "Site", tree.path("search"));
        BRVWorkflowDetailView view(store, id);
        view.show();
        // Stands in for the file dialog: the first call gives an empty list, as a cancelled dialog
        // would, and the second gives both files.
        int asked = 0;
        view.dropArea()->setChooser([&](QWidget*) {
            ++asked;
            return asked == 1 ? std::vector<corvella::FileUrl>{} : chosen;
        });
        QTest::mouseClick(view.dropArea(), Qt::LeftButton);  // cancelled: nothing runs
        QVERIFY(!view.showsProgress() && store.result(id) == nullptr);
        QTest::mouseClick(view.dropArea(), Qt::LeftButton);
        QTRY_VERIFY(view.showsResult());
        // Two files of 3 bytes each; the files chosen together make one batch.
        QCOMPARE(view.resultView()->summaryLabel()->text(),
                 QStringLiteral("Replaced 2 files (6 bytes)"));
        QCOMPARE(tree.read("search/b/y.png"), std::string("new"));
        // The cancelled choice ran no batch of its own.
        QCOMPARE(readBatchRecords(tree.path("journal")).size(), std::size_t{1});
    }

    // A batch that replaced files without a backup says that undo needs one.
    void resultWithoutBackupSaysUndoNeedsBackup() {
        testsupport::TempTree tree;
        tree.write("search/x.png", "old");
        const std::string dropped = tree.write("drop/x.png", "new");
        BRVStore store({.clock = testsupport::fixedNow, .journalFolder = tree.path("journal")});
        const std::string id = uitest::addWorkflow(store, "Site", tree.path("search"));
        // Without a backup there is nothing to put back from, so the result shows the notice and
        // leaves out the button for the backup folder.
        store.updateWorkflow(
            id, [](BRVWorkflow& workflow) { workflow.preferences.backupOriginalFiles = false; });
        BRVWorkflowDetailView view(store, id);
        view.show();
        uitest::dropPaths(view.dropArea(), {dropped});
        QTRY_VERIFY(view.showsResult());
        BRVBatchResultView* result = view.resultView();
        QVERIFY(result->undoNeedsBackupLabel()->isVisibleTo(result));
        QVERIFY(!result->showBackupButton()->isVisibleTo(result));
    }

    // With "Replace at Once" off a drop shows its plan first: Cancel changes nothing, Replace
    // carries out what the sheet listed.
    void previewSheetCancelsOrReplaces() {
        testsupport::TempTree tree;
        tree.write("search/a/x.png", "old");
        const std::string dropped = tree.write("drop/x.png", "new");
        BRVStore store({.clock = testsupport::fixedNow, .journalFolder = tree.path("journal")});
        const std::string id = uitest::addWorkflow(store, "Site", tree.path("search"));
        store.updateWorkflow(id, [](BRVWorkflow& workflow) {
            // Two settings together: the drop opens the sheet instead of running, and with no
            // backup the sheet already warns that undo would need one.
            workflow.preferences.startReplacingImmediatelyAtDrop = false;
            workflow.preferences.backupOriginalFiles = false;
        });
        BRVWorkflowDetailView view(store, id);
        view.show();

        // Cancel goes first because it leaves the files as they were, so the second round starts
        // from the same state. Run the other way round, the cancelled round would find x.png
        // already replaced.
        for (const bool replace : {false, true}) {
            uitest::dropPaths(view.dropArea(), {dropped});
            QTRY_VERIFY(view.previewSheet() != nullptr);
            BRVPreviewSheetView* sheet = view.previewSheet();
            // One group with one row for each file it would replace; here a single match.
            QCOMPARE(sheet->actionTree()->topLevelItemCount(), 1);
            QTreeWidgetItem* group = sheet->actionTree()->topLevelItem(0);
            QCOMPARE(group->childCount(), 1);
            QCOMPARE(group->child(0)->text(0),
                     QString::fromStdString("Replace " + tree.path("search/a/x.png")));
            QVERIFY(sheet->undoNeedsBackupLabel()->isVisibleTo(sheet));
            QCOMPARE(sheet->totalsLabel()->text(),
                     QStringLiteral("Replaces 1 file (3 bytes) for 1 file dropped"));
            // While the sheet waits for an answer nothing runs.
            QVERIFY(!view.showsProgress());
            QTest::mouseClick(replace ? sheet->replaceButton() : sheet->cancelButton(),
                              Qt::LeftButton);
            QTRY_VERIFY(view.previewSheet() == nullptr);
            if (replace) {
                // Replacing takes time, so its count is waited for. After Cancel there is nothing
                // to wait for, and the file is read at once.
                QTRY_COMPARE(store.workflow(id)->stats.filesCount, std::int64_t{1});
            }
            QCOMPARE(tree.read("search/a/x.png"), std::string(replace ? "new" : "old"));
            // A cancelled plan leaves no record in the journal; the replaced one leaves one.
            QCOMPARE(readBatchRecords(tree.path("journal")).size(), std::size_t{replace ? 1U : 0U});
        }
    }

    // The preview's check boxes choose what the batch replaces: a file unchecked keeps its bytes
    // and gets no backup while the checked ones are replaced.
    void previewSheetReplacesTheCheckedFilesOnly_data() {
        // The steps are done in order before Replace is clicked: "none" and "all" are buttons,
        // while "check c" and "uncheck b" set the box of a single row.
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("replaced");
        QTest::addColumn<QString>("summary");
        // Starting with all three checked, one is taken out: 2 × 3 bytes are replaced, and the
        // summary names the one not chosen.
        QTest::newRow("one unchecked") << QStringList{"uncheck b"} << QStringList{"a", "c"}
                                       << "Replaced 2 files (6 bytes), 1 file not chosen";
        QTest::newRow("none, then one checked")
            << QStringList{"none", "check c"} << QStringList{"c"}
            << "Replaced 1 file (3 bytes), 2 files not chosen";
        // With nothing left out the summary drops the "not chosen" part altogether.
        QTest::newRow("none, then all") << QStringList{"none", "all"} << QStringList{"a", "b", "c"}
                                        << "Replaced 3 files (9 bytes)";
    }
    void previewSheetReplacesTheCheckedFilesOnly() {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, replaced);
        QFETCH(QString, summary);
        testsupport::TempTree tree;
        // The same file name in three folders gives the one dropped file three matches, and so
        // three boxes to choose from.
        for (const char* folder : {"a", "b", "c"}) {
            tree.write(std::string("search/") + folder + "/x.png", "old");
        }
        const std::string dropped = tree.write("drop/x.png", "new");
        BRVStore store({.clock = testsupport::fixedNow, .journalFolder = tree.path("journal")});
        const std::string id = uitest::addWorkflow(store, "Site", tree.path("search"));
        store.updateWorkflow(id, [](BRVWorkflow& workflow) {
            workflow.preferences.startReplacingImmediatelyAtDrop = false;
        });
        BRVWorkflowDetailView view(store, id);
        view.show();
        uitest::dropPaths(view.dropArea(), {dropped});
        QTRY_VERIFY(view.previewSheet() != nullptr);
        BRVPreviewSheetView* sheet = view.previewSheet();
        // A reference into the sheet, good for as long as the sheet is open; it is not used after
        // the click on Replace.
        const std::vector<QTreeWidgetItem*>& matches = sheet->matchItems();
        QCOMPARE(matches.size(), std::size_t{3});
        // The rows in listing order: a, b, c.
        const auto rowOf = [&](const QString& folder) {
            // The folder's letter gives the index, "a" being 0 and "c" being 2. This holds as long
            // as the sheet lists the matches in that order.
            return matches.at(static_cast<std::size_t>(folder.at(0).unicode() - 'a'));
        };
        for (const QString& step : steps) {
            if (step == "none") {
                QTest::mouseClick(sheet->noneButton(), Qt::LeftButton);
                // An empty choice cannot be carried out, so the button is off until a box is
                // checked again.
                QVERIFY(!sheet->replaceButton()->isEnabled());
            } else if (step == "all") {
                QTest::mouseClick(sheet->allButton(), Qt::LeftButton);
            } else {
                // `section` takes what follows the blank, so "uncheck b" gives "b". That step does
                // not start with "check", and its box is therefore cleared.
                rowOf(step.section(' ', 1))
                    ->setCheckState(0, step.startsWith("check") ? Qt::Checked : Qt::Unchecked);
            }
        }
        QVERIFY(sheet->replaceButton()->isEnabled());
        QTest::mouseClick(sheet->replaceButton(), Qt::LeftButton);
        QTRY_VERIFY(view.showsResult());
        QCOMPARE(view.resultView()->summaryLabel()->text(), summary);
        const std::vector<BatchRecord> records = readBatchRecords(tree.path("journal"));
        // Files left out do not make a record of their own: there is one for the whole batch.
        QCOMPARE(records.size(), std::size_t{1});
        for (const QString& folder :
             {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}) {
            const std::string match = folder.toStdString() + "/x.png";
            const bool chosen = replaced.contains(folder);
            QCOMPARE(tree.read("search/" + match), std::string(chosen ? "new" : "old"));
            // The backup holds what was replaced and nothing of the files left out.
            QCOMPARE(tree.exists("search/Backup Files 20261216-140102/" + match), chosen);
        }
        QCOMPARE(store.workflow(id)->stats.filesCount, std::int64_t{replaced.size()});
    }

    void dropWithoutSearchFolderAlertsAndStartsNothing() {
        testsupport::TempTree tree;
        const std::string search = tree.mkdir("search");
        const std::string file = tree.write("x.png");
        BRVStore store;
        const std::string id = uitest::addWorkflow(store, "Gone", search);
        BRVWorkflowDetailView view(store, id);
        view.show();
        // Removed after the view was built: the workflow was set up with a folder that existed,
        // and the loss has to be noticed at the drop.
        std::filesystem::remove_all(search);

        // The recorder has to exist before the drop that raises the alert.
        const AlertRecorder recorder;
        uitest::dropPaths(view.dropArea(), {file});
        QTRY_COMPARE(recorder.alerts.size(), std::size_t{1});
        QCOMPARE(recorder.alerts.front().first, std::string("Warning"));
        QCOMPARE(recorder.alerts.front().second, std::string("Destination folder not found"));
        // The refusal comes before anything is started: the view holds no run, and the store does
        // not mark the workflow as performing.
        QVERIFY(view.brevand() == nullptr);
        QVERIFY(!store.workflow(id)->performing.performing);
    }

    void dropOfTheSearchFolderAlertsAndChangesNothing() {
        testsupport::TempTree tree;
        // The two x.png differ in content, so if one had been written over the other, the reads at
        // the end would show it.
        tree.write("search/a/x.png", "a");
        tree.write("search/b/x.png", "b");
        BRVStore store;
        const std::string id = uitest::addWorkflow(store, "Site", tree.path("search"));
        BRVWorkflowDetailView view(store, id);
        view.show();

        const AlertRecorder recorder;
        // Dropping the search folder on its own workflow would use the same files as source and
        // target, so the drop is refused as a whole.
        uitest::dropPaths(view.dropArea(), {tree.path("search")});
        QTRY_COMPARE(recorder.alerts.size(), std::size_t{1});
        QCOMPARE(recorder.alerts.front().first, std::string("Warning"));
        QCOMPARE(recorder.alerts.front().second,
                 "The dropped folder " + tree.path("search") + " is the search folder or holds it");
        QVERIFY(view.brevand() == nullptr);
        QVERIFY(!store.workflow(id)->performing.performing);
        QCOMPARE(tree.read("search/a/x.png"), std::string("a"));
        QCOMPARE(tree.read("search/b/x.png"), std::string("b"));
    }

    void disabledWorkflowOffersNoDropTarget() {
        BRVStore store;
        // The folder does not exist, which is enough for the store to hold the workflow as not
        // enabled.
        const std::string id = uitest::addWorkflow(store, "Missing", "/nonexistent/brevand/x");
        BRVWorkflowDetailView view(store, id);
        view.show();
        QVERIFY(!store.workflow(id)->enabled);
        QVERIFY(!view.showsDropTarget());
        QVERIFY(view.disabledLabel()->isVisible());
        QCOMPARE(view.disabledLabel()->text(), QStringLiteral("Disabled"));
    }

    // Files dropped on the "Disabled" notice are refused with an alert, as on the row; nothing
    // runs.
    void aDropOnTheDisabledNoticeAlerts() {
        testsupport::TempTree tree;
        BRVStore store;
        const std::string id = uitest::addWorkflow(store, "Missing", tree.path("gone"));
        BRVWorkflowDetailView view(store, id);
        view.show();
        QVERIFY(view.disabledLabel()->isVisible());
        // The drop lands on the widget under it that takes drops, as the window system finds it.
        QWidget* target = view.disabledLabel();
        // Climbs from the label to the nearest ancestor that accepts drops; if there is none the
        // loop ends with null, which the check below reports.
        while (target != nullptr && !target->acceptDrops()) {
            target = target->parentWidget();
        }
        QVERIFY2(target != nullptr, "nothing under the notice takes a drop");
        const AlertRecorder recorder;
        uitest::dropPaths(target, {tree.write("drop/x.png", "new")});
        QTRY_COMPARE(recorder.lines(),
                     std::vector<std::string>{"Warning: Destination folder not found"});
        QVERIFY(view.brevand() == nullptr);
        QVERIFY(!store.workflow(id)->performing.performing);
    }

    // "Choose Search Folder…" beneath "Disabled" saves the chosen folder and enables the
    // workflow at once.
    void choosingASearchFolderEnablesTheWorkflow() {
        testsupport::TempTree tree;
        BRVStore store;
        // An empty search folder, as a workflow has before one was chosen, disables it just as a
        // missing folder does.
        const std::string id = uitest::addWorkflow(store, "New", std::string());
        BRVWorkflowDetailView view(store, id);
        view.show();
        QVERIFY(view.disabledLabel()->isVisible());
        const std::string chosen = tree.mkdir("site");
        // Stands in for the folder dialog and answers with the folder made above.
        view.setSearchFolderChooser(
            [&](QWidget*) { return std::vector<corvella::FileUrl>{corvella::url(chosen)}; });
        QTest::mouseClick(view.chooseSearchFolderButton(), Qt::LeftButton);
        // Read without polling: by the time the click returns, the folder is set, the workflow
        // enabled and the drop target shown.
        QCOMPARE(store.workflow(id)->searchFolder, chosen);
        QVERIFY(store.workflow(id)->enabled);
        QVERIFY(view.showsDropTarget());
        QCOMPARE(uitest::storedWorkflow(id).searchFolder, chosen);
    }

    // An empty `destFolder` means that no destination is added at all, which is no reason for a
    // warning; a destination that is missing or is not a folder is one.
    void warningMark_data() {
        QTest::addColumn<bool>("searchFolderExists");
        QTest::addColumn<QString>("destFolder");
        QTest::addColumn<bool>("warning");
        QTest::newRow("all there") << true << "" << false;
        QTest::newRow("existing destination") << true << "dest" << false;
        QTest::newRow("missing destination") << true << "missing" << true;
        QTest::newRow("destination is a file") << true << "file.txt" << true;
        // The missing search folder raises the mark by itself, with no destination involved.
        QTest::newRow("search folder missing") << false << "" << true;
    }

    void warningMark() {
        QFETCH(bool, searchFolderExists);
        QFETCH(QString, destFolder);
        QFETCH(bool, warning);
        testsupport::TempTree tree;
        tree.mkdir("dest");
        tree.write("file.txt");
        // The folders are laid out before the workflow and the view are built, so the mark is
        // already right when the view first shows.
        if (searchFolderExists) {
            tree.mkdir("search");
        }
        BRVStore store;
        const std::string id = uitest::addWorkflow(store, "W", tree.path("search"));
        if (!destFolder.isEmpty()) {
            // Added through `updateWorkflow` before the view exists, so this covers the mark a
            // view starts with, not how it changes later.
            store.updateWorkflow(id, [&](BRVWorkflow& workflow) {
                workflow.destFolderList.push_back(
                    {.destinationFolderUrl = corvella::url(tree.path(destFolder.toStdString()))});
            });
        }
        BRVWorkflowDetailView view(store, id);
        view.show();
        QCOMPARE(view.warningMark()->isVisible(), warning);
    }

    void statisticsLineOfANewWorkflow() {
        BRVStore store;
        const std::string id = uitest::addWorkflow(store, "New");
        BRVWorkflowDetailView view(store, id);
        // The view is never shown: the line is already filled when the constructor returns. With
        // nothing replaced yet, the days are counted from 1.
        QCOMPARE(view.statisticsLabel()->fullText(),
                 QStringLiteral("0 files brevanded (0 bytes) in 1 days"));
    }

    // A name too long for the header is cut with "…" and told whole in its tooltip.
    void longNameIsElidedWithItsWholeTextInTheTooltip() {
        BRVStore store;
        const std::string name(120, 'W');
        const std::string id = uitest::addWorkflow(store, name);
        BRVWorkflowDetailView view(store, id);
        // 120 wide letters cannot fit into 300 pixels, so the name has to be cut. The last check
        // makes sure that it is the text that gives way and not the view that grows.
        view.resize(300, 300);
        view.show();
        QTRY_VERIFY(view.nameLabel()->text().endsWith(QChar(0x2026)));
        QCOMPARE(view.nameLabel()->toolTip(), QString::fromStdString(name));
        QVERIFY(view.nameLabel()->width() < 300);
    }

    // Under the name the header tells the folder a drop overwrites files in: whole when it fits,
    // else elided in the middle and whole in the tooltip; none while there is no search folder.
    void headerTellsTheSearchFolder_data() {
        // The bytes of the path and the text expected for it. An empty `shown` next to a folder
        // means that the path is elided and is checked by its two ends.
        QTest::addColumn<QByteArray>("folder");
        QTest::addColumn<QString>("shown");
        QTest::newRow("none") << QByteArray() << QString();
        QTest::newRow("short") << QByteArray("/srv/in") << QStringLiteral("/srv/in");
        // 0xE9 followed by "i" is not valid UTF-8, so the label shows the replacement character
        // U+FFFD in its place.
        QTest::newRow("not UTF-8")
            << QByteArray("/srv/Lat\xe9in") << QString::fromUtf8("/srv/Lat\uFFFDin");
        // 5 + 40 + 1 + 40 + 4 = 90 characters, too long for a view 300 pixels wide.
        const QByteArray deep = "/srv/" + QByteArray(40, 'a') + "/" + QByteArray(40, 'b') + "/end";
        QTest::newRow("long") << deep << QString();
    }
    void headerTellsTheSearchFolder() {
        QFETCH(QByteArray, folder);
        QFETCH(QString, shown);
        BRVStore store;
        const std::string id = uitest::addWorkflow(store, "Site", folder.toStdString());
        BRVWorkflowDetailView view(store, id);
        view.resize(300, 300);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        const vistrel::KZElidedLabel* label = view.searchFolderLabel();
        // What counts is that a folder is set. The test makes none of these folders, and the label
        // is still expected to show the path.
        QCOMPARE(label->isVisible(), !folder.isEmpty());
        if (folder.isEmpty()) {
            return;
        }
        const QString whole = QString::fromUtf8(folder);
        QCOMPARE(label->fullText(), whole);
        if (!shown.isEmpty()) {
            // A path that fits is shown whole, and a tooltip would add nothing, so there is none.
            QTRY_COMPARE(label->text(), shown);
            QCOMPARE(label->toolTip(), QString());
            return;
        }
        QTRY_VERIFY(label->text().contains(QChar(0x2026)));
        // Both ends survive, which places the cut in the middle: the root tells where the path
        // begins, and the last part names the folder itself.
        QVERIFY(label->text().startsWith(QStringLiteral("/srv/a")));
        QVERIFY(label->text().endsWith(QStringLiteral("/end")));
        QCOMPARE(label->toolTip(), whole);
        QVERIFY(label->width() < 300);
    }

    // The symbol shows the present state and the words the next action: once the star is filled,
    // the button offers to remove the favourite. Each click is also checked in the stored copy.
    void favoriteAndHiddenButtonsFlipAndSave() {
        BRVStore store;
        const std::string id = uitest::addWorkflow(store, "Star");
        BRVWorkflowDetailView view(store, id);
        view.show();
        // Each says in words what a click does, as its tooltip and accessible name.
        const auto words = [](QWidget* button) {
            return std::pair(button->toolTip(), button->accessibleName());
        };
        QCOMPARE(view.favoriteButton()->symbol(), QStringLiteral("star"));
        QCOMPARE(words(view.favoriteButton()), std::pair(QStringLiteral("Add to Favourites"),
                                                         QStringLiteral("Add to Favourites")));
        QTest::mouseClick(view.favoriteButton(), Qt::LeftButton);
        QCOMPARE(view.favoriteButton()->symbol(), QStringLiteral("star.fill"));
        QCOMPARE(view.favoriteButton()->accessibleName(), QStringLiteral("Remove from Favourites"));
        QVERIFY(uitest::storedWorkflow(id).favorite);

        QCOMPARE(view.hiddenButton()->symbol(), QStringLiteral("eye"));
        QCOMPARE(view.hiddenButton()->accessibleName(), QStringLiteral("Hide Workflow"));
        QTest::mouseClick(view.hiddenButton(), Qt::LeftButton);
        QCOMPARE(view.hiddenButton()->symbol(), QStringLiteral("eye.slash"));
        QCOMPARE(words(view.hiddenButton()),
                 std::pair(QStringLiteral("Show Workflow"), QStringLiteral("Show Workflow")));
        QVERIFY(uitest::storedWorkflow(id).hidden);
        QCOMPARE(words(view.settingsButton()),
                 std::pair(QStringLiteral("Settings"), QStringLiteral("Settings")));
    }

    // No batch runs here: the test speaks through the store's delegate as a running one would, and
    // compares the percentage in the store, which may fall, with the bar, which may not.
    void theBarOnlyMovesForwardWithinABatch() {
        BRVStore store;
        const std::string id = uitest::addWorkflow(store, "Bar");
        BRVWorkflowDetailView view(store, id);
        view.show();
        const auto delegate = store.delegateForWorkflow(id);
        // The flag is set by hand because no batch was started; the view shows its progress side
        // while it is on.
        store.updateWorkflow(id,
                             [](BRVWorkflow& workflow) { workflow.performing.performing = true; });
        // The notify calls in this test all pass the same first string, so they count as one
        // batch, within which the bar must not go back.
        delegate->notifyStatus("other batch", "Replacing:\nx.png", "[1 of 1, 2 copies]");
        delegate->notifyProgress("other batch", 0.5);
        QTRY_COMPARE(view.progressBar()->percentage(), 0.5);
        QCOMPARE(view.phaseLabel()->fullText(), QStringLiteral("Replacing:\nx.png"));
        QVERIFY(view.showsProgress());
        // Told without a value (the copies are over), the percentage is 0; the bar stays where
        // it was within the batch, and a later phase counting from 0 does not pull it back.
        delegate->notifyProgress("other batch", std::nullopt);
        // The store is polled first, to be sure the message has arrived. The bar was at 0.5 before
        // it, so checking the bar alone would pass too early and prove nothing.
        QTRY_COMPARE(store.workflow(id)->performing.percentage, 0.0);
        QCOMPARE(view.progressBar()->percentage(), 0.5);
        delegate->notifyProgress("other batch", 0.03);
        // The store follows down to 0.03 while the bar keeps the higher 0.5.
        QTRY_COMPARE(store.workflow(id)->performing.percentage, 0.03);
        QCOMPARE(view.progressBar()->percentage(), 0.5);
        // Once the value passes where the bar stands, 0.8 against 0.5, the bar moves again.
        delegate->notifyProgress("other batch", 0.8);
        QTRY_COMPARE(view.progressBar()->percentage(), 0.8);
        // The end of the batch, and not a percentage of 1, is what takes the progress away: the
        // last value told was 0.8.
        delegate->notifyFinished("other batch");
        QTRY_VERIFY(!view.showsProgress());
    }
};

BREVAND_UI_TEST_MAIN(DetailViewTest)
#include "detail_view_test.moc"
