// A row's name can be read in either look, selected or not, hidden or not: its colour against
// the row's painted fill reaches the contrast the guidelines ask of text.
#include <QImage>
#include <QPalette>
#include <QTest>

#include "support/qt_widget_test_main.h"
#include "vistrel/kz_left_side_row_view.h"
#include "vistrel/kz_style.h"

using namespace vistrel;

Q_DECLARE_METATYPE(QPalette)

class KZLeftSideRowViewTest : public QObject {
    Q_OBJECT
  private slots:
    void theNameIsReadableOnTheRowsFill_data() {
        QTest::addColumn<QPalette>("look");
        QTest::addColumn<bool>("selected");
        QTest::addColumn<bool>("hidden");
        for (const bool selected : {false, true}) {
            for (const bool hidden : {false, true}) {
                const char* state = selected ? (hidden ? "selected hidden" : "selected")
                                             : (hidden ? "hidden" : "plain");
                QTest::addRow("light, %s", state) << kzLightPalette() << selected << hidden;
                QTest::addRow("dark, %s", state) << kzDarkPalette() << selected << hidden;
            }
        }
    }
    void theNameIsReadableOnTheRowsFill() {
        QFETCH(QPalette, look);
        QFETCH(bool, selected);
        QFETCH(bool, hidden);
        // The workflow list lights a selected row in the workflow's own colour.
        for (const KZColor& color : {KZColor::orange(), KZColor(0x30, 0x8C, 0xC6)}) {
            KZLeftSideItem item;
            item.id = "a";
            item.name = "Site";
            item.hidden = hidden;
            item.color = color;
            KZLeftSideRowView::Look rowLook;
            rowLook.cellOverridesColor = true;
            KZLeftSideRowView row(item, rowLook);
            row.setPalette(look);
            row.setSelected(selected);
            row.resize(240, row.sizeHint().height());
            QImage painted(row.size(), QImage::Format_RGB32);
            painted.fill(look.color(QPalette::Window));
            row.render(&painted, {}, {}, QWidget::DrawChildren);
            // Right of the short name, inside the cell.
            const QColor fill = painted.pixelColor(row.width() - 30, row.height() / 2);
            QCOMPARE(fill.rgb(), row.cellFill().rgb());
            const double contrast = contrastRatio(row.nameColor(), fill);
            QVERIFY2(contrast >= minimumTextContrast,
                     qPrintable(QStringLiteral("%1 on %2: %3")
                                    .arg(row.nameColor().name(), fill.name())
                                    .arg(contrast)));
        }
    }
};

BREVAND_QTEST_MAIN(KZLeftSideRowViewTest)
#include "kz_left_side_row_view_test.moc"
