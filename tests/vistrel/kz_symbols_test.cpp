// The kit draws its own symbols whatever icon theme the desktop has: a theme's full-colour icon
// of the same meaning, tinted, would be a solid block.
#include <QDir>
#include <QIcon>
#include <QImage>
#include <QTest>

#include "support/qt_widget_test_main.h"
#include "support/temp_tree.h"
#include "vistrel/kz_symbols.h"

using namespace vistrel;

namespace {

// A theme named "Opaque" under `root` whose icons for the kit's symbols are opaque squares, as a
// full-colour theme's are once tinted.
void writeOpaqueTheme(testsupport::TempTree& tree) {
    tree.write("icons/Opaque/index.theme",
               "[Icon Theme]\nName=Opaque\nDirectories=64x64/actions\n\n"
               "[64x64/actions]\nSize=64\nType=Fixed\n");
    QImage square(64, 64, QImage::Format_ARGB32);
    square.fill(QColor(0x20, 0x60, 0xC0));
    for (const char* name : {"document-save", "preferences-system", "starred", "view-visible"}) {
        square.save(QString::fromStdString(tree.path("icons/Opaque/64x64/actions/")) + name +
                    ".png");
    }
}

}  // namespace

class KZSymbolsTest : public QObject {
    Q_OBJECT
  private slots:
    void symbolsAreTheKitsOwnUnderAnyTheme() {
        testsupport::TempTree tree;
        tree.mkdir("icons/Opaque/64x64/actions");
        writeOpaqueTheme(tree);
        QIcon::setThemeSearchPaths({QString::fromStdString(tree.path("icons"))});
        QIcon::setThemeName(QStringLiteral("Opaque"));
        QVERIFY(QIcon::hasThemeIcon(QStringLiteral("document-save")));

        for (const QString& symbol : kzSymbolNames()) {
            const QImage tinted = kzSymbolPixmap(symbol, 32, Qt::red, 1.0).toImage();
            QCOMPARE(tinted.size(), QSize(32, 32));
            // A shape in the tint colour on a transparent ground, not the theme's square.
            int clear = 0;
            for (int y = 0; y < tinted.height(); ++y) {
                for (int x = 0; x < tinted.width(); ++x) {
                    const QColor pixel = tinted.pixelColor(x, y);
                    if (pixel.alpha() == 0) {
                        ++clear;
                    } else if (pixel.alpha() == 255) {
                        QCOMPARE(pixel.rgb(), QColor(Qt::red).rgb());
                    }
                }
            }
            QVERIFY2(clear > tinted.width() * tinted.height() / 10, qPrintable(symbol));
        }
        QVERIFY(kzSymbolIcon(QStringLiteral("no.such.symbol")).isNull());
    }
};

BREVAND_QTEST_MAIN(KZSymbolsTest)
#include "kz_symbols_test.moc"
