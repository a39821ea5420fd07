// The command line of `brevand`: what each form asks for, and what is refused.
#include <QProcessEnvironment>
#include <QTest>

#include "ui/launch_options.h"
#include "ui_test_support.h"

using Action = LaunchOptions::Action;

// Makes Action storable in a QVariant, which is how a QtTest data column keeps its values. It has
// to stand at namespace scope and before the class, because addColumn<Action> and QFETCH(Action,
// ...) both need the registered type.
Q_DECLARE_METATYPE(Action)

class LaunchOptionsTest : public QObject {
    Q_OBJECT

  private slots:
    // Each row holds the arguments without the program name, which the test function puts in
    // front. The values must be streamed in the order and with the types of the columns above
    // them; QtTest checks this when the rows are built, not when they are compiled. Plain literals
    // fit the QString columns because QtTest turns them into QString.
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
        // Help wins over a file given beside it. The files column reads none here, but it is not
        // compared for this action.
        QTest::newRow("short help")
            << QStringList{"-h", "a.png"} << Action::help << none << "" << false << "";
        QTest::newRow("version") << QStringList{"--version"} << Action::version << none << ""
                                 << false << "";
        // Open With in a file manager: the window asks which workflow runs on them.
        QTest::newRow("files without a workflow")
            << QStringList{"a.png", "/d"} << Action::run << QStringList{"a.png", "/d"} << ""
            << false << "";
        // The workflow's name is kept even though the form is refused, and the error quotes it.
        QTest::newRow("workflow without files")
            << QStringList{"--workflow", "Site"} << Action::refuse << none << "Site" << false
            << "Give the files to run the workflow \"Site\" on: brevand FILE... --workflow NAME";
        QTest::newRow("unknown option") << QStringList{"--frobnicate"} << Action::refuse << none
                                        << "" << false << "Unknown option 'frobnicate'.";
    }

    void eachFormAsksForItsAction() {
        QFETCH(QStringList, arguments);
        QFETCH(Action, action);
        QFETCH(QStringList, files);
        QFETCH(QString, workflow);
        QFETCH(bool, background);
        QFETCH(QString, error);
        // parseLaunchOptions takes the whole argument list, the program's own name first.
        arguments.prepend("brevand");
        const LaunchOptions options = parseLaunchOptions(arguments);
        QCOMPARE(options.action, action);
        // For help and version the action alone counts, so the other columns of those rows are
        // fillers.
        if (action == Action::help || action == Action::version) {
            return;
        }
        std::vector<std::string> expectedFiles;
        for (const QString& file : files) {
            expectedFiles.push_back(file.toStdString());
        }
        QCOMPARE(options.files, expectedFiles);
        // value_or("") makes a missing workflow and an empty one equal, so a row with "" accepts
        // either.
        QCOMPARE(options.workflow.value_or(""), workflow.toStdString());
        QCOMPARE(options.background, background);
        QCOMPARE(options.error, error.toStdString());
    }

    // Without a display the window is not tried (Qt would abort); a chosen platform counts.
    void aDisplayIsNeeded() {
        // The last case is the subtle one: DISPLAY is set but empty, and that is refused just as
        // if it were not set at all.
        const struct {
            QStringList variables;
            bool refused;
        } cases[] = {
            {{}, true},
            {{"DISPLAY=:0"}, false},
            {{"WAYLAND_DISPLAY=wayland-0"}, false},
            {{"QT_QPA_PLATFORM=offscreen"}, false},
            {{"DISPLAY="}, true},
        };
        for (const auto& c : cases) {
            // A default-constructed QProcessEnvironment is empty, so the display of the machine
            // running the tests has no influence.
            QProcessEnvironment environment;
            for (const QString& variable : c.variables) {
                // Splits at the first equals sign alone: "DISPLAY=:0" gives the name DISPLAY and
                // the value ":0", and "DISPLAY=" gives an empty value. Further equals signs would
                // stay in the value.
                environment.insert(variable.section('=', 0, 0), variable.section('=', 1));
            }
            const std::optional<std::string> refusal = noDisplayRefusal(environment);
            QCOMPARE(refusal.has_value(), c.refused);
            if (refusal) {
                QCOMPARE(*refusal, std::string("no display; use brevand-cli for the command line"));
            }
        }
    }

    void versionNamesTheProgramAndItsVersion() {
        // The pattern is anchored at both ends, so "brevand 1.2.3" passes while "brevand 1.2" or a
        // version with a suffix does not.
        QVERIFY(QString::fromStdString(launchVersionText())
                    .contains(QRegularExpression("^brevand [0-9]+\\.[0-9]+\\.[0-9]+$")));
        QVERIFY(launchHelpText().find("brevand FILE... --workflow NAME") != std::string::npos);
    }
};

// The class is declared with Q_OBJECT in a .cpp file, so the moc output has to be included after
// it, as the next line does.
BREVAND_UI_TEST_MAIN(LaunchOptionsTest)
#include "launch_options_test.moc"
