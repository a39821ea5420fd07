// The kit's switches: an off track that stands out, and a focused switch showing a ring two
// pixels wide apart from its track, on or off, so that the focus is seen beside the green of a
// switch that is on.
#include <memory>

#include <QImage>
#include <QTest>

#include "focus_pictures.h"
#include "support/qt_widget_test_main.h"
#include "vistrel/kz_small_switch.h"
#include "vistrel/kz_style.h"
#include "vistrel/kz_switch.h"

namespace {

const QColor ringColour(0, 0, 255);

// Whether `pixel` is near `colour`.
bool near(const QColor& pixel, const QColor& colour) {
    return std::abs(pixel.red() - colour.red()) < 40 &&
           std::abs(pixel.green() - colour.green()) < 40 &&
           std::abs(pixel.blue() - colour.blue()) < 40;
}

}  // namespace

class KZToggleTest : public QObject {
    Q_OBJECT

  private slots:
    // An off switch's track stands out from the window and from a cell by 3:1, in both looks.
    void anOffTrackStandsOutInBothLooks() {
        for (const QPalette& palette : {vistrel::kzLightPalette(), vistrel::kzDarkPalette()}) {
            const QColor track = vistrel::offTrack(palette);
            QVERIFY(vistrel::contrastRatio(track, palette.color(QPalette::Window)) >=
                    vistrel::minimumControlContrast);
            QVERIFY(vistrel::contrastRatio(track, vistrel::cellBackground(palette)) >=
                    vistrel::minimumControlContrast);
        }
    }

    void aFocusedSwitchShowsAClearRing_data() {
        QTest::addColumn<bool>("small");
        QTest::addColumn<bool>("on");
        QTest::newRow("small, on") << true << true;
        QTest::newRow("small, off") << true << false;
        QTest::newRow("regular, on") << false << true;
    }

    void aFocusedSwitchShowsAClearRing() {
        QFETCH(bool, small);
        QFETCH(bool, on);
        const vistrel::KZToggle::Setup setup{.title = "Search in Hidden Folders", .isOn = on};
        std::unique_ptr<vistrel::KZToggle> toggle;
        if (small) {
            toggle = std::make_unique<vistrel::KZSmallSwitch>(setup);
        } else {
            toggle = std::make_unique<vistrel::KZSwitch>(setup, vistrel::KZSwitch::Size::regular);
        }
        const vistrel_test::FocusPictures pictures =
            vistrel_test::focusPictures(std::move(toggle), ringColour);
        QVERIFY(!pictures.focused.isNull());
        const QImage& unfocused = pictures.unfocused;
        const QImage& focused = pictures.focused;
        const qreal ratio = focused.devicePixelRatio();
        const int middle = static_cast<int>(focused.height() / 2);
        // Left of the track: two columns of the ring, then a gap before the track.
        for (const int column : {0, 1}) {
            const QColor pixel = focused.pixelColor(static_cast<int>(column * ratio), middle);
            QVERIFY2(near(pixel, ringColour), qPrintable(pixel.name()));
            QVERIFY(
                !near(unfocused.pixelColor(static_cast<int>(column * ratio), middle), ringColour));
        }
        QVERIFY(!near(focused.pixelColor(static_cast<int>(2 * ratio + 1), middle), ringColour));
    }
};

BREVAND_QTEST_MAIN(KZToggleTest)
#include "kz_toggle_test.moc"
