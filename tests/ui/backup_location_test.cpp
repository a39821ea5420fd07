// Where "Show Backup" takes the file manager: the backup folder, or the folder holding its zip,
// named by its bytes; a zip is selected in its folder by a file manager that offers ShowItems on
// the bus (a bus of the test's own with a stand-in file manager), the folder opened otherwise.
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QObject>
#include <QTest>

#include <vector>

#include "private_bus.h"
#include "ui/backup_location.h"
#include "ui_test_support.h"

namespace {

// The file manager as the test sees it: it keeps each ShowItems call, or refuses it.
class FileManagerService : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")
  public:
    std::vector<QStringList> shown;
    bool refuses = false;

  public slots:
    void ShowItems(const QStringList& uris, const QString& startupId) {
        if (refuses) {
            sendErrorReply(QDBusError::Failed, QStringLiteral("no window to show them in"));
            return;
        }
        QVERIFY(startupId.isEmpty());
        shown.push_back(uris);
    }
};

// A bus with (or without) the stand-in file manager, and the client side Brevand calls from.
struct FileManagerOnABus : testsupport::BusSides {
    explicit FileManagerOnABus(bool withService) {
        registered = !bus.address().isEmpty() &&
                     (!withService || offer(&service, kFileManagerPath, kFileManagerService));
    }

    // Shows `backup`, keeping each folder opened instead.
    void show(const std::string& backup) {
        showBackup(backup, client, [this](const QUrl& url) { opened.push_back(url); });
    }

    FileManagerService service;
    bool registered = false;
    std::vector<QUrl> opened;
};

constexpr const char* kWhyNoBus = "dbus-daemon did not start (scripts/setup.sh)";

}  // namespace

class BackupLocationTest : public QObject {
    Q_OBJECT

  private slots:
    void showsTheFolderHoldingTheBackup_data() {
        QTest::addColumn<QByteArray>("backup");
        QTest::addColumn<QByteArray>("url");
        QTest::newRow("folder") << QByteArray("/s/Backup Files 20261216-140102")
                                << QByteArray("file:///s/Backup%20Files%2020261216-140102");
        QTest::newRow("zip") << QByteArray("/s/Backup Files_20261216-140102.zip")
                             << QByteArray("file:///s");
        QTest::newRow("search folder not UTF-8")
            << QByteArray("/Lat\xe9in/Backup Files_20261216-140102.zip")
            << QByteArray("file:///Lat%E9in");
        QTest::newRow("UTF-8") << QByteArray("/Caf\xc3\xa9/Backup Files 20261216-140102")
                               << QByteArray("file:///Caf%C3%A9/Backup%20Files%2020261216-140102");
    }
    void showsTheFolderHoldingTheBackup() {
        QFETCH(QByteArray, backup);
        QFETCH(QByteArray, url);
        const QUrl shown = backupFolderUrl(backup.toStdString());
        QCOMPARE(shown.toEncoded(), url);
        QVERIFY(shown.isLocalFile());
    }

    void aFileManagerSelectsTheZip() {
        FileManagerOnABus on(true);
        QVERIFY2(!on.bus.address().isEmpty(), kWhyNoBus);
        QVERIFY(on.registered);
        on.show("/Lat\xe9in/Backup Files_20261216-140102.zip");
        QTRY_COMPARE(on.service.shown.size(), std::size_t{1});
        QCOMPARE(on.service.shown.front(),
                 QStringList{"file:///Lat%E9in/Backup%20Files_20261216-140102.zip"});
        QVERIFY(on.opened.empty());
    }

    void aBackupFolderIsOpened() {
        FileManagerOnABus on(true);
        QVERIFY2(!on.bus.address().isEmpty(), kWhyNoBus);
        on.show("/s/Backup Files 20261216-140102");
        QCOMPARE(on.opened, std::vector<QUrl>{QUrl("file:///s/Backup%20Files%2020261216-140102")});
        QVERIFY(on.service.shown.empty());
    }

    void withoutAFileManagerTheZipsFolderIsOpened() {
        FileManagerOnABus on(false);
        QVERIFY2(!on.bus.address().isEmpty(), kWhyNoBus);
        on.show("/s/Backup Files_20261216-140102.zip");
        QCOMPARE(on.opened, std::vector<QUrl>{QUrl("file:///s")});
    }

    void aFileManagerThatFailsLeavesTheZipsFolderOpened() {
        FileManagerOnABus on(true);
        QVERIFY2(!on.bus.address().isEmpty(), kWhyNoBus);
        on.service.refuses = true;
        on.show("/s/Backup Files_20261216-140102.zip");
        QTRY_COMPARE(on.opened, std::vector<QUrl>{QUrl("file:///s")});
        QVERIFY(on.service.shown.empty());
    }
};

BREVAND_UI_TEST_MAIN(BackupLocationTest)
#include "backup_location_test.moc"
