// A flat button shows the keyboard focus with a ring of the highlight colour along its edge.
#include <memory>

#include <QImage>
#include <QTest>

#include "focus_pictures.h"
#include "support/qt_widget_test_main.h"
#include "vistrel/kz_flat_button.h"

// Compares two pictures of one flat button, focused and unfocused, at the middle of its top edge,
// where the ring colour in the focused picture alone shows that the focus drew it.
class KZFlatButtonTest : public QObject {
    Q_OBJECT

  private slots:
    void focusShowsARing() {
        const QColor ring(0, 0, 255);
        auto button = std::make_unique<vistrel::KZFlatButton>(QStringLiteral("History"));
        // Asked before the button is moved into focusPictures(), which leaves this pointer null.
        QVERIFY(button->isFlat());
        const vistrel_test::FocusPictures pictures =
            vistrel_test::focusPictures(std::move(button), ring);
        QVERIFY(!pictures.focused.isNull());
        const QImage& unfocused = pictures.unfocused;
        const QImage& focused = pictures.focused;
        const QPoint edge(static_cast<int>(focused.width() / 2), 0);
        QCOMPARE(focused.pixelColor(edge), ring);
        // The ring is at least two image pixels deep.
        QCOMPARE(focused.pixelColor(edge + QPoint(0, 1)), ring);
        QVERIFY(unfocused.pixelColor(edge) != ring);
    }
};

BREVAND_QTEST_MAIN(KZFlatButtonTest)
#include "kz_flat_button_test.moc"
