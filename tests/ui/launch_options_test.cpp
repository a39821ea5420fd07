// The command line of `brevand`: what each form asks for, and what is refused.
#include <QTest>

#include "ui/launch_options.h"
#include "ui_test_support.h"

using Action = LaunchOptions::Action;

// QTest keeps table cells as QVariants, so Action must be a known metatype before addColumn and
// QFETCH can carry it.
Q_DECLARE_METATYPE(Action)

class LaunchOptionsTest : public QObject {
    Q_OBJECT

  private slots:
    // Each row gives its cells in the order of the columns below. QTest matches them by position
    // and type, so a new column needs a value in the same place in each row.
    void eachFormAsksForItsAction_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<Action>("action");
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("workflow");
        QTest::addColumn<bool>("background");
        QTest::addColumn<QString>("error");
        const QStringList none;
        QTest::newRow("window") << QStringList{} << Action::run << none << "" << false << "";
        QTest::newRow("files for a workflow")
            << QStringList{"a.png", "/d/b.png", "--workflow", "Site Assets"} << Action::run
            << QStringList{"a.png", "/d/b.png"} << "Site Assets" << false << "";
        QTest::newRow("workflow first") << QStringList{"--workflow=Site", "a.png"} << Action::run
                                        << QStringList{"a.png"} << "Site" << false << "";
        QTest::newRow("background")
            << QStringList{"--background"} << Action::run << none << "" << true << "";
        QTest::newRow("help") << QStringList{"--help"} << Action::help << none << "" << false << "";
        QTest::newRow("short help")
            << QStringList{"-h", "a.png"} << Action::help << none << "" << false << "";
        QTest::newRow("version") << QStringList{"--version"} << Action::version << none << ""
                                 << false << "";
        // A refused line still reports what was read from it: here the file list, and in the next
        // row the workflow name. The error text is compared word for word.
        QTest::newRow("files without a workflow")
            << QStringList{"a.png"} << Action::refuse << QStringList{"a.png"} << "" << false
            << "Say which workflow runs on the files: brevand FILE... --workflow NAME";
        QTest::newRow("workflow without files")
            << QStringList{"--workflow", "Site"} << Action::refuse << none << "Site" << false
            << "Give the files to run the workflow \"Site\" on: brevand FILE... --workflow NAME";
        QTest::newRow("unknown option") << QStringList{"--frobnicate"} << Action::refuse << none
                                        << "" << false << "Unknown option 'frobnicate'.";
    }

    // Runs once for each row of the table, parsing that row's arguments and comparing the outcome
    // field by field.
    void eachFormAsksForItsAction() {
        QFETCH(QStringList, arguments);
        QFETCH(Action, action);
        QFETCH(QStringList, files);
        QFETCH(QString, workflow);
        QFETCH(bool, background);
        QFETCH(QString, error);
        // The parser takes the whole argument list, whose first entry is the program's own name.
        // The rows leave that name out.
        arguments.prepend("brevand");
        const LaunchOptions options = parseLaunchOptions(arguments);
        QCOMPARE(options.action, action);
        // For help and version the action alone counts. The "-h a.png" row expects no files, yet
        // nothing is claimed about what the parser did with a.png.
        if (action == Action::help || action == Action::version) {
            return;
        }
        // The options hold std::string while the table holds QString, so the expected names are
        // converted before the lists are compared, order included.
        std::vector<std::string> expectedFiles;
        for (const QString& file : files) {
            expectedFiles.push_back(file.toStdString());
        }
        QCOMPARE(options.files, expectedFiles);
        // A missing workflow and an empty one compare equal here, which lets rows without a
        // workflow write "".
        QCOMPARE(options.workflow.value_or(""), workflow.toStdString());
        QCOMPARE(options.background, background);
        QCOMPARE(options.error, error.toStdString());
    }

    void versionNamesTheProgramAndItsVersion() {
        // Three dotted numbers are required: "brevand 2.0.1" matches, "brevand 2.0" does not.
        QVERIFY(QString::fromStdString(launchVersionText())
                    .contains(QRegularExpression("^brevand [0-9]+\\.[0-9]+\\.[0-9]+$")));
        // The help must hold the same usage form that the two refusals quote, so a change of
        // wording has to be made in all of them.
        QVERIFY(launchHelpText().find("brevand FILE... --workflow NAME") != std::string::npos);
    }
};

BREVAND_UI_TEST_MAIN(LaunchOptionsTest)
#include "launch_options_test.moc"
