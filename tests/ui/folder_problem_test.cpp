// Why a folder zone's warning mark stands, on a real temporary tree.
#include <QTest>

#include "support/temp_tree.h"
#include "ui/folder_problem.h"
#include "ui_test_support.h"

// Calls folderProblem with the path of a folder zone and the words naming that folder, and
// compares the whole sentence it returns. One temporary tree supplies a real folder, a plain file
// and paths where nothing exists, so each answer comes from the disk's real state.
class FolderProblemTest : public QObject {
    Q_OBJECT

  private slots:
    void eachProblemIsToldWithItsPath() {
        testsupport::TempTree tree;
        const std::string folder = tree.mkdir("in");
        const std::string file = tree.write("notes.txt", "x");
        const std::string gone = tree.path("gone");
        // The byte E9 on its own is not valid UTF-8, and nothing is created at this path, so it is
        // reported as missing.
        const std::string latin = tree.path("Lat\xe9in");
        const QString what = QStringLiteral("search folder");
        QCOMPARE(folderProblem("", what),
                 QStringLiteral("No search folder yet: drop one on the zone, or click it to "
                                "choose one"));
        QCOMPARE(folderProblem(gone, what),
                 QStringLiteral("The search folder is not there: ") + QString::fromStdString(gone));
        QCOMPARE(folderProblem(file, QStringLiteral("destination folder")),
                 QStringLiteral("The destination folder is a file, not a folder: ") +
                     QString::fromStdString(file));
        // The bad byte must show as one U+FFFD with the "in" after it kept.
        QCOMPARE(folderProblem(latin, what), QStringLiteral("The search folder is not there: ") +
                                                 QString::fromStdString(tree.path("Lat")) +
                                                 QString::fromUtf8("\uFFFDin"));
        QCOMPARE(folderProblem(folder, what), QString());
    }
};

BREVAND_UI_TEST_MAIN(FolderProblemTest)
#include "folder_problem_test.moc"
