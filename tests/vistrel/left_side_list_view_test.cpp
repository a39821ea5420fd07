// The workflow list of the kit: order, hidden rows, search, selection, add, remove, custom
// buttons and files dropped on a row.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QAbstractButton>
#include <QApplication>
#include <QContextMenuEvent>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QTest>

#include "drop_events.h"
#include "support/qt_widget_test_main.h"
#include "support/temp_tree.h"
#include "vistrel/kz_left_side_list_view.h"
#include "vistrel/kz_left_side_row_view.h"
#include "vistrel/kz_system_image_button.h"

using vistrel::KZLeftSideItem;
using vistrel::KZLeftSideListView;

namespace {

// A listed record the way an application keeps one.
class Record : public vistrel::KZLeftSideItemable {
  public:
    // Hidden defaults to false, so a sample record needs a third argument just when it is to be
    // hidden, as "b" is in sampleItems().
    Record(std::string id, std::string name, bool hidden = false)
        : id_(std::move(id)), name_(std::move(name)), hidden_(hidden) {}

    std::string itemId() const override { return id_; }
    void setItemId(const std::string& id) override { id_ = id; }
    std::string itemName() const override { return name_; }
    void setItemName(const std::string& name) override { name_ = name; }
    bool itemFavorite() const override { return favorite_; }
    void setItemFavorite(bool favorite) override { favorite_ = favorite; }
    bool itemHidden() const override { return hidden_; }
    void setItemHidden(bool hidden) override { hidden_ = hidden; }
    // Deletion plays no part in these tests: the answer is fixed and the setter below drops its
    // argument, so setting it on a Record has no effect.
    bool itemShouldBeDeleted() const override { return false; }
    void setItemShouldBeDeleted(bool) override {}
    // A fixed colour that snapshotCopiesTheItemable compares with the snapshot's; change both
    // together.
    vistrel::KZColor itemColor() const override { return vistrel::KZColor(10, 20, 30); }
    std::optional<std::string> itemIcon() const override { return "star"; }
    std::optional<corvella::FileUrl> itemIconUrl() const override { return std::nullopt; }
    bool imageOnly() const override { return false; }
    std::optional<vistrel::KZLeftSideItemableShareAppData> shareAppData() const override {
        return std::nullopt;
    }

  private:
    std::string id_;
    std::string name_;
    // Starts true, so that the false set in snapshotCopiesTheItemable is a change the snapshot has
    // to pick up from the record.
    bool favorite_ = true;
    bool hidden_;
};

// The expectations below lean on these four records. "b" is hidden, so the rows shown at first are
// a, c, d. "Alpha" and "alphabet" share their first letters in different case, and "alphabet" also
// contains "bet", as the hidden "Beta" does. Changing a name or the order changes the results of
// the search, key and order tests.
std::vector<KZLeftSideItem> sampleItems() {
    const std::vector<Record> records = {
        {"a", "Alpha"}, {"b", "Beta", true}, {"c", "Gamma"}, {"d", "alphabet"}};
    return KZLeftSideItem::fromRange(records);
}

// A list showing sampleItems(), with records of what it reports.
struct ListFixture {
    // The items are set before the signals are connected, so whatever the first setList() reports
    // is not recorded and each test starts with empty records. The lambdas write into members of
    // this object through `this`, so a fixture has to stay where it was built.
    explicit ListFixture(KZLeftSideListView::Options options = {}) : list(std::move(options)) {
        list.setList(sampleItems());
        QObject::connect(
            &list, &KZLeftSideListView::selectedItemIdChanged,
            [this](const std::optional<std::string>& id) { selections.push_back(id); });
        QObject::connect(&list, &KZLeftSideListView::removeItemRequested,
                         [this](const std::string& id) { removals.push_back(id); });
        QObject::connect(&list, &KZLeftSideListView::addItemRequested, [this] { ++adds; });
        QObject::connect(&list, &KZLeftSideListView::filesDropped,
                         [this](const std::string& id, const std::vector<corvella::FileUrl>& urls) {
                             drops.emplace_back(id, urls);
                         });
        // A fixed size gives the rows real geometry for mouse clicks. show() does not wait for the
        // window, so tests that depend on keyboard focus wait for it to become active themselves.
        list.resize(200, 300);
        list.show();
    }

    // Clicks the middle of the row, as QTest does when given no position. A failed QVERIFY returns
    // from this helper alone: the test is marked as failed, but its body runs on after the call.
    void click(const std::string& id) {
        vistrel::KZLeftSideRowView* row = list.rowView(id);
        QVERIFY(row != nullptr);
        QTest::mouseClick(row, Qt::LeftButton);
    }

    KZLeftSideListView list;
    // Reported selections in the order they came; std::nullopt would stand for a report that
    // nothing is selected. Comparing the whole vector therefore also catches a report too many.
    std::vector<std::optional<std::string>> selections;
    std::vector<std::string> removals;
    int adds = 0;
    std::vector<std::pair<std::string, std::vector<corvella::FileUrl>>> drops;
};

using Ids = std::vector<std::string>;

}  // namespace

// Lets a list of ids be a column of test data, which QTest passes through QVariant. The macro has
// to stand outside any namespace, hence its place after the unnamed one.
Q_DECLARE_METATYPE(Ids)

class LeftSideListViewTest : public QObject {
    Q_OBJECT
  private slots:
    void snapshotCopiesTheItemable() {
        Record record("id1", "Name");
        record.setItemFavorite(false);
        const KZLeftSideItem item = KZLeftSideItem::from(record);
        QCOMPARE(item.id, "id1");
        QCOMPARE(item.name, "Name");
        QCOMPARE(item.favorite, false);
        QCOMPARE(item.hidden, false);
        QVERIFY(item.color == vistrel::KZColor(10, 20, 30));
        QCOMPARE(item.icon, std::optional<std::string>("star"));
        // The record offers no search text of its own; the snapshot takes its name for it.
        QCOMPARE(item.searchString, "Name");
        QVERIFY(!item.description);
        // fromRange() has to accept pointers to records as well as the records themselves, which
        // sampleItems() passes. The vector is filled by push_back because an initializer list
        // would need to copy the unique_ptr, which cannot be copied.
        const std::vector<std::unique_ptr<Record>> pointers = [] {
            std::vector<std::unique_ptr<Record>> list;
            list.push_back(std::make_unique<Record>("p", "Pointer"));
            return list;
        }();
        QCOMPARE(KZLeftSideItem::fromRange(pointers).front().id, "p");
    }

    void rowsKeepTheGivenOrderAndHiddenRowsFollowTheSwitch() {
        ListFixture fixture;
        QCOMPARE(fixture.list.shownItemIds(), (Ids{"a", "c", "d"}));
        // The hidden row comes back at its own place between "a" and "c", not at the end.
        fixture.list.setShowHidden(true);
        QCOMPARE(fixture.list.shownItemIds(), (Ids{"a", "b", "c", "d"}));
        fixture.list.setShowHidden(false);
        QCOMPARE(fixture.list.shownItemIds(), (Ids{"a", "c", "d"}));
    }

    void searchFiltersByName_data() {
        QTest::addColumn<QString>("search");
        QTest::addColumn<Ids>("shown");
        QTest::newRow("empty") << QString() << Ids{"a", "c", "d"};
        QTest::newRow("any case") << QStringLiteral("ALPHA") << Ids{"a", "d"};
        QTest::newRow("middle") << QStringLiteral("mm") << Ids{"c"};
        // The spaces are ignored for matching, and "bet" is found inside "alphabet". "Beta"
        // matches as well, but "b" is hidden and a search does not bring it out, so "d" is left
        // alone.
        QTest::newRow("spaces around") << QStringLiteral("  bet ") << Ids{"d"};
        QTest::newRow("nothing") << QStringLiteral("zzz") << Ids{};
    }
    void searchFiltersByName() {
        QFETCH(QString, search);
        QFETCH(Ids, shown);
        ListFixture fixture;
        // Typed key by key into the field, so the path from the field to the rows is tested, not
        // just setSearchText(). searchText() must still give the text as typed, with the spaces
        // that matching ignores.
        QTest::keyClicks(fixture.list.searchField(), search);
        QCOMPARE(fixture.list.searchText(), search);
        QCOMPARE(fixture.list.shownItemIds(), shown);
    }

    void clickingARowSelectsItOnce() {
        ListFixture fixture;
        fixture.click("c");
        QCOMPARE(fixture.list.selectedItemId(), std::optional<std::string>("c"));
        QVERIFY(fixture.list.rowView("c")->isSelected());
        QVERIFY(!fixture.list.rowView("a")->isSelected());
        // A second click on the selected row reports nothing: the record below still holds the
        // single "c" of the first click.
        fixture.click("c");
        QCOMPARE(fixture.selections, (std::vector<std::optional<std::string>>{"c"}));
    }

    void selectionFromTheProgramIsSilentAndSurvivesNewItems() {
        ListFixture fixture;
        // Setting the selection from code emits no selectedItemIdChanged, so a program can restore
        // a selection without hearing its own change back.
        fixture.list.setSelectedItemId("d");
        QVERIFY(fixture.selections.empty());
        // The selection is held by id across setList(): the new items have the same ids, so the
        // row of "d" is still selected.
        fixture.list.setList(sampleItems());
        QVERIFY(fixture.list.rowView("d")->isSelected());
        fixture.list.setSelectedItemId(std::nullopt);
        QVERIFY(!fixture.list.rowView("d")->isSelected());
    }

    void removeAsksForTheSelectedRowOnly() {
        ListFixture fixture;
        QVERIFY(!fixture.list.removeButton()->isEnabled());
        // With nothing selected the button is disabled, and a disabled button swallows the click,
        // so no removal is asked for.
        QTest::mouseClick(fixture.list.removeButton(), Qt::LeftButton);
        QVERIFY(fixture.removals.empty());
        fixture.click("a");
        QVERIFY(fixture.list.removeButton()->isEnabled());
        QTest::mouseClick(fixture.list.removeButton(), Qt::LeftButton);
        QCOMPARE(fixture.removals, (Ids{"a"}));
        // The click above only asked. The list keeps the row of "a" until its owner passes new
        // items to setList().
        QCOMPARE(fixture.list.shownItemIds(), (Ids{"a", "c", "d"}));
        // A selected row that is not shown (hidden) cannot be removed from the list.
        fixture.list.setSelectedItemId("b");
        QVERIFY(!fixture.list.removeButton()->isEnabled());
    }

    void addButtonAsksForANewItem() {
        KZLeftSideListView::Options options;
        options.addString = QStringLiteral("Add Preset");
        ListFixture fixture(options);
        // The text in addString becomes the button's tooltip; the click is reported through
        // addItemRequested, and the list adds nothing itself.
        QCOMPARE(fixture.list.addButton()->toolTip(), QStringLiteral("Add Preset"));
        QTest::mouseClick(fixture.list.addButton(), Qt::LeftButton);
        QCOMPARE(fixture.adds, 1);
    }

    void filesDroppedOnARowReachThatRow() {
        testsupport::TempTree tree;
        const QString file = QString::fromStdString(tree.write("in/x.png"));
        const QString folder = QString::fromStdString(tree.mkdir("in/sub"));
        ListFixture fixture;
        // A file and a folder in one drop, both existing on disk. They must arrive as one report
        // for "c", in the order they were dropped, which the indexes below rely on.
        QVERIFY(
            vistrel_test::drop(fixture.list.rowView("c"), vistrel_test::fileUrls({file, folder})));
        QCOMPARE(fixture.drops.size(), 1u);
        QCOMPARE(fixture.drops[0].first, "c");
        QCOMPARE(fixture.drops[0].second.size(), 2u);
        QCOMPARE(QString::fromStdString(fixture.drops[0].second[0].path()), file);
        QCOMPARE(QString::fromStdString(fixture.drops[0].second[1].path()), folder);
        // Dropping on a row does not select it, unlike a click.
        QVERIFY(fixture.selections.empty());
    }

    void rowsRefuseDragsWithoutLocalFiles() {
        ListFixture fixture;
        // A web address is not a local file, so the row refuses the drop and no filesDropped
        // follows.
        QVERIFY(!vistrel_test::drop(fixture.list.rowView("a"),
                                    {QUrl(QStringLiteral("https://example.org/x.png"))}));
        QVERIFY(fixture.drops.empty());
    }

    void customButtonsRunTheirActionAndChangeSymbolAndWords() {
        int pressed = 0;
        KZLeftSideListView::Options options;
        options.customButtonList.push_back({.iconName = QStringLiteral("eye.slash"),
                                            .description = QStringLiteral("Show Hidden"),
                                            .action = [&pressed] { ++pressed; }});
        ListFixture fixture(options);
        // Custom buttons are reached by their place in customButtonList. One was given, so index 0
        // is that button and index 1, past the end, gives null instead of failing.
        vistrel::KZSystemImageButton* button = fixture.list.customButton(0);
        QVERIFY(button != nullptr);
        QVERIFY(fixture.list.customButton(1) == nullptr);
        QCOMPARE(button->symbol(), QStringLiteral("eye.slash"));
        QCOMPARE(button->accessibleName(), QStringLiteral("Show Hidden"));
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(pressed, 1);
        // Changes the existing button rather than replacing it: the pointer taken above stays
        // valid and shows the new symbol. The one text sets both the tooltip and the accessible
        // name, so the two cannot drift apart. The action is not passed again.
        fixture.list.setCustomButton(0, QStringLiteral("eye"), QStringLiteral("Hide Hidden"));
        QCOMPARE(button->symbol(), QStringLiteral("eye"));
        QCOMPARE(button->toolTip(), QStringLiteral("Hide Hidden"));
        QCOMPARE(button->accessibleName(), QStringLiteral("Hide Hidden"));
    }

    // Up, Down, Home and End choose the next shown row, stopping at the ends; with nothing
    // selected Down starts at the top. The search field keeps these keys.
    void keysMoveTheSelectionThroughShownRows() {
        ListFixture fixture;
        QVERIFY(QTest::qWaitForWindowActive(&fixture.list));
        fixture.list.setFocus();
        // With rows a, c, d shown, the seven keys give: Down a, Down c, End d, Down nothing
        // (already last), Up c, Home a, Up nothing (already first). That makes five reports, and
        // the hidden "b" is stepped over between "a" and "c".
        for (const Qt::Key key : {Qt::Key_Down, Qt::Key_Down, Qt::Key_End, Qt::Key_Down, Qt::Key_Up,
                                  Qt::Key_Home, Qt::Key_Up}) {
            QTest::keyClick(&fixture.list, key);
        }
        using Selections = std::vector<std::optional<std::string>>;
        QCOMPARE(fixture.selections, (Selections{"a", "c", "d", "c", "a"}));
        QCOMPARE(fixture.list.rowView("a")->isSelected(), true);

        fixture.list.searchField()->setFocus();
        QTest::keyClick(fixture.list.searchField(), Qt::Key_Down);
        // Still the five reports from before: the Down key in the field moved no selection.
        QCOMPARE(fixture.selections.size(), 5u);
    }

    void rowContextMenuIsAskedForWithItsRow() {
        ListFixture fixture;
        std::vector<std::string> asked;
        QObject::connect(&fixture.list, &KZLeftSideListView::rowMenuRequested,
                         [&asked](const std::string& id, const QPoint&) { asked.push_back(id); });
        vistrel::KZLeftSideRowView* row = fixture.list.rowView("c");
        // The event carries the same point twice, in the row's coordinates and in the screen's. It
        // is sent straight to the row and handled before sendEvent() returns, so the result can be
        // checked at once.
        QContextMenuEvent event(QContextMenuEvent::Mouse, row->rect().center(),
                                row->mapToGlobal(row->rect().center()));
        QApplication::sendEvent(row, &event);
        QCOMPARE(asked, Ids{"c"});
    }

    // Shift+F10 and the Menu key (a context menu event of the keyboard, as the platform sends
    // to the focused widget) ask for the selected row's menu, below that row; with no row
    // selected, or in the search field, nothing is asked.
    void keyboardAsksForTheSelectedRowsMenu() {
        ListFixture fixture;
        QVERIFY(QTest::qWaitForWindowActive(&fixture.list));
        std::vector<std::pair<std::string, QPoint>> asked;
        QObject::connect(
            &fixture.list, &KZLeftSideListView::rowMenuRequested,
            [&asked](const std::string& id, const QPoint& at) { asked.emplace_back(id, at); });
        // Sends what a Menu key press would cause, with the keyboard as its reason. The position
        // is the target's top left corner, so the place asked for further down cannot simply be
        // the event's own.
        const auto menuKey = [](QWidget* target) {
            QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(0, 0),
                                    target->mapToGlobal(QPoint(0, 0)));
            QApplication::sendEvent(target, &event);
        };
        fixture.list.setFocus();
        QTest::keyClick(&fixture.list, Qt::Key_F10, Qt::ShiftModifier);
        menuKey(&fixture.list);
        // Both ways were tried with no row selected, and neither asked for a menu.
        QVERIFY(asked.empty());

        fixture.click("c");
        QTest::keyClick(&fixture.list, Qt::Key_F10, Qt::ShiftModifier);
        menuKey(&fixture.list);
        // One request from Shift+F10 and one from the Menu key; neither was lost or doubled.
        QCOMPARE(asked.size(), std::size_t{2});
        vistrel::KZLeftSideRowView* row = fixture.list.rowView("c");
        for (const auto& [id, at] : asked) {
            QCOMPARE(id, std::string("c"));
            // The rectangle is one pixel taller than the row, so that a point on the line directly
            // below it counts. For a row 30 high the rows of pixels are 0 to 29, and y = 30 is
            // still accepted. Mapping back from the screen also shows that the signal carries a
            // global position.
            QVERIFY(row->rect().adjusted(0, 0, 0, 1).contains(row->mapFromGlobal(at)));
        }
        // F10 without Shift is not the menu shortcut, so the count stays at two.
        QTest::keyClick(&fixture.list, Qt::Key_F10);
        QCOMPARE(asked.size(), std::size_t{2});

        // "c" is still selected here, so it is the focus in the search field that keeps the
        // request from being made.
        fixture.list.searchField()->setFocus();
        QTest::keyClick(fixture.list.searchField(), Qt::Key_F10, Qt::ShiftModifier);
        QCOMPARE(asked.size(), std::size_t{2});
    }

    // The rows are one stop after the search field, the list itself none; while they have the
    // focus, the selected row shows it.
    void theSelectedRowShowsTheFocus() {
        ListFixture fixture;
        QVERIFY(QTest::qWaitForWindowActive(&fixture.list));
        // The list is no stop of its own for the Tab key; the area holding the rows is, which the
        // Tab press below reaches straight from the search field.
        QVERIFY(fixture.list.focusPolicy() == Qt::NoFocus);
        fixture.list.searchField()->setFocus();
        QTest::keyClick(fixture.list.searchField(), Qt::Key_Tab);
        QTRY_VERIFY(fixture.list.rowsArea()->hasFocus());
        // The rows' area has the focus, but no row is selected yet, so there is none to show it
        // on.
        QVERIFY(!fixture.list.rowView("a")->showsFocus());
        // From nothing selected, Down picks "a", which now shows the focus because it is both
        // selected and in the focused area.
        QTest::keyClick(fixture.list.rowsArea(), Qt::Key_Down);
        QCOMPARE(fixture.list.selectedItemId(), std::optional<std::string>("a"));
        QVERIFY(fixture.list.rowView("a")->showsFocus());
        fixture.list.searchField()->setFocus();
        // Losing the focus takes away the focus mark and leaves the selection, which the next line
        // checks. Waiting is allowed here because focus changes may need the event loop.
        QTRY_VERIFY(!fixture.list.rowView("a")->showsFocus());
        QVERIFY(fixture.list.rowView("a")->isSelected());
    }

    // Escape in the search field clears what was typed and shows every row again.
    void escapeClearsTheSearch() {
        ListFixture fixture;
        QVERIFY(QTest::qWaitForWindowActive(&fixture.list));
        int shownChanges = 0;
        QObject::connect(&fixture.list, &KZLeftSideListView::shownItemsChanged,
                         [&shownChanges] { ++shownChanges; });
        fixture.list.searchField()->setFocus();
        QTest::keyClicks(fixture.list.searchField(), "gam");
        QCOMPARE(fixture.list.shownItemIds(), Ids{"c"});
        // Just more than zero: how many reports three typed letters cause is left open.
        QVERIFY(shownChanges > 0);
        QTest::keyClick(fixture.list.searchField(), Qt::Key_Escape);
        QCOMPARE(fixture.list.searchText(), QString());
        QCOMPARE(fixture.list.shownItemIds(), (Ids{"a", "c", "d"}));
    }

    // The hint of an empty list shows while it holds no item at all, not while a search
    // leaves no row.
    void anEmptyListShowsItsHint() {
        KZLeftSideListView::Options options;
        options.emptyHint = QStringLiteral("Click + to add one.");
        ListFixture fixture(options);
        QVERIFY(!fixture.list.emptyHintLabel()->isVisible());
        // No row matches, yet the list still holds four items, so the hint stays away. It depends
        // on the items given, not on the rows shown.
        fixture.list.setSearchText(QStringLiteral("nothing like it"));
        QVERIFY(fixture.list.shownItemIds().empty());
        QVERIFY(!fixture.list.emptyHintLabel()->isVisible());
        fixture.list.setList({});
        QVERIFY(fixture.list.emptyHintLabel()->isVisible());
        QCOMPARE(fixture.list.emptyHintLabel()->text(), QStringLiteral("Click + to add one."));
        fixture.list.setList(sampleItems());
        QVERIFY(!fixture.list.emptyHintLabel()->isVisible());

        const KZLeftSideListView fresh(options);
        // This list is never shown, so isVisible() would be false for any label in it. isHidden()
        // asks for the label's own state instead: not hidden with a hint to give, hidden when the
        // options have none.
        QVERIFY(!fresh.emptyHintLabel()->isHidden());
        const KZLeftSideListView withoutHint{KZLeftSideListView::Options{}};
        QVERIFY(withoutHint.emptyHintLabel()->isHidden());
    }

    // New items update the rows of the items already listed in place (a batch's progress
    // changes them often), whatever else moved.
    void sameRowsAreUpdatedInPlace() {
        ListFixture fixture;
        // Kept as a pointer to compare identity: if setList() built a new row for "a", the
        // comparison below would fail even when the new row looked the same.
        const vistrel::KZLeftSideRowView* shown = fixture.list.rowView("a");
        std::vector<KZLeftSideItem> items = sampleItems();
        items[0].progress = 0.4;
        items[0].name = "Alpha 2";
        fixture.list.setList(items);
        QCOMPARE(fixture.list.rowView("a"), shown);
        QCOMPARE(shown->item().progress, std::optional(0.4));
        QCOMPARE(shown->accessibleName(), QStringLiteral("Alpha 2"));

        // Exchanges "a" and "c", making the items c, b, a, d. With "b" hidden the rows read c, a,
        // d, and the row of "a" must have moved, still with its progress of 0.4.
        std::swap(items[0], items[2]);
        fixture.list.setList(items);
        QCOMPARE(fixture.list.shownItemIds(), (Ids{"c", "a", "d"}));
        QCOMPARE(fixture.list.rowView("a"), shown);
        QCOMPARE(fixture.list.rowView("a")->item().progress, std::optional(0.4));
    }

    // Reordering, adding and removing items, searching and the hidden switch keep the row of
    // every item that stays listed: only a new item gets a row of its own.
    void rowsOfItemsThatStayAreKept() {
        ListFixture fixture;
        // Collects the rows by id in the fixed order a, c, d, whatever their order in the list.
        // Two results are thus equal exactly when each of the three items still has the same row
        // object.
        const auto rowsNow = [&fixture] {
            std::vector<const vistrel::KZLeftSideRowView*> rows;
            for (const std::string& id : Ids{"a", "c", "d"}) {
                rows.push_back(fixture.list.rowView(id));
            }
            return rows;
        };
        const std::vector<const vistrel::KZLeftSideRowView*> rows = rowsNow();
        int shownChanges = 0;
        QObject::connect(&fixture.list, &KZLeftSideListView::shownItemsChanged,
                         [&shownChanges] { ++shownChanges; });

        std::vector<KZLeftSideItem> items = sampleItems();
        items[2].name = "Aardvark";
        // After the rename and this exchange the items are c, b, a, d, and the new "e" goes to the
        // end. "c" is now called "Aardvark" yet stays first, so the list does not sort by name.
        std::swap(items[0], items[2]);
        items.push_back(KZLeftSideItem::fromRange(std::vector<Record>{{"e", "Epsilon"}}).front());
        fixture.list.setList(items);
        QCOMPARE(fixture.list.shownItemIds(), (Ids{"c", "a", "d", "e"}));
        QCOMPARE(rowsNow(), rows);
        QCOMPARE(fixture.list.rowView("c")->accessibleName(), QStringLiteral("Aardvark"));
        // A rename, a move and an added item in one setList() make one report, not one for each
        // change.
        QCOMPARE(shownChanges, 1);

        // Filters out "c" and "e", then brings them back by clearing the field. Rows that a search
        // or the hidden switch takes away are kept for their return, as the comparison of rows
        // further down requires.
        QTest::keyClicks(fixture.list.searchField(), "alpha");
        QCOMPARE(fixture.list.shownItemIds(), (Ids{"a", "d"}));
        fixture.list.searchField()->clear();
        fixture.list.setShowHidden(true);
        fixture.list.setShowHidden(false);
        QCOMPARE(fixture.list.shownItemIds(), (Ids{"c", "a", "d", "e"}));
        QCOMPARE(rowsNow(), rows);

        // Index 3 is "d" in c, b, a, d, e. Its row may be gone after setList(), so from here on
        // the checks use rows[0] for "a" and rows[1] for "c" and leave rows[2] alone.
        items.erase(items.begin() + 3);
        fixture.list.setList(items);
        QCOMPARE(fixture.list.shownItemIds(), (Ids{"c", "a", "e"}));
        QCOMPARE(fixture.list.rowView("a"), rows[0]);
        QCOMPARE(fixture.list.rowView("c"), rows[1]);
        // The rows sit in the list's order on screen too.
        QTRY_VERIFY(fixture.list.rowView("c")->y() < fixture.list.rowView("a")->y() &&
                    fixture.list.rowView("a")->y() < fixture.list.rowView("e")->y());
    }

    // A picture is drawn at the screen's pixel ratio (the test runs at 1× and at 2×).
    void picturesAreDrawnAtTheDevicePixelRatio() {
        testsupport::TempTree tree;
        const std::string path = tree.path("picture.png");
        QImage image(200, 100, QImage::Format_RGB32);
        image.fill(Qt::red);
        QVERIFY(image.save(QString::fromStdString(path)));
        std::vector<KZLeftSideItem> items = sampleItems();
        items[0].iconUrl = corvella::FileUrl::fromPath(path);
        ListFixture fixture;
        fixture.list.setList(items);
        // "a" has the picture file and "c" just its symbol name, so both sources of a row's
        // picture are held to the same rule. A width of 22 is meant in logical pixels: at a ratio
        // of 2 the pixmap is 44 pixels wide.
        for (const std::string id : {"a", "c"}) {
            const vistrel::KZLeftSideRowView* row = fixture.list.rowView(id);
            const QPixmap picture = row->picture(22);
            QCOMPARE(picture.devicePixelRatio(), row->devicePixelRatioF());
            QCOMPARE(picture.deviceIndependentSize().width(), 22.0);
        }
        // The file is 200 by 100, so at a width of 22 the height is 22 * 100 / 200 = 11: the
        // picture keeps its proportions and is not stretched into a square.
        QCOMPARE(fixture.list.rowView("a")->picture(22).deviceIndependentSize().height(), 11.0);
    }

    void widthComesFromTheOptions() {
        KZLeftSideListView::Options options;
        options.width = 236;
        // Read from lists that are never shown or laid out, so the width has to be set while the
        // list is being built. Options without a width give defaultWidth.
        QCOMPARE(KZLeftSideListView(options).width(), 236);
        QCOMPARE(KZLeftSideListView({}).width(), KZLeftSideListView::defaultWidth);
    }
};

BREVAND_QTEST_MAIN(LeftSideListViewTest)
#include "left_side_list_view_test.moc"
