// The kit's settings object on standard error: a first start, before anything is stored, prints
// nothing; a value that is not a number is told.
#include <cstdio>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QTest>

#include <unistd.h>

#include "support/qt_widget_test_main.h"
#include "vistrel/kz_config.h"

using vistrel::KZConfig;

namespace {

// Standard error goes into a file of its own while this lives; text() reads what came.
class StandardErrorCapture {
  public:
    StandardErrorCapture() {
        std::fflush(stderr);
        saved_ = dup(STDERR_FILENO);
        if (file_.open() && saved_ >= 0) {
            redirected_ = dup2(file_.handle(), STDERR_FILENO) >= 0;
        }
    }
    ~StandardErrorCapture() { restore(); }
    StandardErrorCapture(const StandardErrorCapture&) = delete;
    StandardErrorCapture& operator=(const StandardErrorCapture&) = delete;

    bool redirected() const { return redirected_; }
    // What was written to standard error so far; standard error is back to where it was.
    QString text() {
        restore();
        QFile written(file_.fileName());
        return written.open(QIODevice::ReadOnly) ? QString::fromUtf8(written.readAll()) : QString();
    }

  private:
    void restore() {
        if (saved_ >= 0) {
            std::fflush(stderr);
            dup2(saved_, STDERR_FILENO);
            close(saved_);
            saved_ = -1;
        }
    }

    QTemporaryFile file_;
    int saved_ = -1;
    bool redirected_ = false;
};

// Writes `text` under `key` into the file of `config`, as someone editing it would; whether it
// was written.
bool storedByHand(const KZConfig& config, const QString& key, const QString& text) {
    if (!QDir().mkpath(QFileInfo(config.filePath()).path())) {
        return false;
    }
    QSettings file(config.filePath(), QSettings::IniFormat);
    file.setValue(key, text);
    file.sync();
    return file.status() == QSettings::NoError;
}

}  // namespace

class KZConfigTest : public QObject {
    Q_OBJECT

  private slots:
    void init() {
        QFile::remove(
            KZConfig(KZConfig::defaultFileName(), KZConfig::MissingNumbers::reported).filePath());
    }

    void aFirstStartPrintsNothing() {
        const KZConfig config(KZConfig::defaultFileName(), KZConfig::MissingNumbers::reported);
        StandardErrorCapture capture;
        QVERIFY(capture.redirected());
        QCOMPARE(config.toDouble("mainWindow", "leftSideW", 200.0), std::optional<double>(200.0));
        QCOMPARE(config.toDouble("mainWindow", "leftSideW"), std::nullopt);
        QCOMPARE(capture.text(), QString());
    }

    void aValueThatIsNoNumberIsTold() {
        const KZConfig config(KZConfig::defaultFileName(), KZConfig::MissingNumbers::reported);
        QVERIFY(storedByHand(config, "mainWindow/leftSideW", "wide"));
        StandardErrorCapture capture;
        QVERIFY(capture.redirected());
        QCOMPARE(config.toDouble("mainWindow", "leftSideW", 200.0), std::optional<double>(200.0));
        QCOMPARE(capture.text(),
                 QStringLiteral("KZConfig: no number under mainWindow/leftSideW in ") +
                     config.filePath() + '\n');
    }

    void anUnreportedConfigStaysSilentOnAnythingStored() {
        const KZConfig config(KZConfig::defaultFileName(), KZConfig::MissingNumbers::unreported);
        QVERIFY(storedByHand(config, "mainWindow/leftSideW", "wide"));
        StandardErrorCapture capture;
        QVERIFY(capture.redirected());
        QCOMPARE(config.toDouble("mainWindow", "leftSideW"), std::nullopt);
        QCOMPARE(capture.text(), QString());
    }
};

BREVAND_QTEST_MAIN(KZConfigTest)
#include "kz_config_test.moc"
