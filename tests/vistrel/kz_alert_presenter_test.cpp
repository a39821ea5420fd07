// An alert is as wide as its texts need, up to the screen's: a long path stays on one line and
// the title is not cut; a text wider than the screen wraps inside it.
#include <vector>

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QTest>

#include "corvella/execution.h"
#include "support/qt_widget_test_main.h"
#include "vistrel/kz_alert_presenter.h"

namespace {

QMessageBox* openBox() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* box = qobject_cast<QMessageBox*>(widget); box != nullptr && box->isVisible()) {
            return box;
        }
    }
    return nullptr;
}

QLabel* informativeLabel(const QMessageBox* box) {
    return box->findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel"));
}

}  // namespace

class KZAlertPresenterTest : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase() { vistrel::installAlertPresenter(); }
    void cleanupTestCase() { corvella::KZAlert::setPresenter({}); }
    void cleanup() {
        if (QMessageBox* box = openBox()) {
            box->close();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void aLongPathStaysOnOneLine() {
        // Wider than a message box makes its texts by itself, narrower than the screen.
        const QString path =
            QStringLiteral("/home/someone/Projects/Spring Campaign/Exports/2026/Originals");
        corvella::KZAlert::ok("Warning: the search folder is missing",
                              ("Brevand cannot find " + path).toStdString());
        QMessageBox* box = openBox();
        QVERIFY(box != nullptr);
        QVERIFY(QTest::qWaitForWindowExposed(box));
        const QLabel* label = informativeLabel(box);
        QVERIFY(label != nullptr);
        const QFontMetrics metrics(label->font());
        // One line high, and as wide as the whole text.
        QVERIFY(label->width() >= metrics.horizontalAdvance(label->text()));
        QVERIFY(label->contentsRect().height() < 2 * metrics.lineSpacing());
        QVERIFY(box->width() <= box->screen()->availableGeometry().width());
    }

    // A window manager shows the title with the application's name and its own buttons: the box
    // is wide enough for them however short its texts.
    void theTitleHasRoomBesideTheWindowButtons() {
        corvella::KZAlert::ok("Warning: Destination folder not found", "x");
        QMessageBox* box = openBox();
        QVERIFY(box != nullptr);
        QVERIFY(QTest::qWaitForWindowExposed(box));
        const QString title =
            box->windowTitle() + QStringLiteral(" — ") + QGuiApplication::applicationDisplayName();
        QVERIFY(box->width() >= QFontMetrics(box->font()).horizontalAdvance(title) + 100);
    }

    void aTextWiderThanTheScreenWrapsInsideIt() {
        const QString words = QStringLiteral("folder ").repeated(400);
        corvella::KZAlert::ok("Warning", words.toStdString());
        QMessageBox* box = openBox();
        QVERIFY(box != nullptr);
        QVERIFY(QTest::qWaitForWindowExposed(box));
        QVERIFY(box->width() <= box->screen()->availableGeometry().width());
        QVERIFY(informativeLabel(box)->height() >
                2 * informativeLabel(box)->fontMetrics().height());
    }
};

BREVAND_QTEST_MAIN(KZAlertPresenterTest)
#include "kz_alert_presenter_test.moc"
