// The destination-folder sheet: adding folders and conditions, drops, warning marks, the
// conditional note and the remove buttons.
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include "support/temp_tree.h"
#include "ui/brv_condition_view.h"
#include "ui/brv_dest_folder_view.h"
#include "ui/brv_dest_folders_sheet_button_view.h"
#include "ui/brv_dest_folders_sheet_view.h"
#include "ui/brv_dest_folders_view.h"
#include "ui_test_support.h"
#include "vistrel/caption_gray_text.h"
#include "vistrel/kz_borderless_small_button.h"
#include "vistrel/kz_elided_label.h"
#include "vistrel/kz_folder_drag_area_view.h"
#include "vistrel/kz_small_switch.h"
#include "vistrel/kz_system_image_button.h"

namespace {

// A workflow and both destination-folder views on it, shown.
struct Fixture {
    // Members are built in the order they are declared: `id` comes from adding a workflow to
    // `store`, and the button and the sheet take both. Moving `store` or `id` below them would
    // hand the views objects not yet built.
    BRVStore store;
    std::string id = uitest::addWorkflow(store, "Dest");
    BRVDestFoldersSheetButtonView button{store, id};
    // Made without a parent, so the fixture owns it. The destructor body deletes it before the
    // members are destroyed, which means the sheet goes while the store it refers to still exists.
    BRVDestFoldersSheetView* sheet = new BRVDestFoldersSheetView(store, id);

    Fixture() {
        button.show();
        sheet->show();
    }
    ~Fixture() { delete sheet; }
    // A copy would hold the same `sheet` pointer, and both destructors would delete it.
    Fixture(const Fixture&) = delete;
    Fixture& operator=(const Fixture&) = delete;

    BRVDestFoldersView* folders() const { return sheet->foldersView(); }
    // `at` throws for a row that is not there, so a wrong index ends the test instead of reading
    // past the list.
    BRVDestFolderView* row(std::size_t index) const { return folders()->rows().at(index); }
    // Reads the model straight from the store, past the views. `id` has to be in the store, since
    // the result is dereferenced unchecked.
    const BRVWorkflow& workflow() const { return *store.workflow(id); }
};

}  // namespace

// Each test builds its own Fixture, acts on the row's widgets or calls its methods, and compares
// the rows, the store's workflow and, where saving matters, the stored copy.
class DestFoldersSheetTest : public QObject {
    Q_OBJECT

  private slots:
    // Qt Test runs this before each test function and each data row, so a workflow saved by one is
    // not found by the next.
    void init() { uitest::clearStoredState(); }

    // Tab goes through a destination row as it is laid out: its folder zone, "Conditional", each
    // condition's text, "Ignore Case" and "−", then "Add Condition" and the row's "−"; the rows
    // before "Add Folder", and OK last. Conditions added later keep that order.
    void tabFollowsTheLayout() {
        Fixture fixture;
        fixture.sheet->activateWindow();
        // Keyboard focus needs an active window; without this wait the Tab steps below could start
        // before the sheet has it.
        QVERIFY(QTest::qWaitForWindowActive(fixture.sheet));
        QTest::mouseClick(fixture.folders()->addButton(), Qt::LeftButton);
        BRVDestFolderView* row = fixture.row(0);
        QTest::mouseClick(row->conditionalSwitch(), Qt::LeftButton);
        QTest::mouseClick(row->addConditionButton(), Qt::LeftButton);
        QTest::mouseClick(row->addConditionButton(), Qt::LeftButton);
        QTRY_COMPARE(row->conditionRows().size(), std::size_t{2});
        // The list is put together from the live widgets in layout order: 2 for the head of the
        // row, 3 for each of the 2 conditions, then 4 at the end, 12 stops in all.
        std::vector<QWidget*> expected{row->folderArea(), row->conditionalSwitch()};
        for (BRVConditionView* condition : row->conditionRows()) {
            expected.insert(expected.end(),
                            {condition->seekTextField(), condition->ignoreCaseSwitch(),
                             condition->removeButton()});
        }
        expected.insert(expected.end(),
                        {row->addConditionButton(), row->removeButton(),
                         fixture.folders()->addButton(), fixture.sheet->okButton()});
        // Focus is put on the widget that heads the expected list, so that both sequences begin at
        // the same place.
        row->folderArea()->setFocus();
        QCOMPARE(uitest::tabStops(expected.size()), expected);
    }

    void addingAFolderShowsAnEmptyRowWithWarnings() {
        Fixture fixture;
        // The state before the click: no row and no mark. The mark seen further down therefore
        // comes from the folder just added.
        QVERIFY(fixture.folders()->rows().empty());
        QVERIFY(!fixture.button.warningMark()->isVisible());

        QTest::mouseClick(fixture.folders()->addButton(), Qt::LeftButton);
        QCOMPARE(fixture.folders()->rows().size(), std::size_t{1});
        QCOMPARE(fixture.workflow().destFolderList.size(), std::size_t{1});
        const BRVDestFolder& added = fixture.workflow().destFolderList.front();
        QVERIFY(!added.destinationFolderUrl.has_value());
        QVERIFY(!added.isConditional);
        QVERIFY(added.conditionsList.empty());
        QVERIFY(fixture.row(0)->warningShown());
        QVERIFY(fixture.button.warningMark()->isVisible());
        // The new entry is in the stored copy although OK was not clicked: adding saves at once.
        QCOMPARE(uitest::storedWorkflow(fixture.id).destFolderList.size(), std::size_t{1});
    }

    // A dropped file is taken as the destination too, but the warning stays on; a folder clears
    // it, whatever the bytes of its name.
    void droppedFolderClearsTheWarningsAndIsSaved_data() {
        QTest::addColumn<QByteArray>("dropped");
        QTest::addColumn<bool>("warning");
        QTest::newRow("folder") << QByteArray("Exports") << false;
        QTest::newRow("file") << QByteArray("notes.txt") << true;
        // The hex escape ends at "i", which is no hex digit, so the name is six bytes with 0xE9 in
        // the fourth place. That byte opens a longer UTF-8 sequence which "i" does not continue.
        QTest::newRow("folder not named in UTF-8") << QByteArray("Lat\xE9in") << false;
    }

    void droppedFolderClearsTheWarningsAndIsSaved() {
        QFETCH(QByteArray, dropped);
        QFETCH(bool, warning);
        testsupport::TempTree tree;
        tree.mkdir("Exports");
        tree.mkdir("Lat\xE9in");
        tree.write("notes.txt");
        // `toStdString` on a QByteArray copies the bytes undecoded. Going through a QString here
        // would replace 0xE9, and the path would no longer name the folder made above.
        const std::string path = tree.path(dropped.toStdString());
        Fixture fixture;
        fixture.folders()->addDestFolder();
        uitest::dropPaths(fixture.row(0)->folderArea(), {path});

        const BRVDestFolder& folder = fixture.workflow().destFolderList.front();
        QVERIFY(folder.destinationFolderUrl.has_value());
        QCOMPARE(folder.destinationFolderUrl->path(), path);
        QCOMPARE(fixture.row(0)->warningShown(), warning);
        QCOMPARE(fixture.button.warningMark()->isVisible(), warning);
        // The path is compared again after storing, which shows that a name outside UTF-8 survives
        // being written and read back.
        const BRVWorkflow stored = uitest::storedWorkflow(fixture.id);
        QCOMPARE(stored.destFolderList.front().destinationFolderUrl,
                 std::optional(corvella::url(path)));
    }

    // An empty zone says what it takes; a long folder name stays inside its zone, elided, the
    // whole path in the tooltip.
    void folderZonesExplainThemselvesAndKeepNamesInside() {
        testsupport::TempTree tree;
        const std::string path =
            tree.mkdir("Exports for the Spring Campaign of the Northern Region Website");
        Fixture fixture;
        fixture.folders()->addDestFolder();
        vistrel::KZFolderDragAreaView* zone = fixture.row(0)->folderArea();
        QCOMPARE(zone->toolTip(), QStringLiteral("Drop a folder here, or click to choose one"));
        uitest::dropPaths(zone, {path});
        QCOMPARE(zone->toolTip(), QString::fromStdString(path));
        // Found by type, at whatever depth it sits in the zone; `findChild` gives null when there
        // is none, hence the check before use.
        const auto* name = zone->findChild<vistrel::KZElidedLabel*>();
        QVERIFY(name != nullptr);
        // How much is cut depends on the width the layout gives the label, so the text is polled
        // for instead of read once.
        QTRY_VERIFY(name->text().contains(QStringLiteral("…")));
        // `mapTo` turns the label's corner into the zone's coordinates; `contains` would otherwise
        // compare rectangles with different origins.
        const QRect shown(name->mapTo(zone, QPoint(0, 0)), name->size());
        QVERIFY(zone->rect().contains(shown));
    }

    void addedConditionStartsEmptyIgnoringCase() {
        Fixture fixture;
        fixture.folders()->addDestFolder();
        BRVDestFolderView* row = fixture.row(0);
        // The folder is not conditional yet, and conditions can be added all the same.
        QVERIFY(row->addConditionButton()->isVisible());
        QTest::mouseClick(row->addConditionButton(), Qt::LeftButton);
        QCOMPARE(row->conditionRows().size(), std::size_t{1});
        const BRVDestFolder::Condition& condition =
            fixture.workflow().destFolderList.front().conditionsList.front();
        QCOMPARE(condition.seekText, std::string());
        QVERIFY(condition.ignoreCase);
        BRVConditionView* conditionRow = row->conditionRows().front();
        QVERIFY(conditionRow->ignoreCaseSwitch()->isOn());
        QCOMPARE(conditionRow->seekTextField()->placeholderText(), QStringLiteral("Seek Text"));

        QTest::keyClicks(conditionRow->seekTextField(), "thumb");
        QTest::mouseClick(conditionRow->ignoreCaseSwitch(), Qt::LeftButton);
        // Fetched anew instead of reusing `condition`: an edit may rebuild the list, and the older
        // reference would then point at nothing.
        const BRVDestFolder::Condition& edited =
            fixture.workflow().destFolderList.front().conditionsList.front();
        QCOMPARE(edited.seekText, std::string("thumb"));
        QVERIFY(!edited.ignoreCase);
    }

    // The note depends on two things. With the switch off it is hidden; with it on, the wording
    // tells whether a condition has a text yet.
    void conditionalSwitchShowsWhatTheFolderReceives() {
        Fixture fixture;
        fixture.folders()->addDestFolder();
        BRVDestFolderView* row = fixture.row(0);
        // A condition without a text, added while the switch is off, does not bring up the note.
        row->addCondition();
        QVERIFY(!row->conditionalNote()->isVisible());
        QTest::mouseClick(row->conditionalSwitch(), Qt::LeftButton);
        QVERIFY(fixture.workflow().destFolderList.front().isConditional);
        QVERIFY(row->conditionalNote()->isVisible());
        QCOMPARE(row->conditionalNote()->text(),
                 QStringLiteral("Receives no copies until a condition has a text"));
        // Typing into the existing condition is enough to change the note; no row is added, as the
        // count below confirms.
        QTest::keyClicks(row->conditionRows().front()->seekTextField(), "thumb");
        QCOMPARE(row->conditionalNote()->text(),
                 QStringLiteral("Receives files whose name contains one of these"));
        QCOMPARE(row->conditionRows().size(), std::size_t{1});
        // Switching off hides the note but keeps the condition, so nothing typed is lost by
        // turning the switch off.
        QTest::mouseClick(row->conditionalSwitch(), Qt::LeftButton);
        QVERIFY(!row->conditionalNote()->isVisible());
        QCOMPARE(row->conditionRows().size(), std::size_t{1});
        QVERIFY(row->addConditionButton()->isVisible());
    }

    // Two folders and two conditions are made, the first of each is removed, and the survivor is
    // recognised by its id, because positions shift when the front entry goes.
    void removeButtonsTakeOutConditionsAndFolders() {
        Fixture fixture;
        fixture.folders()->addDestFolder();
        fixture.folders()->addDestFolder();
        // Copied as a string: a reference into the list would not outlast the removal.
        const std::string kept = fixture.workflow().destFolderList.at(1).id;
        BRVDestFolderView* row = fixture.row(0);
        row->addCondition();
        row->addCondition();
        const std::string keptCondition =
            fixture.workflow().destFolderList.front().conditionsList.at(1).id;
        QTest::mouseClick(row->conditionRows().front()->removeButton(), Qt::LeftButton);
        QCOMPARE(row->conditionRows().size(), std::size_t{1});
        QCOMPARE(fixture.workflow().destFolderList.front().conditionsList.front().id,
                 keptCondition);

        // `row` stands for the folder removed here, so the checks after the click ask `rows()`
        // again and leave the pointer alone.
        QTest::mouseClick(row->removeButton(), Qt::LeftButton);
        QCOMPARE(fixture.folders()->rows().size(), std::size_t{1});
        QCOMPARE(fixture.folders()->rows().front()->destFolderId(), kept);
        QCOMPARE(uitest::storedWorkflow(fixture.id).destFolderList.size(), std::size_t{1});
    }
};

BREVAND_UI_TEST_MAIN(DestFoldersSheetTest)
#include "dest_folders_sheet_test.moc"
