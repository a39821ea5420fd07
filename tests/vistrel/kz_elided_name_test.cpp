// Names cut to a width keep a trailing note in parentheses, so that a copy is told from its
// original.
#include <QFont>
#include <QFontMetrics>
#include <QTest>

#include "support/qt_widget_test_main.h"
#include "vistrel/kz_elided_label.h"
#include "vistrel/kz_elided_name.h"

using vistrel::elidedName;

class KZElidedNameTest : public QObject {
    Q_OBJECT

  private slots:
    void aCopyStaysToldFromItsOriginal() {
        const QFontMetrics metrics(QApplication::font());
        const QString original = QStringLiteral("Website Assets for the Spring Campaign");
        const QString copy = original + QStringLiteral(" (copy)");
        const int width = metrics.horizontalAdvance(QStringLiteral("Website Assets (copy)"));

        const QString shownCopy = elidedName(metrics, copy, width);
        QVERIFY2(shownCopy.endsWith(QStringLiteral("… (copy)")), qPrintable(shownCopy));
        QVERIFY(shownCopy.startsWith(QStringLiteral("Web")));
        QVERIFY(metrics.horizontalAdvance(shownCopy) <= width);
        const QString shownOriginal = elidedName(metrics, original, width);
        QVERIFY(shownOriginal.endsWith(QStringLiteral("…")));
        QVERIFY(shownOriginal != shownCopy);
    }

    // A label asked to keep the note cuts the name before it; by default it cuts the end.
    void aLabelKeepsTheNoteWhenAsked() {
        vistrel::KZElidedLabel label;
        label.setFullText(QStringLiteral("Website Assets for the Spring Campaign (copy)"));
        label.resize(label.fontMetrics().horizontalAdvance(QStringLiteral("Website Assets (copy)")),
                     30);
        label.show();
        QVERIFY(!label.text().endsWith(QStringLiteral("(copy)")));
        label.setTrailingNote(vistrel::KZElidedLabel::TrailingNote::kept);
        QVERIFY2(label.text().endsWith(QStringLiteral("… (copy)")), qPrintable(label.text()));
        QCOMPARE(label.toolTip(), label.fullText());
    }

    void namesThatFitOrHaveNoNoteAreCutAtTheirEnd() {
        const QFontMetrics metrics(QApplication::font());
        const QString fits = QStringLiteral("Site (copy)");
        QCOMPARE(elidedName(metrics, fits, metrics.horizontalAdvance(fits)), fits);
        const QString plain = QStringLiteral("Website Assets for the Spring Campaign");
        const int width = metrics.horizontalAdvance(QStringLiteral("Website"));
        QCOMPARE(elidedName(metrics, plain, width),
                 metrics.elidedText(plain, Qt::ElideRight, width));
        // A note alone in the name, or one that leaves no room, is cut like any text.
        const QString note = QStringLiteral("(copy) and more words than fit");
        QCOMPARE(elidedName(metrics, note, width), metrics.elidedText(note, Qt::ElideRight, width));
        const QString narrow = QStringLiteral("Website Assets (copy)");
        const int tiny = metrics.horizontalAdvance(QStringLiteral(" (copy)"));
        QCOMPARE(elidedName(metrics, narrow, tiny),
                 metrics.elidedText(narrow, Qt::ElideRight, tiny));
    }
};

BREVAND_QTEST_MAIN(KZElidedNameTest)
#include "kz_elided_name_test.moc"
