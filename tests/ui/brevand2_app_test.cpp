// Two real brevand processes: the second start hands its files to the first and ends with the
// first one's answer.
#include <sys/stat.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>

#include "support/temp_tree.h"
#include "support/test_wait.h"
#include "ui_test_support.h"

namespace {

using namespace std::chrono_literals;

// A running Brevand of its own: a home folder and a runtime folder in `tree`, no session bus.
class FirstBrevand {
  public:
    explicit FirstBrevand(testsupport::TempTree& tree)
        : runtime_(tree.mkdir("run")), socket_(runtime_ + "/brevand.socket") {
        environment_ = QProcessEnvironment::systemEnvironment();
        environment_.insert("HOME", QString::fromStdString(tree.mkdir("home")));
        environment_.insert("XDG_RUNTIME_DIR", QString::fromStdString(runtime_));
        environment_.insert("QT_QPA_PLATFORM", "offscreen");
        environment_.insert("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus");
        // The runtime folder is the user's alone, as the hand-over asks.
        if (chmod(runtime_.c_str(), 0700) == 0) {
            process_.setProcessEnvironment(environment_);
            process_.start(QStringLiteral(BREVAND_PATH), {});
        }
    }
    ~FirstBrevand() {
        process_.terminate();
        if (!process_.waitForFinished(10000)) {
            process_.kill();
            process_.waitForFinished();
        }
    }
    FirstBrevand(const FirstBrevand&) = delete;
    FirstBrevand& operator=(const FirstBrevand&) = delete;

    // Whether it listens for later starts by now.
    bool listening() const {
        struct stat facts {};
        return process_.state() == QProcess::Running && stat(socket_.c_str(), &facts) == 0 &&
               S_ISSOCK(facts.st_mode);
    }

    struct Ended {
        int status = -1;
        QString standardError;
    };
    // A later start with `arguments`, in the same environment, run to its end.
    Ended startAgain(const QStringList& arguments) const {
        QProcess later;
        later.setProcessEnvironment(environment_);
        later.start(QStringLiteral(BREVAND_PATH), arguments);
        if (!later.waitForFinished(60000) || later.exitStatus() != QProcess::NormalExit) {
            later.kill();
            later.waitForFinished();
            return {};
        }
        return {later.exitCode(), QString::fromLocal8Bit(later.readAllStandardError())};
    }

  private:
    std::string runtime_;
    std::string socket_;
    QProcessEnvironment environment_;
    QProcess process_;
};

}  // namespace

class Brevand2AppTest : public QObject {
    Q_OBJECT

  private slots:
    // `brevand FILE --workflow NAME` for a name no workflow has ends with status 2 and the
    // refusal; a plain second start ends with 0 once the first has its window forward.
    void aLaterStartEndsWithTheFirstOnesAnswer() {
        testsupport::TempTree tree;
        FirstBrevand first(tree);
        QVERIFY2(testsupport::waitUntil([&first] { return first.listening(); }, 30s),
                 "the first brevand never listened");
        const std::string dropped = tree.write("drop/x.png", "new");

        const FirstBrevand::Ended unknown =
            first.startAgain({QString::fromStdString(dropped), "--workflow", "No Such"});
        QCOMPARE(unknown.status, 2);
        QCOMPARE(unknown.standardError,
                 QStringLiteral("brevand: No workflow is named \"No Such\": the files were left "
                                "as they are.\n"));
        QCOMPARE(tree.read("drop/x.png"), std::string("new"));

        const FirstBrevand::Ended plain = first.startAgain({});
        QCOMPARE(plain.status, 0);
        QCOMPARE(plain.standardError, QString());
        QVERIFY(first.listening());
    }

    // Without a display it says so in one line and ends, instead of Qt's abort.
    void withoutADisplayItSaysSoAndEnds() {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) {
            environment.remove(QString::fromLatin1(name));
        }
        QProcess headless;
        headless.setProcessEnvironment(environment);
        headless.start(QStringLiteral(BREVAND_PATH), {});
        QVERIFY(headless.waitForFinished(60000));
        QCOMPARE(headless.exitStatus(), QProcess::NormalExit);
        QCOMPARE(headless.exitCode(), 1);
        QCOMPARE(QString::fromLocal8Bit(headless.readAllStandardError()),
                 QStringLiteral("brevand: no display; use brevand-cli for the command line\n"));
    }
};

BREVAND_UI_TEST_MAIN(Brevand2AppTest)
#include "brevand2_app_test.moc"
