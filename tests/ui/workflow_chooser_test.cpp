// Files that come without a workflow (Open With in a file manager): the window asks which
// workflow runs on them, and the chosen one does; cancelled, nothing changes.
#include <optional>
#include <string>
#include <vector>

#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "support/temp_tree.h"
#include "ui/brv_main_vew.h"
#include "ui/workflow_chooser.h"
#include "ui_test_support.h"
#include "vistrel/kz_config.h"

// Checks how files without a workflow find one, first with the chooser alone and then through the
// main window. The first test hands the chooser a callback and counts its answers. The second lets
// the window build the chooser, and reads the folders on disk to see which workflow ran. Both
// collect the answers in a vector, so a repeated or missing answer shows as a wrong count.
class WorkflowChooserTest : public QObject {
    Q_OBJECT

  private slots:
    void init() { uitest::clearStoredState(); }

    // The chooser answers once: the chosen workflow's id, or none when cancelled or closed.
    void answersOnceWithTheChosenWorkflow() {
        for (const bool run : {true, false}) {
            std::vector<std::optional<std::string>> answers;
            auto* chooser = new WorkflowChooser(
                {.workflows = {{"a", "Site"}, {"b", "Photos"}},
                 .fileCount = 2,
                 .chosen = [&answers](std::optional<std::string> id) { answers.push_back(id); }});
            QPointer<WorkflowChooser> guard(chooser);
            chooser->open();
            QCOMPARE(chooser->list()->count(), 2);
            QCOMPARE(chooser->list()->currentItem()->text(), QStringLiteral("Site"));
            chooser->list()->setCurrentRow(1);
            if (run) {
                QTest::mouseClick(chooser->runButton(), Qt::LeftButton);
            } else {
                chooser->reject();
            }
            // The test never deletes the chooser, so the guard turning null shows that it deleted
            // itself. The answers are counted only after that, so one given while closing would
            // count too.
            QTRY_VERIFY(guard == nullptr);
            QCOMPARE(answers.size(), std::size_t{1});
            // Row 1 is "Photos" with the id "b". It is current in both rounds, so a rejected
            // chooser must ignore the selection and answer nullopt.
            QCOMPARE(answers[0], run ? std::optional<std::string>("b") : std::nullopt);
        }
    }

    // The chosen workflow runs on the files as a drop on it does; a cancelled choice is
    // answered as refused and changes nothing.
    void theWindowRunsTheChosenWorkflow() {
        testsupport::TempTree tree;
        tree.write("site/a/x.png", "old");
        // Both search folders hold a file of the dropped file's name, so either workflow could
        // replace its own. Only the contents tell which one ran.
        tree.write("photos/a/x.png", "old");
        const std::string dropped = tree.write("drop/x.png", "new");
        BRVStore store;
        uitest::addWorkflow(store, "Site", tree.path("site"));
        const std::string photos = uitest::addWorkflow(store, "Photos", tree.path("photos"));
        vistrel::KZConfig config(vistrel::KZConfig::defaultFileName(),
                                 vistrel::KZConfig::MissingNumbers::unreported);
        BRVMainVew window(store, config);
        window.show();
        std::vector<BRVStore::BatchAnswer> answers;
        const auto keep = [&answers](const BRVStore::BatchAnswer& answer) {
            answers.push_back(answer);
        };

        WorkflowChooser* cancelled = window.chooseWorkflowFor({corvella::url(dropped)}, keep);
        cancelled->reject();
        QTRY_COMPARE(answers.size(), std::size_t{1});
        QVERIFY(answers[0].refusal);
        QCOMPARE(answers[0].refusal->rule, BRVStore::Refusal::Rule::cancelled);

        WorkflowChooser* chooser = window.chooseWorkflowFor({corvella::url(dropped)}, keep);
        QCOMPARE(chooser->list()->count(), 2);
        // The row is looked up by its text, so the test does not depend on the order in which the
        // window lists the workflows.
        for (int row = 0; row < chooser->list()->count(); ++row) {
            if (chooser->list()->item(row)->text() == QStringLiteral("Photos")) {
                chooser->list()->setCurrentRow(row);
            }
        }
        QTest::mouseClick(chooser->runButton(), Qt::LeftButton);
        // Both choosers answer into the same vector: the cancelled one left entry 0, so this run
        // is entry 1.
        QTRY_COMPARE(answers.size(), std::size_t{2});
        QVERIFY(answers[1].result);
        QCOMPARE(answers[1].result->workflowId, photos);
        QCOMPARE(tree.read("photos/a/x.png"), std::string("new"));
        QCOMPARE(tree.read("site/a/x.png"), std::string("old"));
    }
};

BREVAND_UI_TEST_MAIN(WorkflowChooserTest)
#include "workflow_chooser_test.moc"
