// Where "Show Backup" takes the file manager: the backup folder, or the folder holding its zip,
// named by its bytes.
#include <QTest>

#include "ui/backup_location.h"
#include "ui_test_support.h"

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
};

BREVAND_UI_TEST_MAIN(BackupLocationTest)
#include "backup_location_test.moc"
