#pragma once

// A session bus of a test's own: a dbus-daemon started for the time the object lives. Its
// address is empty when the daemon could not start (scripts/setup.sh installs dbus-daemon).
#include <QDBusConnection>
#include <QDeadlineTimer>
#include <QObject>
#include <QProcess>
#include <QString>

namespace testsupport {

class PrivateBus {
  public:
    PrivateBus() {
        daemon_.start(QStringLiteral("dbus-daemon"),
                      {QStringLiteral("--session"), QStringLiteral("--nofork"),
                       QStringLiteral("--print-address=1")});
        if (!daemon_.waitForStarted()) {
            return;
        }
        const QDeadlineTimer deadline(10000);
        while (!daemon_.canReadLine() && !deadline.hasExpired()) {
            daemon_.waitForReadyRead(100);
        }
        address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
    }
    ~PrivateBus() {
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

// A bus of a test's own and two connections to it: "service", where a stand-in service is
// offered, and "client", the side the code under test calls from. Both are closed when it goes.
struct BusSides {
    BusSides() {
        if (bus.address().isEmpty()) {
            return;
        }
        serviceSide = QDBusConnection::connectToBus(bus.address(), QStringLiteral("service"));
        client = QDBusConnection::connectToBus(bus.address(), QStringLiteral("client"));
    }
    ~BusSides() {
        QDBusConnection::disconnectFromBus(QStringLiteral("client"));
        QDBusConnection::disconnectFromBus(QStringLiteral("service"));
    }
    BusSides(const BusSides&) = delete;
    BusSides& operator=(const BusSides&) = delete;

    // Offers the slots of `object` at `path` under the bus name `name` on the service side;
    // whether the bus took both: offer(&service, "/org/freedesktop/Notifications", name).
    [[nodiscard]] bool offer(QObject* object, const char* path, const char* name) {
        return serviceSide.registerObject(QString::fromLatin1(path), object,
                                          QDBusConnection::ExportAllSlots) &&
               serviceSide.registerService(QString::fromLatin1(name));
    }

    PrivateBus bus;
    QDBusConnection serviceSide{QString()};
    QDBusConnection client{QString()};
};

}  // namespace testsupport
