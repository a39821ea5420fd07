// The login autostart entry: written where XDG autostart looks, starting Brevand in the
// background, and removed again; a path with characters the entry's format reserves reads back
// as exactly that path, and one no entry can name is refused.
#include <string>
#include <vector>

#include <sys/stat.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTest>

#include "support/temp_tree.h"
#include "support/test_wait.h"
#include "ui/autostart_entry.h"
#include "ui_test_support.h"

namespace {

// Where the entry is written in a test's tree; the name earlier versions wrote it under.
constexpr const char* kEntry = "config/autostart/org.brevand.Brevand.desktop";
constexpr const char* kFormerEntry = "config/autostart/brevand.desktop";

// Folder names that each hold characters a desktop entry reserves or that need care.
const std::vector<std::string> awkwardFolders = {
    "plain",          "My Apps",
    "it's",           "say \"hi\"",
    "a$HOME",         "back`tick`",
    "back\\slash",    "two\\\\backslashes",
    "slash\\\"quote", "Lat\xc3\xa9in ~;&|<>*?#()=[x]",
};

// A program at `relative` in `tree` that writes the arguments it was started with, itself first,
// one a line, to the file named by BREVAND_STARTED_AS; its path (empty when it cannot be made).
std::string writeRecordingProgram(testsupport::TempTree& tree, const std::string& relative) {
    const std::string path =
        tree.write(relative, "#!/bin/sh\nprintf '%s\\n' \"$0\" \"$@\" > \"$BREVAND_STARTED_AS\"\n");
    return chmod(path.c_str(), 0755) == 0 ? path : std::string();
}

}  // namespace

class AutostartEntryTest : public QObject {
    Q_OBJECT

  private slots:
    void writtenThenRemoved() {
        testsupport::TempTree tree;
        const std::string config = tree.path("config");
        QCOMPARE(autostartEntryPath("/home/ann/.config"),
                 std::string("/home/ann/.config/autostart/org.brevand.Brevand.desktop"));
        QVERIFY(!hasAutostartEntry(config));
        QVERIFY(removeAutostartEntry(config));

        QVERIFY(writeAutostartEntry(config, "/opt/My Apps/brevand"));
        QVERIFY(hasAutostartEntry(config));
        const std::string text = tree.read(kEntry);
        QCOMPARE(text, autostartEntryText("/opt/My Apps/brevand").text);
        QVERIFY(text.find("\nExec=\"/opt/My Apps/brevand\" --background\n") != std::string::npos);
        QVERIFY(text.starts_with("[Desktop Entry]\nType=Application\n"));

        QVERIFY(removeAutostartEntry(config));
        QVERIFY(!hasAutostartEntry(config));
    }

    // An entry written by an earlier version, under the former name, still counts: writing
    // replaces it (no second start at login) and removing takes it away.
    void anEntryUnderTheFormerNameCounts() {
        testsupport::TempTree tree;
        const std::string config = tree.path("config");
        tree.write(kFormerEntry, autostartEntryText("/usr/bin/brevand").text);
        QVERIFY(hasAutostartEntry(config));
        QVERIFY(writeAutostartEntry(config, "/usr/bin/brevand"));
        QVERIFY(tree.exists(kEntry));
        QVERIFY(!tree.exists(kFormerEntry));

        tree.write(kFormerEntry, autostartEntryText("/usr/bin/brevand").text);
        QVERIFY(removeAutostartEntry(config));
        QVERIFY(!tree.exists(kEntry));
        QVERIFY(!tree.exists(kFormerEntry));
        QVERIFY(!hasAutostartEntry(config));
    }

    // desktop-file-validate takes the entry of every awkward path.
    void entriesOfAwkwardPathsValidate() {
        const QString validate = QStandardPaths::findExecutable("desktop-file-validate");
        if (validate.isEmpty()) {
            QSKIP(
                "desktop-file-validate (desktop-file-utils) is not installed: entries are not "
                "validated");
        }
        for (const std::string& folder : awkwardFolders) {
            testsupport::TempTree tree;
            QVERIFY(writeAutostartEntry(tree.path("config"), tree.path(folder + "/brevand")));
            QProcess process;
            process.start(validate, {QString::fromStdString(tree.path(kEntry))});
            QVERIFY(process.waitForFinished(60000));
            QVERIFY2(process.exitCode() == 0 && process.readAll().isEmpty(), folder.c_str());
        }
    }

    // A launcher reading the entry (GLib's, through gio launch) starts exactly the program at
    // each awkward path, with --background and nothing else.
    void entriesOfAwkwardPathsStartExactlyTheirProgram() {
        const QString gio = QStandardPaths::findExecutable("gio");
        if (gio.isEmpty()) {
            QSKIP("gio (libglib2.0-bin) is not installed: no launcher reads the entries back");
        }
        for (const std::string& folder : awkwardFolders) {
            testsupport::TempTree tree;
            const std::string program = writeRecordingProgram(tree, folder + "/brevand");
            QVERIFY(!program.empty());
            QVERIFY(writeAutostartEntry(tree.path("config"), program));
            QProcess launch;
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert("BREVAND_STARTED_AS", QString::fromStdString(tree.path("started")));
            launch.setProcessEnvironment(environment);
            launch.start(gio, {"launch", QString::fromStdString(tree.path(kEntry))});
            QVERIFY(launch.waitForFinished(60000));
            QVERIFY2(launch.exitCode() == 0, launch.readAllStandardError().constData());
            const std::string expected = program + "\n--background\n";
            QVERIFY2(testsupport::waitUntil([&] { return tree.read("started") == expected; }),
                     (folder + " started as: " + tree.read("started")).c_str());
        }
    }

    // A path no entry can hold is refused with the reason, and nothing is written: a newline
    // never begins a key of its own.
    void aPathNoEntryCanNameIsRefused() {
        const struct {
            std::string executable;
            std::string message;
        } cases[] = {
            {"/opt/a\nExec=/bin/evil\n/brevand",
             "Brevand at /opt/a\\nExec=/bin/evil\\n/brevand cannot be started at login: a "
             "control character cannot be written in a desktop entry"},
            {"/opt/a\tb/brevand",
             "Brevand at /opt/a\\tb/brevand cannot be started at login: a control character "
             "cannot be written in a desktop entry"},
            {"/opt/Lat\xe9in/brevand",
             "Brevand at /opt/Lat\\xe9in/brevand cannot be started at login: a name that is not "
             "UTF-8 cannot be written in a desktop entry"},
            {"/opt/100%/brevand",
             "Brevand at /opt/100%/brevand cannot be started at login: a desktop entry cannot "
             "name a program whose path holds \"%\": launchers look for the program before they "
             "read \"%%\" as \"%\""},
        };
        for (const auto& c : cases) {
            testsupport::TempTree tree;
            const corvella::FileResult written =
                writeAutostartEntry(tree.path("config"), c.executable);
            QVERIFY(!written);
            QCOMPARE(written.error(), c.message);
            QVERIFY(!hasAutostartEntry(tree.path("config")));
            QVERIFY(!tree.exists("config/autostart"));
        }
    }

    void aFolderInTheWayIsReported() {
        testsupport::TempTree tree;
        // A plain file takes the folder's name, so the entry cannot be created beneath it and the
        // result must be false.
        tree.write("config/autostart", "a file where the folder goes");
        const corvella::FileResult written = writeAutostartEntry(tree.path("config"), "brevand");
        QVERIFY(!written);
        QVERIFY(!hasAutostartEntry(tree.path("config")));
    }
};

BREVAND_UI_TEST_MAIN(AutostartEntryTest)
#include "autostart_entry_test.moc"
