// Desktop notifications reach the freedesktop notification service: a bus of the test's own (a
// dbus-daemon it starts) with a stand-in service that keeps each call.
#include <QDBusConnection>
#include <QDeadlineTimer>
#include <QObject>
#include <QProcess>
#include <QTest>
#include <QVariantMap>

#include "ui/desktop_notifier.h"
#include "ui_test_support.h"

namespace {

// The notification service as the test sees it: it keeps each notification's arguments.
class NotificationService : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
  public:
    // The fields stand in the order of Notify's parameters, because Notify fills them by position.
    struct Call {
        QString appName;
        uint replacesId = 0;
        QString appIcon;
        QString summary;
        QString body;
        QStringList actions;
        QVariantMap hints;
        int expireTimeout = 0;
    };
    std::vector<Call> calls;

  public slots:
    // Qt derives the D-Bus signature from these parameter types, so changing one would stop the
    // incoming call from matching this slot.
    uint Notify(const QString& appName, uint replacesId, const QString& appIcon,
                const QString& summary, const QString& body, const QStringList& actions,
                const QVariantMap& hints, int expireTimeout) {
        calls.push_back(
            {appName, replacesId, appIcon, summary, body, actions, hints, expireTimeout});
        // The size after the insertion serves as the id: the first notification gets 1, and zero
        // is not returned.
        return static_cast<uint>(calls.size());
    }
};

// A session bus of its own for the time it lives.
class PrivateBus {
  public:
    // If the daemon does not start or prints nothing in time, the address stays empty, and the
    // test checks for that before connecting.
    PrivateBus() {
        // Without forking, the daemon stays this object's child and can be stopped by the
        // destructor. It prints its address to standard output, where the constructor reads it.
        daemon_.start(QStringLiteral("dbus-daemon"),
                      {QStringLiteral("--session"), QStringLiteral("--nofork"),
                       QStringLiteral("--print-address=1")});
        if (!daemon_.waitForStarted()) {
            return;
        }
        // Waits at most about ten seconds, in short turns, until a whole line is there, so that a
        // partly written address is not taken.
        const QDeadlineTimer deadline(10000);
        while (!daemon_.canReadLine() && !deadline.hasExpired()) {
            daemon_.waitForReadyRead(100);
        }
        address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
    }
    ~PrivateBus() {
        // Waiting after the kill makes sure the process has ended before the QProcess is
        // destroyed.
        daemon_.kill();
        daemon_.waitForFinished();
    }
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;

    const QString& address() const { return address_; }

  private:
    QProcess daemon_;
    QString address_;
};

}  // namespace

class DesktopNotifierTest : public QObject {
    Q_OBJECT

  private slots:
    void postsToTheNotificationService() {
        // Declared first and so destroyed last, which keeps the daemon running while the
        // connections are in use.
        PrivateBus bus;
        QVERIFY2(!bus.address().isEmpty(), "dbus-daemon did not start (scripts/setup.sh)");
        // Qt keeps connections by name, so the two sides need different names to get separate
        // connections and send the call over the bus.
        QDBusConnection serviceSide =
            QDBusConnection::connectToBus(bus.address(), QStringLiteral("service"));
        QVERIFY(serviceSide.isConnected());
        NotificationService service;
        // The object is registered before the service name is claimed, so a caller that finds the
        // name also finds the object.
        QVERIFY(serviceSide.registerObject(QString::fromLatin1(DesktopNotifier::path), &service,
                                           QDBusConnection::ExportAllSlots));
        QVERIFY(serviceSide.registerService(QString::fromLatin1(DesktopNotifier::service)));

        const QDBusConnection client =
            QDBusConnection::connectToBus(bus.address(), QStringLiteral("client"));
        // The notifier is a temporary that is gone after this statement, so the notification must
        // arrive without it.
        DesktopNotifier(client).post(
            QStringLiteral("Site: Replaced 2 files (12 bytes)"),
            QStringLiteral("1 failure: Could not replace /s/x.png: denied"));

        // The call is delivered through this thread's event loop, which the macro keeps running
        // while it waits. A plain comparison would look before the call could arrive.
        QTRY_COMPARE(service.calls.size(), std::size_t{1});
        const NotificationService::Call& call = service.calls.front();
        QCOMPARE(call.appName, QStringLiteral("Brevand"));
        QCOMPARE(call.appIcon, QStringLiteral("brevand"));
        QCOMPARE(call.summary, QStringLiteral("Site: Replaced 2 files (12 bytes)"));
        QCOMPARE(call.body, QStringLiteral("1 failure: Could not replace /s/x.png: denied"));
        QCOMPARE(call.hints.value(QStringLiteral("desktop-entry")).toString(),
                 QStringLiteral("brevand"));
        // In the notification protocol, -1 leaves the display time to the service.
        QCOMPARE(call.expireTimeout, -1);
        QDBusConnection::disconnectFromBus(QStringLiteral("client"));
        QDBusConnection::disconnectFromBus(QStringLiteral("service"));
    }
};

// The classes with Q_OBJECT are defined in this source file, so the moc output has to be included
// after them.
BREVAND_UI_TEST_MAIN(DesktopNotifierTest)
#include "desktop_notifier_test.moc"
