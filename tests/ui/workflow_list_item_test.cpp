// One workflow as the kit's workflow list sees it: every answer is the workflow's own field,
// every setter writes it, and the list's snapshot shows the workflow.
#include <QTest>

#include "ui/workflow_list_item.h"
#include "ui_test_support.h"
#include "vistrel/kz_left_side_item.h"
#include "vistrel/kz_left_side_row_view.h"

// Checks the adapter between a workflow and the kit's list in both directions, and then what the
// list makes of it. Fields set on the workflow are read through the item, and values set through
// the item are read back from the workflow. The last tests pass the item on to a snapshot and the
// snapshot to a row, whose tooltip is the end of that path.
class WorkflowListItemTest : public QObject {
    Q_OBJECT

  private slots:
    void answersAreTheWorkflowsFields() {
        BRVWorkflow workflow("Site");
        workflow.favorite = true;
        workflow.shouldBeDeleted = true;
        workflow.color = {.red = 1, .green = 2, .blue = 3, .alpha = 4};
        workflow.icon = "folder";
        workflow.iconUrl = corvella::FileUrl::fromPath("/icons/site.png");
        workflow.imageOnlyInDisplay = true;
        const WorkflowListItem item(workflow);
        QCOMPARE(item.itemId(), workflow.id);
        QCOMPARE(item.itemName(), "Site");
        QVERIFY(item.itemFavorite());
        // Hidden is the one switch left at its default, so an answer taken from one of the
        // neighbouring switches would show here.
        QVERIFY(!item.itemHidden());
        QVERIFY(item.itemShouldBeDeleted());
        QVERIFY(item.itemColor() == vistrel::KZColor(1, 2, 3, 4));
        QCOMPARE(item.itemIcon(), std::optional<std::string>("folder"));
        QVERIFY(item.itemIconUrl() == workflow.iconUrl);
        QVERIFY(item.imageOnly());
        QCOMPARE(item.kzSearchString(), "Site");
        QCOMPARE(item.kzDescription(), std::nullopt);
        QCOMPARE(item.sub(), std::nullopt);
    }

    void settersWriteTheWorkflow() {
        BRVWorkflow workflow("Site");
        // The item works on this very workflow and keeps no copy, so the workflow has to outlive
        // it.
        WorkflowListItem item(workflow);
        item.setItemId("new-id");
        item.setItemName("Renamed");
        item.setItemFavorite(true);
        item.setItemHidden(true);
        item.setItemShouldBeDeleted(true);
        QCOMPARE(workflow.id, "new-id");
        QCOMPARE(workflow.name, "Renamed");
        QVERIFY(workflow.favorite);
        QVERIFY(workflow.hidden);
        QVERIFY(workflow.shouldBeDeleted);
        QCOMPARE(item.itemId(), "new-id");
        QCOMPARE(item.itemName(), "Renamed");
    }

    void thePictureIsInTheProductsPictureStore() {
        BRVWorkflow workflow("Site");
        const WorkflowListItem item(workflow);
        QVERIFY(!item.shareAppData().has_value());
        // The id is set after the item was made, and the same item must now answer with a picture.
        // Without an id it answers with no data at all.
        workflow.shareAppImageId = "picture-1";
        const auto data = item.shareAppData();
        QVERIFY(data.has_value());
        QCOMPARE(data->imageId, "picture-1");
        QCOMPARE(data->shareApp.id, BRVWorkflow::shareApp().id);
    }

    void theListsSnapshotShowsTheWorkflow() {
        BRVWorkflow workflow("Site");
        workflow.hidden = true;
        workflow.color = {.red = 10, .green = 20, .blue = 30};
        workflow.shareAppImageId = "picture-1";
        // The item is a temporary that ends with this statement, while the snapshot is read
        // afterwards.
        const vistrel::KZLeftSideItem snapshot =
            vistrel::KZLeftSideItem::from(WorkflowListItem(workflow));
        QCOMPARE(snapshot.id, workflow.id);
        QCOMPARE(snapshot.name, "Site");
        QVERIFY(snapshot.hidden);
        // Neither side names an alpha here, so the defaults of both colour types have to agree.
        QVERIFY(snapshot.color == vistrel::KZColor(10, 20, 30));
        QCOMPARE(snapshot.searchString, "Site");
        QVERIFY(snapshot.shareAppData.has_value());
        QCOMPARE(snapshot.shareAppData->imageId, "picture-1");
        QCOMPARE(snapshot.progress, std::nullopt);
    }

    // The row's tooltip names the folder a drop on it overwrites files in, as people read it.
    void theRowsTooltipTellsTheSearchFolder_data() {
        QTest::addColumn<QByteArray>("searchFolder");
        QTest::addColumn<QString>("toolTip");
        // Without a search folder the tooltip is the name alone, with no empty second line.
        QTest::newRow("none") << QByteArray() << QStringLiteral("Site");
        QTest::newRow("plain") << QByteArray("/srv/www") << QStringLiteral("Site\n/srv/www");
        QTest::newRow("UTF-8") << QByteArray("/srv/Größe") << QString::fromUtf8("Site\n/srv/Größe");
        // The byte E9 followed by "i" is not valid UTF-8, so it alone becomes the replacement
        // character U+FFFD and the letters around it stay. In the literal, the "i" also ends the
        // hex escape, as it is no hex digit.
        QTest::newRow("not UTF-8")
            << QByteArray("/srv/Lat\xe9in") << QString::fromUtf8("Site\n/srv/Lat\uFFFDin");
    }
    void theRowsTooltipTellsTheSearchFolder() {
        QFETCH(QByteArray, searchFolder);
        QFETCH(QString, toolTip);
        BRVWorkflow workflow("Site");
        workflow.searchFolder = searchFolder.toStdString();
        const vistrel::KZLeftSideRowView row(
            vistrel::KZLeftSideItem::from(WorkflowListItem(workflow)), {});
        QCOMPARE(row.toolTip(), toolTip);
    }
};

BREVAND_UI_TEST_MAIN(WorkflowListItemTest)
#include "workflow_list_item_test.moc"
