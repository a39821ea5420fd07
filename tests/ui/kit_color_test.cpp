// A workflow's colour as the kit draws it and back: each component in its own place.
#include <QTest>

#include "ui/kit_color.h"
#include "ui_test_support.h"

// Converts workflow colours to the kit's colour with kitColorOf, checks each 8-bit component, then
// converts back with workflowColorOf and expects the same colour.
class KitColorTest : public QObject {
    Q_OBJECT

  private slots:
    void everyComponentIsKeptBothWays() {
        // Four different values in the first colour expose any swap of components; the second
        // could not show red and alpha exchanged, as both are 0xFF.
        const WorkflowColor colors[] = {
            {.red = 1, .green = 2, .blue = 3, .alpha = 4},
            {.red = 0xFF, .green = 0x95, .blue = 0x00, .alpha = 0xFF},
            {.red = 0, .green = 0, .blue = 0, .alpha = 0},
        };
        for (const WorkflowColor& color : colors) {
            const vistrel::KZColor kit = kitColorOf(color);
            QCOMPARE(kit.red8(), color.red);
            QCOMPARE(kit.green8(), color.green);
            QCOMPARE(kit.blue8(), color.blue);
            QCOMPARE(kit.alpha8(), color.alpha);
            QVERIFY(workflowColorOf(kit) == color);
        }
        QVERIFY(kitColorOf(WorkflowColor::orange()) == vistrel::KZColor::orange());
    }
};

BREVAND_UI_TEST_MAIN(KitColorTest)
#include "kit_color_test.moc"
