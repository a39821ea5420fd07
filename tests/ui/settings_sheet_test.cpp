// The settings sheet: switches shown by other switches, the used-file picker, the search-folder
// zone, and what is saved when the sheet closes.
#include <chrono>
#include <memory>

#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include "support/temp_tree.h"
#include "ui/brv_dest_folders_sheet_button_view.h"
#include "ui/brv_dest_folders_sheet_view.h"
#include "ui/brv_s_watch_folder_view.h"
#include "ui/brv_settings_settings_sheet_view.h"
#include "ui/brv_workflow_detail_view.h"
#include "ui/brv_workflow_settings_view.h"
#include "ui_test_support.h"
#include "vistrel/kz_borderless_small_button.h"
#include "vistrel/kz_elided_label.h"
#include "vistrel/kz_file_drag_area_view.h"
#include "vistrel/kz_share_app_image_well_view.h"
#include "vistrel/kz_small_switch.h"
#include "vistrel/kz_switch.h"
#include "vistrel/kz_text_field_view.h"

namespace {

// A workflow named `name` whose settings sheet opens over its detail view, shown.
struct SheetOverDetailView {
    // Members are initialized in the order they are declared, so the store exists before the
    // helper adds a workflow to it, and the view is built last from both. The list here has to
    // follow that order.
    explicit SheetOverDetailView(const std::string& name)
        : id(workflowWithSheetOpen(store, name)), view(store, id) {
        view.show();
    }

    // Static because it runs while `id` is being initialized, when the object is not complete: it
    // works on the store passed in and on nothing else of the struct. What it returns is the id of
    // the workflow it added.
    static std::string workflowWithSheetOpen(BRVStore& store, const std::string& name) {
        const std::string added = uitest::addWorkflow(store, name);
        // The flag is set before the detail view is built, so the view finds it already true. The
        // tests still wait with QTRY_VERIFY until settingsSheet() is not null, and do not count on
        // the sheet being there right after construction.
        store.updateWorkflow(added,
                             [](BRVWorkflow& workflow) { workflow.settingsDisclosured = true; });
        return added;
    }

    // Keep the three in this order. `id` is made by adding a workflow to `store`, and `view` is
    // built from both; in destruction the view goes first, while its store is still alive. The
    // tests also unpack the struct as `auto& [store, id, view]`, which binds by position.
    BRVStore store;
    std::string id;
    BRVWorkflowDetailView view;
};

}  // namespace

// Qt Test runs each private slot as a test, and a slot ending in `_data` supplies the rows for the
// slot of the same name. Many tests compare two places: the workflow in the store, which changes
// at once, and uitest::storedWorkflow(), which follows when a save is made.
class SettingsSheetTest : public QObject {
    Q_OBJECT

  private slots:
    // Qt Test calls init() before each test function and again before each data row, so a row does
    // not start from the workflows an earlier one saved.
    void init() { uitest::clearStoredState(); }

    // Backup off hides the zip switch but leaves zipBackup alone. The test clicks backup off and
    // on again in one sheet: the zip switch goes, comes back, and is still on.
    void backupOffHidesAndZipKeepsItsValue() {
        BRVStore store;
        const std::string id = uitest::addWorkflow(store, "Zip");
        // Both preferences are on before the sheet is built, so the zip switch starts out visible
        // and its going away can be put down to the click.
        store.updateWorkflow(id, [](BRVWorkflow& workflow) {
            workflow.preferences.backupOriginalFiles = true;
            workflow.preferences.zipBackup = true;
        });
        BRVSettingsSettingsSheetView sheet(store, id);
        sheet.show();
        BRVWorkflowSettingsView* editor = sheet.editor();
        QVERIFY(editor->zipSwitch()->isVisible());
        QTest::mouseClick(editor->backupSwitch(), Qt::LeftButton);
        QVERIFY(!store.workflow(id)->preferences.backupOriginalFiles);
        QVERIFY(!editor->zipSwitch()->isVisible());
        // Checked while the switch is hidden: if hiding it also cleared the preference, a user who
        // turned backup off and on would lose the choice of zipping.
        QVERIFY(store.workflow(id)->preferences.zipBackup);
        QTest::mouseClick(editor->backupSwitch(), Qt::LeftButton);
        QVERIFY(editor->zipSwitch()->isVisible());
        QVERIFY(editor->zipSwitch()->isOn());
    }

    // Without backup the sheet says an undo cannot bring the originals back, and offers no
    // backups to keep.
    void backupOffSaysUndoNeedsBackup() {
        BRVStore store;
        const std::string id = uitest::addWorkflow(store, "Undo");
        BRVSettingsSettingsSheetView sheet(store, id);
        sheet.show();
        BRVWorkflowSettingsView* editor = sheet.editor();
        // The order true, false, true tries the change in both directions on one open sheet. It is
        // made through the store and not by a click, so the note and the picker have to follow the
        // store by themselves.
        for (const bool backup : {true, false, true}) {
            store.updateWorkflow(id, [backup](BRVWorkflow& workflow) {
                workflow.preferences.backupOriginalFiles = backup;
            });
            QCOMPARE(editor->undoNeedsBackupNote()->isVisible(), !backup);
            // The note's text is the same in all three passes, also while it is hidden; its
            // visibility alone carries the state.
            QCOMPARE(editor->undoNeedsBackupNote()->text(), QStringLiteral("Undo needs backup"));
            QCOMPARE(editor->keepBackupsPicker()->isVisible(), backup);
        }
    }

    // "Replace at Once" is on for a new workflow (a drop replaces at once, as always) and each
    // flip reaches the store; "Keep Backups" takes a rule and, but for Forever, a count.
    void replaceAtOnceAndKeepBackupsReachTheStore() {
        BRVStore store;
        const std::string id = uitest::addWorkflow(store, "Preview");
        BRVSettingsSettingsSheetView sheet(store, id);
        sheet.show();
        BRVWorkflowSettingsView* editor = sheet.editor();
        QVERIFY(editor->replaceAtOnceSwitch()->isOn());
        QCOMPARE(editor->replaceAtOnceSwitch()->title(), QStringLiteral("Replace at Once"));
        QTest::mouseClick(editor->replaceAtOnceSwitch(), Qt::LeftButton);
        QVERIFY(!store.workflow(id)->preferences.startReplacingImmediatelyAtDrop);

        QComboBox* picker = editor->keepBackupsPicker();
        QCOMPARE(picker->currentText(), QStringLiteral("Forever"));
        QVERIFY(!editor->keepBackupsCount()->isVisible());
        // setCurrentIndex() does not emit activated(), which QComboBox keeps for a choice made by
        // the user. The test therefore emits it itself, so that the sheet hears of the choice as
        // it would from a real one.
        picker->setCurrentIndex(1);
        emit picker->activated(1);
        editor->keepBackupsCount()->setValue(3);
        // Rule and count are compared as one value: index 1 gives lastBatches and the spin box
        // gives 3. The count field, hidden under "Forever", has to be visible by now.
        QCOMPARE(store.workflow(id)->preferences.keepBackups,
                 (BackupRetention{BackupRetention::Rule::lastBatches, 3}));
        QVERIFY(editor->keepBackupsCount()->isVisible());
    }

    // At the sheet's own width every switch title and label shows whole, the two pickers are as
    // wide as each other, the sheet buttons look like buttons and say what is set, and a warning
    // mark says why it stands.
    void everyTextShowsWholeAndTheMarksSayWhy() {
        testsupport::TempTree tree;
        BRVStore store;
        // tree.path("gone") names a folder the test does not create, so the workflow starts with a
        // search folder that is missing. The warning and its tooltip, checked at the end, come
        // from this.
        const std::string id = uitest::addWorkflow(store, "Looks", tree.path("gone"));
        store.updateWorkflow(id, [](BRVWorkflow& workflow) {
            workflow.preferences.backupOriginalFiles = true;
            // An empty entry still counts as a destination folder: the label beside the button
            // reads "1 folder", and the same entry makes the warning mark show.
            workflow.destFolderList.push_back({});
        });
        BRVSettingsSettingsSheetView sheet(store, id);
        sheet.show();
        QVERIFY(QTest::qWaitForWindowExposed(&sheet));
        BRVWorkflowSettingsView* editor = sheet.editor();
        // A braced list in a range-for needs one element type, and the accessors return pointers
        // to different switch classes. The casts bring them all to the common base KZToggle, which
        // has the title, tooltip and width used below.
        for (vistrel::KZToggle* toggle :
             {static_cast<vistrel::KZToggle*>(editor->hiddenFoldersSwitch()),
              static_cast<vistrel::KZToggle*>(editor->readOnlyFilesSwitch()),
              static_cast<vistrel::KZToggle*>(editor->identicalFilesSwitch()),
              static_cast<vistrel::KZToggle*>(editor->olderFilesSwitch()),
              static_cast<vistrel::KZToggle*>(editor->ignoreNameCaseSwitch()),
              static_cast<vistrel::KZToggle*>(editor->backupSwitch()),
              static_cast<vistrel::KZToggle*>(editor->zipSwitch()),
              static_cast<vistrel::KZToggle*>(editor->replaceAtOnceSwitch())}) {
            // A cut title is told in the tooltip; a whole one is not.
            QVERIFY2(toggle->toolTip().isEmpty(), qPrintable(toggle->title()));
            QVERIFY(toggle->width() >= toggle->sizeHint().width());
        }
        // The labels are found by their closing colon, so a label added to the sheet later is
        // checked as well. Hidden ones are skipped, since a label that takes no part in the layout
        // has no meaningful width.
        for (QLabel* label : editor->findChildren<QLabel*>()) {
            if (label->isVisible() && label->text().endsWith(QLatin1Char(':'))) {
                QVERIFY2(label->width() >= label->fontMetrics().horizontalAdvance(label->text()),
                         qPrintable(label->text()));
            }
        }
        QCOMPARE(editor->keepBackupsPicker()->width(), editor->usedFilesPicker()->width());
        QVERIFY(!editor->watchFolderButton()->autoRaise());
        BRVDestFoldersSheetButtonView* destFolders = editor->destFoldersButton();
        QVERIFY(!destFolders->button()->autoRaise());
        QCOMPARE(destFolders->stateLabel()->text(), QStringLiteral("1 folder"));
        QVERIFY(destFolders->warningMark()->isVisible());
        QVERIFY(!destFolders->warningMark()->toolTip().isEmpty());
        QVERIFY(editor->searchFolderWarning()->isVisible());
        QCOMPARE(editor->searchFolderWarning()->toolTip(),
                 QString::fromStdString("The search folder is not there: " + tree.path("gone")));
    }

    // Beside "Watch Folder" the sheet tells whether it watches, and what.
    void watchFolderButtonTellsWhatIsSet() {
        using Setup = corvella::KZWatchFolder::Setup;
        // A static function of the setup, so it can be checked without a sheet. `active` decides
        // first: "/srv/in" with active false is still "Off". With active true, an unset url gives
        // "On, no folder chosen", and a set one gives "On —", the path being left to a label of
        // its own.
        QCOMPARE(BRVWorkflowSettingsView::watchFolderStateText({}), QStringLiteral("Off"));
        QCOMPARE(BRVWorkflowSettingsView::watchFolderStateText(
                     {.url = corvella::url("/srv/in"), .active = false}),
                 QStringLiteral("Off"));
        QCOMPARE(BRVWorkflowSettingsView::watchFolderStateText(Setup{.active = true}),
                 QStringLiteral("On, no folder chosen"));
        QCOMPARE(BRVWorkflowSettingsView::watchFolderStateText(
                     {.url = corvella::url("/srv/in"), .active = true}),
                 QString::fromUtf8("On —"));

        BRVStore store;
        const std::string id = uitest::addWorkflow(store, "Watch");
        BRVSettingsSettingsSheetView sheet(store, id);
        sheet.show();
        QVERIFY(QTest::qWaitForWindowExposed(&sheet));
        BRVWorkflowSettingsView* editor = sheet.editor();
        QCOMPARE(editor->watchFolderStateLabel()->text(), QStringLiteral("Off"));
        QVERIFY(!editor->watchFolderPathLabel()->isVisible());
        // Eighty letters make the path too long for its label, so it has to be cut. The byte E9 is
        // "é" in Latin-1 but is not valid UTF-8 before "i", so it checks that a folder name of any
        // bytes can be shown; the escape ends at "i", which is no hex digit.
        const std::string deep = "/srv/" + std::string(80, 'a') + "/Lat\xe9in";
        store.updateWorkflow(id, [&deep](BRVWorkflow& workflow) {
            workflow.watchFolder.url = corvella::url(deep);
            workflow.watchFolder.active = true;
        });
        QCOMPARE(editor->watchFolderStateLabel()->text(), QString::fromUtf8("On —"));
        const vistrel::KZElidedLabel* path = editor->watchFolderPathLabel();
        QVERIFY(path->isVisible());
        // The end, naming the folder, stays in sight.
        QTRY_VERIFY(path->text().startsWith(QChar(0x2026)));
        // The invalid byte is shown as U+FFFD, and the folder's name stands whole after the cut.
        // If the path were cut at its end, the user would see "/srv/aaa…" and not which folder is
        // watched.
        QVERIFY(path->text().endsWith(QString::fromUtf8("/Lat\uFFFDin")));
        // The tooltip holds the path uncut, all eighty letters of it, with the same U+FFFD for the
        // byte that cannot be decoded.
        QCOMPARE(path->toolTip(),
                 QString::fromUtf8("/srv/") + QString(80, 'a') + QString::fromUtf8("/Lat\uFFFDin"));
    }

    // One row for each case in allCases(), so a policy added there is tested without a change
    // here. `fieldShown` is true for putInSubfolder and false for the others.
    void subfolderNameOnlyForPutInSubfolder_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("fieldShown");
        for (std::size_t index = 0; index < BRVWorkflow::UsedFilePolicy::allCases().size();
             ++index) {
            const BRVWorkflow::UsedFilePolicy policy =
                BRVWorkflow::UsedFilePolicy::allCases().at(index);
            // The row is named after the policy's raw value, copied to a std::string to get the
            // null-terminated text newRow() takes. The index is later used in the picker as well,
            // so the picker has to list the policies in the order of allCases().
            QTest::newRow(std::string(policy.rawValue()).c_str())
                << static_cast<int>(index)
                << (policy == BRVWorkflow::UsedFilePolicy::putInSubfolder);
        }
    }

    // The workflow starts at putInSubfolder with the name "Done", and each row then picks one
    // policy in the sheet. The row for putInSubfolder picks the current one again, and must leave
    // the field shown.
    void subfolderNameOnlyForPutInSubfolder() {
        QFETCH(int, index);
        QFETCH(bool, fieldShown);
        BRVStore store;
        const std::string id = uitest::addWorkflow(store, "Policy");
        store.updateWorkflow(id, [](BRVWorkflow& workflow) {
            workflow.preferences.usedFilePolicy = BRVWorkflow::UsedFilePolicy::putInSubfolder;
            workflow.preferences.usedFileSubfolder = "Done";
        });
        BRVSettingsSettingsSheetView sheet(store, id);
        sheet.show();
        QComboBox* picker = sheet.editor()->usedFilesPicker();
        QCOMPARE(picker->currentText(), QStringLiteral("Put in Subfolder"));
        QTRY_VERIFY(picker->width() > 0);
        // The place is taken in the sheet's coordinates, and after the width is above zero, so
        // that it is a laid-out place and not the one before the first layout.
        const QRect pickerPlace(picker->mapTo(&sheet, QPoint(0, 0)), picker->size());
        picker->setCurrentIndex(index);
        // As setCurrentIndex() does not emit activated(), the test does, standing in for the
        // user's choice.
        emit picker->activated(index);
        // The row's columns stay where they were.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        // The pending layout requests have just been delivered, so this compares the place after
        // the new layout. Without that, the picker could still be at its old place simply because
        // nothing had been laid out yet.
        QCOMPARE(QRect(picker->mapTo(&sheet, QPoint(0, 0)), picker->size()), pickerPlace);

        const BRVWorkflow& workflow = *store.workflow(id);
        QCOMPARE(workflow.preferences.usedFilePolicy,
                 BRVWorkflow::UsedFilePolicy::allCases().at(static_cast<std::size_t>(index)));
        QCOMPARE(sheet.editor()->subfolderField()->isVisible(), fieldShown);
        QCOMPARE(sheet.editor()->subfolderField()->placeholderText(),
                 QStringLiteral("Subfolder Name"));
        // The name stays in the workflow under each policy, also when its field is hidden, so
        // going back to the subfolder policy finds "Done" again.
        QCOMPARE(workflow.preferences.usedFileSubfolder, std::string("Done"));
    }

    // `typed` goes into the field, `kept` is the name the workflow has afterwards, and `note` is
    // the reason shown; an empty note means that the name was taken.
    void subfolderNameThatLeadsOutIsNotTaken_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        QTest::addColumn<QString>("note");
        const QString single = QStringLiteral("The subfolder needs a single folder name, not ");
        // Typed key by key, this passes through "." and ".." before the first "/" comes. "Done" is
        // kept to the end, so neither of those may be taken on the way.
        QTest::newRow("up two folders")
            << QStringLiteral("../../usedout") << QStringLiteral("Done")
            << single + QStringLiteral(R"("../../usedout" (it holds "/"); it stays "Done")");
        QTest::newRow("the folder above")
            << QStringLiteral("..") << QStringLiteral("Done")
            << single + QStringLiteral(R"(".." (".." is the folder above); it stays "Done")");
        // Typing an empty text sends no keys, so here the Backspace that empties the field is the
        // whole edit.
        QTest::newRow("cleared") << QString() << QStringLiteral("Done")
                                 << single + QStringLiteral(R"("" (it is empty); it stays "Done")");
        // Each key is an edit: the name as far as it is one folder is taken.
        QTest::newRow("a path") << QStringLiteral("Old/New") << QStringLiteral("Old")
                                << single + QStringLiteral(
                                                R"("Old/New" (it holds "/"); it stays "Old")");
        // Each beginning, from "O" to "Older", is a usable folder name, so each key is taken and
        // the last one leaves "Older" with no note.
        QTest::newRow("a folder name")
            << QStringLiteral("Older") << QStringLiteral("Older") << QString();
    }

    // A subfolder name that would lead out of the used file's folder is not taken: the workflow
    // keeps the one it has, saved, a note says why, and once the field is done with it shows the
    // name kept.
    void subfolderNameThatLeadsOutIsNotTaken() {
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        QFETCH(QString, note);
        SheetOverDetailView open("Used");
        // The names refer to the members of `open` and are not copies, so changes made through
        // `store` are the ones the view sees.
        auto& [store, id, view] = open;
        store.updateWorkflow(id, [](BRVWorkflow& workflow) {
            workflow.preferences.usedFilePolicy = BRVWorkflow::UsedFilePolicy::putInSubfolder;
            workflow.preferences.usedFileSubfolder = "Done";
        });
        // Saved now, so that "Done" is already stored when the typing begins, and the rows that
        // refuse the text check that the stored name stays.
        QVERIFY(store.save());
        QTRY_VERIFY(view.settingsSheet() != nullptr);
        BRVSettingsSettingsSheetView* sheet = view.settingsSheet();
        BRVWorkflowSettingsView* editor = sheet->editor();
        QLineEdit* field = editor->subfolderField();
        QCOMPARE(field->text(), QStringLiteral("Done"));
        QVERIFY(!editor->subfolderNote()->isVisible());

        // A widget gets the keyboard focus only in an active window, and activation may come
        // later; hence the wait for hasFocus() before any key is sent.
        sheet->activateWindow();
        field->setFocus();
        QTRY_VERIFY(field->hasFocus());
        field->selectAll();
        // Emptying the field is an edit of its own: an empty name is refused, so the workflow
        // still has "Done" when the first typed key arrives.
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, typed);
        // While the field has the focus it shows what was typed, even when the workflow keeps
        // another name. For "Old/New" the field reads "Old/New" and the store has "Old". Putting
        // the kept name back at each key would make typing impossible.
        QCOMPARE(field->text(), typed);
        QCOMPARE(store.workflow(id)->preferences.usedFileSubfolder, kept.toStdString());
        QTRY_COMPARE(uitest::storedWorkflow(id).preferences.usedFileSubfolder, kept.toStdString());
        QCOMPARE(editor->subfolderNote()->isVisible(), !note.isEmpty());
        if (!note.isEmpty()) {
            QCOMPARE(editor->subfolderNote()->text(), note);
        }

        // Tab leaves the field: it shows the name kept, and the note still says why.
        QTest::keyClick(field, Qt::Key_Tab);
        QTRY_VERIFY(!field->hasFocus());
        QCOMPARE(field->text(), kept);
        QCOMPARE(editor->subfolderNote()->isVisible(), !note.isEmpty());
        QTest::mouseClick(sheet->okButton(), Qt::LeftButton);
        QTRY_VERIFY(view.settingsSheet() == nullptr);
        // Closing the sheet must not bring the refused text back: the stored name is still the
        // kept one.
        QCOMPARE(uitest::storedWorkflow(id).preferences.usedFileSubfolder, kept.toStdString());
    }

    // The name is a QByteArray because a folder name is bytes and need not be valid UTF-8; a
    // QString could not carry the second row's byte unchanged.
    void folderDroppedOnSearchZoneIsSaved_data() {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QString>("shown");
        QTest::newRow("UTF-8") << QByteArray("Website") << QStringLiteral("Website");
        // Kept byte for byte, shown with U+FFFD for the byte.
        QTest::newRow("Latin-1") << QByteArray("Lat\xE9in") << QStringLiteral("Lat\uFFFDin");
    }

    // The workflow starts without a search folder, so the zone shows its prompt and the warning is
    // visible. After the drop, the prompt and the name label both show the folder's name, without
    // its path, and the warning goes.
    void folderDroppedOnSearchZoneIsSaved() {
        QFETCH(QByteArray, name);
        QFETCH(QString, shown);
        testsupport::TempTree tree;
        const std::string folder = tree.mkdir(name.toStdString());
        BRVStore store;
        const std::string id = uitest::addWorkflow(store, "Drop");
        BRVSettingsSettingsSheetView sheet(store, id);
        sheet.show();
        BRVWorkflowSettingsView* editor = sheet.editor();
        QCOMPARE(editor->searchFolderPrompt()->fullText(),
                 QStringLiteral("Drag here Destination Folder"));
        QVERIFY(editor->searchFolderWarning()->isVisible());

        uitest::dropPaths(editor->searchFolderZone(), {folder});
        QTRY_COMPARE(store.workflow(id)->searchFolder, folder);
        // No wait here, unlike the line before: once the workflow has the folder, it has to be
        // stored as well, and in its exact bytes.
        QCOMPARE(uitest::storedWorkflow(id).searchFolder, folder);
        QCOMPARE(editor->searchFolderPrompt()->fullText(), shown);
        QCOMPARE(editor->searchFolderName()->fullText(), shown);
        QVERIFY(!editor->searchFolderWarning()->isVisible());
    }

    // Changes a picture and two switches with the sheet open, checks that none of them is stored
    // yet, then closes the sheet with OK and checks that all of them are.
    void closingTheSheetSavesItsFields() {
        testsupport::TempTree tree;
        const std::string picture = tree.path("picture.png");
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::red);
        QVERIFY(image.save(QString::fromStdString(picture)));

        SheetOverDetailView open("Close");
        auto& [store, id, view] = open;
        // Nothing is written while the sheet is open: the save waits longer than the test.
        store.setSaveDelay(std::chrono::hours(1));
        QTRY_VERIFY(view.settingsSheet() != nullptr);
        BRVWorkflowSettingsView* editor = view.settingsSheet()->editor();
        QVERIFY(editor->imageWell()->choosePicture(picture));
        QTest::mouseClick(editor->imageOnlySwitch(), Qt::LeftButton);
        QTest::mouseClick(editor->hiddenFoldersSwitch(), Qt::LeftButton);
        // Read while the sheet is still open. These checks give the later ones their meaning:
        // without them, the fields could have been saved at each edit and not by the closing.
        const BRVWorkflow before = uitest::storedWorkflow(id);
        QVERIFY(!before.imageOnlyInDisplay);
        QVERIFY(!before.preferences.searchInHiddenFolders);
        QVERIFY(!before.shareAppImageId.has_value());

        QTest::mouseClick(view.settingsSheet()->okButton(), Qt::LeftButton);
        QTRY_VERIFY(view.settingsSheet() == nullptr);
        QVERIFY(!store.workflow(id)->settingsDisclosured);
        const BRVWorkflow after = uitest::storedWorkflow(id);
        QVERIFY(after.imageOnlyInDisplay);
        QVERIFY(after.preferences.searchInHiddenFolders);
        QVERIFY(after.shareAppImageId.has_value());
        // The stored id has to be the one the store holds, not just some id, or the picture would
        // be another one after the next start.
        QCOMPARE(after.shareAppImageId, store.workflow(id)->shareAppImageId);
        // The flag that opened the sheet is stored as false too; if it were stored as true, the
        // saved workflow would still say that its sheet is open.
        QVERIFY(!after.settingsDisclosured);
    }

    // Each flip is saved, a moment later.
    void readOnlySwitchIsSavedAtEachFlip() {
        SheetOverDetailView open("Read-only");
        auto& [store, id, view] = open;
        QTRY_VERIFY(view.settingsSheet() != nullptr);
        BRVSettingsSettingsSheetView* sheet = view.settingsSheet();
        QVERIFY(sheet != nullptr);
        vistrel::KZSmallSwitch* readOnly = sheet->editor()->readOnlyFilesSwitch();
        QCOMPARE(readOnly->title(), QStringLiteral("Replace Read-Only Files"));
        QVERIFY(!readOnly->isOn());
        // One click a pass, on and then off. Waiting for the stored value before the next click
        // makes each flip reach a save of its own; two quick flips would end where they began and
        // prove nothing.
        for (const bool expected : {true, false}) {
            QTest::mouseClick(readOnly, Qt::LeftButton);
            QCOMPARE(readOnly->isOn(), expected);
            QCOMPARE(store.workflow(id)->preferences.replaceReadOnlyFiles, expected);
            QTRY_COMPARE(uitest::storedWorkflow(id).preferences.replaceReadOnlyFiles, expected);
        }
        // The last flip left the switch off, so it can be on here only by following the change
        // made in the store.
        store.updateWorkflow(
            id, [](BRVWorkflow& workflow) { workflow.preferences.replaceReadOnlyFiles = true; });
        QVERIFY(readOnly->isOn());
    }

    // "Leave Identical Files" and "Only Replace Older Files" are off for a new workflow, each
    // flip is stored and saved, and a change made elsewhere shows.
    void matchChoiceSwitchesAreSavedAtEachFlip_data() {
        // The title is also what the test uses to choose the switch and the preference, so it has
        // to match the switch's own title exactly.
        QTest::addColumn<QString>("title");
        QTest::newRow("identical") << QStringLiteral("Leave Identical Files");
        QTest::newRow("older") << QStringLiteral("Only Replace Older Files");
    }
    void matchChoiceSwitchesAreSavedAtEachFlip() {
        QFETCH(QString, title);
        SheetOverDetailView open("Choices");
        auto& [store, id, view] = open;
        QTRY_VERIFY(view.settingsSheet() != nullptr);
        BRVSettingsSettingsSheetView* sheet = view.settingsSheet();
        QVERIFY(sheet != nullptr);
        BRVWorkflowSettingsView* editor = sheet->editor();
        const bool identical = title == QStringLiteral("Leave Identical Files");
        vistrel::KZSmallSwitch* toggle =
            identical ? editor->identicalFilesSwitch() : editor->olderFilesSwitch();
        // Reads the row's preference from any workflow, so the same check serves the one in the
        // store and the one saved.
        const auto stored = [identical](const BRVWorkflow& workflow) {
            return identical ? workflow.preferences.skipIdentical : workflow.preferences.onlyOlder;
        };
        QCOMPARE(toggle->title(), title);
        QVERIFY(!toggle->isOn());
        for (const bool expected : {true, false}) {
            QTest::mouseClick(toggle, Qt::LeftButton);
            QCOMPARE(toggle->isOn(), expected);
            QCOMPARE(stored(*store.workflow(id)), expected);
            QTRY_COMPARE(stored(uitest::storedWorkflow(id)), expected);
        }
        // Sets both preferences, so that one update turns on the switch of either row.
        store.updateWorkflow(id, [](BRVWorkflow& workflow) {
            workflow.preferences.skipIdentical = true;
            workflow.preferences.onlyOlder = true;
        });
        QVERIFY(toggle->isOn());
    }

    // The switch shows what is stored and sets it; the sheet closing saves it.
    void ignoreNameCaseSwitchSetsThePreference() {
        SheetOverDetailView open("Case");
        auto& [store, id, view] = open;
        store.setSaveDelay(std::chrono::hours(1));
        QTRY_VERIFY(view.settingsSheet() != nullptr);
        BRVSettingsSettingsSheetView* shown = view.settingsSheet();
        QVERIFY(shown != nullptr);
        vistrel::KZSmallSwitch* ignoreCase = shown->editor()->ignoreNameCaseSwitch();
        QCOMPARE(ignoreCase->title(), QStringLiteral("Ignore Case in Names"));
        QVERIFY(ignoreCase->isVisible());
        QVERIFY(!ignoreCase->isOn());
        // Three flips end at on, while the stored value is still off. An even number would end at
        // off, and the checks before and after the closing could not be told apart.
        for (const bool expected : {true, false, true}) {
            QTest::mouseClick(ignoreCase, Qt::LeftButton);
            QCOMPARE(ignoreCase->isOn(), expected);
            QCOMPARE(store.workflow(id)->preferences.ignoreNameCase, expected);
        }
        // With the save an hour away, the flips are in the store alone; the value found after OK
        // was therefore written by the closing.
        QVERIFY(!uitest::storedWorkflow(id).preferences.ignoreNameCase);
        QTest::mouseClick(shown->okButton(), Qt::LeftButton);
        QTRY_VERIFY(view.settingsSheet() == nullptr);
        QVERIFY(uitest::storedWorkflow(id).preferences.ignoreNameCase);

        store.updateWorkflow(
            id, [](BRVWorkflow& workflow) { workflow.preferences.ignoreNameCase = false; });
        // The first sheet is closed, so a second one is built here without the detail view. It has
        // to start from the stored choice, off, and then follow a change while open.
        BRVSettingsSettingsSheetView sheet(store, id);
        QVERIFY(!sheet.editor()->ignoreNameCaseSwitch()->isOn());
        store.updateWorkflow(
            id, [](BRVWorkflow& workflow) { workflow.preferences.ignoreNameCase = true; });
        QVERIFY(sheet.editor()->ignoreNameCaseSwitch()->isOn());
    }

    // Each key reaches the store and the detail view at once; the keys typed in a burst are
    // written together, soon after the first.
    void nameEditsReachTheStoreAndAreSavedByTheDetailView() {
        SheetOverDetailView open("Old");
        auto& [store, id, view] = open;
        // A short delay, so that the save made by the timer, and not by closing the sheet, comes
        // within the wait below.
        store.setSaveDelay(std::chrono::milliseconds(20));
        QTRY_VERIFY(view.settingsSheet() != nullptr);
        QLineEdit* field = view.settingsSheet()->editor()->nameField()->lineEdit();
        // With the old name selected, the first key replaces it; otherwise "Fresh" would be added
        // to "Old".
        field->selectAll();
        QTest::keyClicks(field, "Fresh");
        QCOMPARE(store.workflow(id)->name, std::string("Fresh"));
        QCOMPARE(view.nameLabel()->fullText(), QStringLiteral("Fresh"));
        QTRY_COMPARE(uitest::storedWorkflow(id).name, std::string("Fresh"));
        // The one write took in all five keys, so none of them is left waiting for another save.
        QVERIFY(!store.savePending());
    }

    // A burst of keys writes nothing until its save is due; closing the sheet writes it at once,
    // and so does the store going away.
    void typingIsWrittenWhenTheSheetClosesOrTheStoreGoes() {
        for (const bool closeSheet : {true, false}) {
            // Held by pointer so that the second pass can destroy the store and the view while the
            // test goes on.
            auto open = std::make_unique<SheetOverDetailView>("Old");
            BRVStore& store = open->store;
            // A copy, because the id is needed after open.reset(), when the member is gone.
            const std::string id = open->id;
            store.setSaveDelay(std::chrono::hours(1));
            QTRY_VERIFY(open->view.settingsSheet() != nullptr);
            BRVSettingsSettingsSheetView* sheet = open->view.settingsSheet();
            QLineEdit* field = sheet->editor()->nameField()->lineEdit();
            field->selectAll();
            QTest::keyClicks(field, "Fresh");
            QCOMPARE(store.workflow(id)->name, std::string("Fresh"));
            // The new name is in the store but not yet saved, which shows that the write checked
            // at the end of the pass comes from closing the sheet or from destroying the store.
            QCOMPARE(uitest::storedWorkflow(id).name, std::string("Old"));
            QVERIFY(store.savePending());
            if (closeSheet) {
                QTest::mouseClick(sheet->okButton(), Qt::LeftButton);
                QTRY_VERIFY(open->view.settingsSheet() == nullptr);
                QVERIFY(!store.savePending());
            } else {
                // Destroys the view and then the store, with the save still pending. `store`,
                // `sheet` and `field` refer to destroyed objects from here on; only `id` may be
                // used.
                open.reset();
            }
            QCOMPARE(uitest::storedWorkflow(id).name, std::string("Fresh"));
        }
    }

    // Enter on the focused "Watch Folder" or "Destination Folders" opens that sheet over the
    // settings sheet, which stays open; it is no press of the sheet's OK button.
    void enterOnASheetButtonOpensItsSheet_data() {
        // Qt has two key codes: Key_Return for the main key and Key_Enter for the one on the
        // keypad. A check for one of them alone would miss the other.
        QTest::addColumn<Qt::Key>("key");
        QTest::newRow("Return") << Qt::Key_Return;
        QTest::newRow("Enter") << Qt::Key_Enter;
    }

    void enterOnASheetButtonOpensItsSheet() {
        QFETCH(Qt::Key, key);
        SheetOverDetailView open("Site");
        auto& [store, id, view] = open;
        QTRY_VERIFY(view.settingsSheet() != nullptr);
        BRVSettingsSettingsSheetView* sheet = view.settingsSheet();
        BRVWorkflowSettingsView* editor = sheet->editor();
        // A real keypad key comes with KeypadModifier, so the Enter row sends it too; code that
        // accepts the key only without modifiers would fail here.
        const Qt::KeyboardModifiers modifiers =
            key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier;

        editor->watchFolderButton()->setFocus();
        QTest::keyClick(editor->watchFolderButton(), key, modifiers);
        QTRY_VERIFY(editor->watchFolderSheet() != nullptr);
        QVERIFY(sheet->isVisible());
        editor->watchFolderSheet()->reject();
        // Waits until the first sheet is gone, so that the second button is tried with the
        // settings sheet alone open.
        QTRY_VERIFY(editor->watchFolderSheet() == nullptr);

        vistrel::KZBorderlessSmallButton* destinations = editor->destFoldersButton()->button();
        destinations->setFocus();
        QTest::keyClick(destinations, key, modifiers);
        QTRY_VERIFY(editor->destFoldersButton()->sheet() != nullptr);
        QVERIFY(sheet->isVisible());
        // The same sheet object as at the start: it was neither closed by the key nor closed and
        // opened anew.
        QVERIFY(view.settingsSheet() == sheet);
        editor->destFoldersButton()->sheet()->reject();
    }

    // Tab and Shift+Tab leave the description as they leave every other field: no tab character
    // is typed into it, and so none is saved.
    void tabLeavesTheDescription() {
        SheetOverDetailView open("Site");
        auto& [store, id, view] = open;
        QTRY_VERIFY(view.settingsSheet() != nullptr);
        BRVSettingsSettingsSheetView* sheet = view.settingsSheet();
        sheet->activateWindow();
        QPlainTextEdit* description = sheet->editor()->descriptionEditor();
        // The first pass leaves with Tab, the second with Shift+Tab, and each types "Logo" before
        // leaving.
        for (const Qt::KeyboardModifiers modifiers : {Qt::NoModifier, Qt::ShiftModifier}) {
            description->setFocus();
            QTRY_VERIFY(description->hasFocus());
            QTest::keyClicks(description, "Logo");
            // Qt delivers Shift+Tab as Key_Backtab with the Shift modifier, not as Key_Tab, so the
            // second pass has to send that key.
            QTest::keyClick(description,
                            modifiers == Qt::ShiftModifier ? Qt::Key_Backtab : Qt::Key_Tab,
                            modifiers);
            QTRY_VERIFY(!description->hasFocus());
        }
        // Exactly the two words: a tab typed into the text would stand between or after them.
        QCOMPARE(store.workflow(id)->description, std::string("LogoLogo"));
    }

    // The patterns typed one a line are stored; a line that cannot be used is refused with the
    // reason, the stored patterns kept, until it is put right.
    void exclusionsAreStoredOrRefusedWithTheReason() {
        SheetOverDetailView open("Site");
        auto& [store, id, view] = open;
        store.updateWorkflow(
            id, [](BRVWorkflow& workflow) { workflow.preferences.excludePatterns = {".git"}; });
        QVERIFY(store.save());
        QTRY_VERIFY(view.settingsSheet() != nullptr);
        BRVSettingsSettingsSheetView* sheet = view.settingsSheet();
        BRVWorkflowSettingsView* editor = sheet->editor();
        QPlainTextEdit* exclusions = editor->exclusionsEditor();
        QCOMPARE(exclusions->toPlainText(), QStringLiteral(".git"));
        QVERIFY(!editor->exclusionsNote()->isVisible());

        // The empty line between the patterns is passed over: three lines give two patterns, not a
        // third that is empty.
        exclusions->setPlainText(QStringLiteral("node_modules\n\nbuild/*"));
        QCOMPARE(store.workflow(id)->preferences.excludePatterns,
                 (std::vector<std::string>{"node_modules", "build/*"}));
        QVERIFY(editor->exclusionsNote()->isHidden());

        exclusions->setPlainText(QStringLiteral("node_modules\nsrc/[x"));
        QCOMPARE(store.workflow(id)->preferences.excludePatterns,
                 (std::vector<std::string>{"node_modules", "build/*"}));
        QVERIFY(!editor->exclusionsNote()->isHidden());
        QCOMPARE(editor->exclusionsNote()->text(),
                 QStringLiteral("line 2, \"src/[x\": its \"[\" has no closing \"]\""));
        // The refused text stays in the editor, so that the user can put it right instead of
        // typing it again.
        QCOMPARE(exclusions->toPlainText(), QStringLiteral("node_modules\nsrc/[x"));

        exclusions->setPlainText(QStringLiteral("node_modules\nsrc/[x]"));
        QVERIFY(editor->exclusionsNote()->isHidden());
        QTest::mouseClick(sheet->okButton(), Qt::LeftButton);
        QTRY_VERIFY(view.settingsSheet() == nullptr);
        QCOMPARE(uitest::storedWorkflow(id).preferences.excludePatterns,
                 (std::vector<std::string>{"node_modules", "src/[x]"}));
    }
};

// The .moc file included next holds the meta-object code of the class above. It is needed here
// because a class with Q_OBJECT is defined in a .cpp file, and without it the test would not link.
BREVAND_UI_TEST_MAIN(SettingsSheetTest)
#include "settings_sheet_test.moc"
