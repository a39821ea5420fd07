// The kit's switches: an off track that stands out, and a focused switch showing a ring two
// pixels wide apart from its track, on or off, so that the focus is seen beside the green of a
// switch that is on.
#include <QImage>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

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
        QWidget window;
        QPalette palette = window.palette();
        palette.setColor(QPalette::Highlight, ringColour);
        window.setPalette(palette);
        auto* rows = new QVBoxLayout(&window);
        auto* other = new QLineEdit;
        const vistrel::KZToggle::Setup setup{.title = "Search in Hidden Folders", .isOn = on};
        vistrel::KZToggle* toggle =
            small ? static_cast<vistrel::KZToggle*>(new vistrel::KZSmallSwitch(setup))
                  : new vistrel::KZSwitch(setup, vistrel::KZSwitch::Size::regular);
        rows->addWidget(other);
        rows->addWidget(toggle);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));

        other->setFocus();
        QTRY_VERIFY(other->hasFocus());
        const QImage unfocused = toggle->grab().toImage();
        toggle->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(toggle->hasFocus());
        const QImage focused = toggle->grab().toImage();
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
