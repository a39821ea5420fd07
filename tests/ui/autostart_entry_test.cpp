// The login autostart entry: written where XDG autostart looks, starting Brevand in the
// background, and removed again.
#include <QTest>

#include "support/temp_tree.h"
#include "ui/autostart_entry.h"
#include "ui_test_support.h"

// The tests that touch files use a temporary tree as the configuration folder, so the user's own
// login entries stay as they are.
class AutostartEntryTest : public QObject {
    Q_OBJECT

  private slots:
    void writtenThenRemoved() {
        testsupport::TempTree tree;
        const std::string config = tree.path("config");
        QCOMPARE(autostartEntryPath("/home/ann/.config"),
                 std::string("/home/ann/.config/autostart/brevand.desktop"));
        QVERIFY(!hasAutostartEntry(config));
        // Removing an entry that does not exist counts as success, so callers need not look first.
        QVERIFY(removeAutostartEntry(config));

        QVERIFY(writeAutostartEntry(config, "/opt/My Apps/brevand"));
        QVERIFY(hasAutostartEntry(config));
        const std::string text = tree.read("config/autostart/brevand.desktop");
        QCOMPARE(text, autostartEntryText("/opt/My Apps/brevand"));
        // The path holds a space and must be quoted to remain one argument. The leading line break
        // in the search makes sure that Exec starts its own line.
        QVERIFY(text.find("\nExec=\"/opt/My Apps/brevand\" --background\n") != std::string::npos);
        QVERIFY(text.starts_with("[Desktop Entry]\nType=Application\n"));

        QVERIFY(removeAutostartEntry(config));
        QVERIFY(!hasAutostartEntry(config));
    }

    void execQuotesWhatTheSpecificationReserves() {
        // Without the C++ escapes the path is /x/a"b$c`d\e. Each of the four reserved characters
        // gets one backslash before it inside the quotes.
        const std::string text = autostartEntryText("/x/a\"b$c`d\\e");
        QVERIFY(text.find("Exec=\"/x/a\\\"b\\$c\\`d\\\\e\" --background") != std::string::npos);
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
