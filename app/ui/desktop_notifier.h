#pragma once

#include <QDBusConnection>
#include <QString>

// Posts desktop notifications through the freedesktop notification service (the name
// org.freedesktop.Notifications on the session bus), under the application's name and icon.
// The call does not wait for the service: a desktop without one shows nothing, and the
// notification is dropped.
class DesktopNotifier {
  public:
    static constexpr const char* service = "org.freedesktop.Notifications";
    static constexpr const char* path = "/org/freedesktop/Notifications";
    static constexpr const char* interface = "org.freedesktop.Notifications";

    // Posts on `bus`; tests pass a bus of their own.
    explicit DesktopNotifier(QDBusConnection bus = QDBusConnection::sessionBus());

    // Posts one notification: `summary` as its title, `body` beneath.
    //   notifier.post("Site: Replaced 2 files (12 B)", "1 failure")
    void post(const QString& summary, const QString& body) const;

  private:
    QDBusConnection bus_;
};
