// A flat button shows the keyboard focus with a ring of the highlight colour along its edge.
#include <QImage>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include "support/qt_widget_test_main.h"
#include "vistrel/kz_flat_button.h"

class KZFlatButtonTest : public QObject {
    Q_OBJECT

  private slots:
    void focusShowsARing() {
        const QColor ring(0, 0, 255);
        QWidget window;
        QPalette palette = window.palette();
        palette.setColor(QPalette::Highlight, ring);
        window.setPalette(palette);
        auto* rows = new QVBoxLayout(&window);
        auto* other = new QLineEdit;
        auto* button = new vistrel::KZFlatButton(QStringLiteral("History"));
        rows->addWidget(other);
        rows->addWidget(button);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QVERIFY(button->isFlat());

        other->setFocus();
        QTRY_VERIFY(other->hasFocus());
        const QImage unfocused = button->grab().toImage();
        button->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(button->hasFocus());
        const QImage focused = button->grab().toImage();
        const QPoint edge(static_cast<int>(focused.width() / 2), 0);
        QCOMPARE(focused.pixelColor(edge), ring);
        QCOMPARE(focused.pixelColor(edge + QPoint(0, 1)), ring);
        QVERIFY(unfocused.pixelColor(edge) != ring);
    }
};

BREVAND_QTEST_MAIN(KZFlatButtonTest)
#include "kz_flat_button_test.moc"
