// The kit's colour: 8-bit components, read from components between 0 and 1.
#include <cmath>

#include <QTest>

#include "support/qt_widget_test_main.h"
#include "vistrel/kz_color.h"

using vistrel::KZColor;

// Pins how KZColor turns fractions into 8-bit components and back, comparing whole colours and,
// for orange, single components too.
class KZColorTest : public QObject {
    Q_OBJECT
  private slots:
    void orangeIsThePlatformOrange() {
        const KZColor orange = KZColor::orange();
        QCOMPARE(orange, KZColor(0xFF, 0x95, 0x00, 0xFF));
        QCOMPARE(orange.red(), 1.0);
        // 0x95 is 149, and 149 / 255 is about 0.5843, hence a tolerance.
        QVERIFY(std::abs(orange.green() - 0.584) < 0.002);
        QCOMPARE(orange.blue(), 0.0);
        QCOMPARE(orange.alpha(), 1.0);
        QCOMPARE(KZColor::fromRgba(1.0, 0.584, 0.0, 1.0), orange);
    }

    void componentsAreClampedAndRounded() {
        QCOMPARE(KZColor::fromRgba(-1, 2, 0.5, 0), KZColor(0, 255, 128, 0));
        // Halves round up: 0.1 * 255 = 25.5 gives 26; an alpha left out is 255.
        QCOMPARE(KZColor::fromRgba(0.1, 0.2, 0.3), KZColor(26, 51, 77, 255));
        QCOMPARE(KZColor::fromRgba(std::nan(""), 0, 0), KZColor(0, 0, 0, 255));
    }
};

BREVAND_QTEST_MAIN(KZColorTest)
#include "kz_color_test.moc"
