// A folder zone names its folder whole whenever the name fits, elided in the middle when it does
// not, with the whole path in its tooltip; on real folders.
#include <string>

#include <QTest>

#include "corvella/file_url.h"
#include "support/qt_widget_test_main.h"
#include "support/temp_tree.h"
#include "vistrel/kz_elided_label.h"
#include "vistrel/kz_folder_drag_area_view.h"

using vistrel::KZElidedLabel;
using vistrel::KZFolderDragAreaView;

namespace {

const KZElidedLabel* nameOf(const KZFolderDragAreaView& zone) {
    return zone.findChild<KZElidedLabel*>();
}

}  // namespace

class KZFolderDragAreaViewTest : public QObject {
    Q_OBJECT
  private slots:
    void shortNamesShowWholeAtEveryZoneWidth_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("width");
        // Given its folder when built (as after a restart), or by a drop on a zone on screen.
        QTest::addColumn<bool>("givenOnScreen");
        for (const char* name : {"Big", "Watch", "Unsorted", "Exports 2026"}) {
            for (const int width : {120, 192, 200, 320, 500}) {
                for (const bool onScreen : {false, true}) {
                    QTest::addRow("%s at %d%s", name, width, onScreen ? " on screen" : "")
                        << QString::fromUtf8(name) << width << onScreen;
                }
            }
        }
    }
    void shortNamesShowWholeAtEveryZoneWidth() {
        QFETCH(QString, name);
        QFETCH(int, width);
        QFETCH(bool, givenOnScreen);
        testsupport::TempTree tree;
        const std::string path = tree.mkdir(name.toStdString());
        KZFolderDragAreaView zone(
            {.url = givenOnScreen ? std::optional<corvella::FileUrl>() : corvella::url(path)}, {});
        zone.resize(width, 48);
        zone.show();
        QVERIFY(QTest::qWaitForWindowExposed(&zone));
        if (givenOnScreen) {
            zone.setUrl(corvella::url(path));
        }
        QTRY_COMPARE(nameOf(zone)->text(), name);
        QCOMPARE(zone.toolTip(), QString::fromStdString(path));
    }

    // A name wider than its zone keeps its beginning and its end, the zone telling the path.
    void aLongNameIsElidedInTheMiddleInsideItsZone() {
        testsupport::TempTree tree;
        const QString name =
            QStringLiteral("Exports for the Spring Campaign of the Northern Region");
        const std::string path = tree.mkdir(name.toStdString());
        KZFolderDragAreaView zone({.url = corvella::url(path)}, {});
        zone.resize(192, 48);
        zone.show();
        QVERIFY(QTest::qWaitForWindowExposed(&zone));
        const KZElidedLabel* label = nameOf(zone);
        QTRY_VERIFY(label->text().contains(QChar(0x2026)));
        const QStringList ends = label->text().split(QChar(0x2026));
        QCOMPARE(ends.size(), 2);
        QVERIFY(name.startsWith(ends.front()) && !ends.front().isEmpty());
        QVERIFY(name.endsWith(ends.back()) && !ends.back().isEmpty());
        QVERIFY(zone.rect().contains(QRect(label->mapTo(&zone, QPoint(0, 0)), label->size())));
        QCOMPARE(zone.toolTip(), QString::fromStdString(path));
    }
};

BREVAND_QTEST_MAIN(KZFolderDragAreaViewTest)
#include "kz_folder_drag_area_view_test.moc"
