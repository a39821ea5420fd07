#pragma once

#include <functional>
#include <map>
#include <optional>
#include <vector>

#include <QDBusConnection>
#include <QObject>
#include <QString>

class QDBusPendingCallWatcher;

// Posts desktop notifications through the freedesktop notification service (the name
// org.freedesktop.Notifications on the session bus), under the application's name and icon,
// with buttons where the service draws them (its capability "actions"). No call waits for the
// service: a desktop without one shows nothing, and the notification is dropped.
class DesktopNotifier : public QObject {
    Q_OBJECT
  public:
    static constexpr const char* service = "org.freedesktop.Notifications";
    static constexpr const char* path = "/org/freedesktop/Notifications";
    static constexpr const char* interface = "org.freedesktop.Notifications";

    // A button of a notification: its key on the bus, its label, and what a click on it does.
    struct Action {
        QString key{};
        QString label{};
        std::function<void()> invoke{};
    };
    // One notification: `summary` as its title, `body` beneath, and its buttons.
    struct Notification {
        QString summary{};
        QString body{};
        std::vector<Action> actions{};
    };

    // Works on `bus`; tests pass a bus of their own. Asks the service at once what it can draw.
    explicit DesktopNotifier(QDBusConnection bus = QDBusConnection::sessionBus(),
                             QObject* parent = nullptr);

    // Posts `notification`, once the service has said what it draws; its actions only where the
    // service draws buttons. A click on one runs its `invoke`, while the notification is shown.
    //   notifier.post({.summary = "Site", .body = "Replaced 2 files (12 bytes)",
    //                  .actions = {{"show", "Show", show}}});
    void post(Notification notification);
    // Whether the service draws buttons; none until it has answered.
    std::optional<bool> offersActions() const { return offersActions_; }

  private slots:
    void takeAction(uint id, const QString& key);
    void forget(uint id);

  private:
    void send(Notification notification);

    QDBusConnection bus_;
    std::optional<bool> offersActions_;
    // Posted before the service answered what it draws.
    std::vector<Notification> waiting_;
    // The actions of each notification shown, by the service's id.
    std::map<uint, std::vector<Action>> shown_;
};
