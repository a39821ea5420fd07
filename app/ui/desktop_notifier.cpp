/*
 * Sends notifications to the desktop's notification service over D-Bus with asynchronous calls.
 * Construction asks for the service's capabilities; until the answer or an error arrives, posted
 * notifications queue in waiting_, and afterwards they go straight to send. When the service
 * returns an id for a notification with buttons, its actions are kept in shown_ under that id, so
 * that a later click signal finds them and a close signal drops them. send reads offersActions_
 * unchecked, so it must run only once that holds a value.
 */
#include "ui/desktop_notifier.h"

#include <utility>

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QStringList>
#include <QVariantMap>

namespace {

// How long the notification stays, as the service decides.
constexpr int kServerDefaultTimeout = -1;

QDBusMessage serviceCall(const char* method) {
    return QDBusMessage::createMethodCall(
        QString::fromLatin1(DesktopNotifier::service), QString::fromLatin1(DesktopNotifier::path),
        QString::fromLatin1(DesktopNotifier::interface), QString::fromLatin1(method));
}

}  // namespace

DesktopNotifier::DesktopNotifier(QDBusConnection bus, QObject* parent)
    : QObject(parent), bus_(std::move(bus)) {
    const QString serviceName = QString::fromLatin1(service);
    const QString pathName = QString::fromLatin1(path);
    const QString interfaceName = QString::fromLatin1(interface);
    // Slots are looked up by name at run time: renaming one or changing its parameter types still
    // compiles, but the signal no longer arrives.
    bus_.connect(serviceName, pathName, interfaceName, QStringLiteral("ActionInvoked"), this,
                 SLOT(takeAction(uint, QString)));
    bus_.connect(serviceName, pathName, interfaceName, QStringLiteral("NotificationClosed"), this,
                 SLOT(forget(uint)));
    QDBusMessage capabilities = serviceCall("GetCapabilities");
    capabilities.setAutoStartService(true);
    // Owned by the notifier, so the lambda below cannot run once the notifier is gone.
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(capabilities), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this](QDBusPendingCallWatcher* answered) {
                const QDBusPendingReply<QStringList> reply = *answered;
                // A service that does not answer draws no buttons we know of.
                offersActions_ =
                    !reply.isError() && reply.value().contains(QStringLiteral("actions"));
                answered->deleteLater();
                // offersActions_ is set by now, as send requires. The exchange empties waiting_
                // before the loop, which then sends in the order of posting.
                for (Notification& notification : std::exchange(waiting_, {})) {
                    send(std::move(notification));
                }
            });
}

void DesktopNotifier::post(Notification notification) {
    // Tests whether an answer has come, not what it was: an optional holding false goes on to
    // send.
    if (!offersActions_) {
        waiting_.push_back(std::move(notification));
        return;
    }
    send(std::move(notification));
}

void DesktopNotifier::send(Notification notification) {
    if (!*offersActions_) {
        notification.actions.clear();
    }
    // Notify(app_name, replaces_id, app_icon, summary, body, actions, hints, expire_timeout);
    // the actions as key, label, key, label...
    QStringList actions;
    for (const Action& action : notification.actions) {
        actions << action.key << action.label;
    }
    QVariantMap hints;
    hints.insert(QStringLiteral("desktop-entry"), QStringLiteral("org.brevand.Brevand"));
    QDBusMessage call = serviceCall("Notify");
    call << QStringLiteral("Brevand") << 0U << QStringLiteral("brevand") << notification.summary
         << notification.body << actions << hints << kServerDefaultTimeout;
    call.setAutoStartService(true);
    // Without buttons there is nothing to look up later, so the id in the reply is not awaited.
    if (notification.actions.empty()) {
        bus_.asyncCall(call);
        return;
    }
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, kept = std::move(notification.actions)](QDBusPendingCallWatcher* answered) {
                const QDBusPendingReply<uint> reply = *answered;
                if (!reply.isError()) {
                    shown_[reply.value()] = kept;
                }
                answered->deleteLater();
            });
}

void DesktopNotifier::takeAction(uint id, const QString& key) {
    const auto found = shown_.find(id);
    if (found == shown_.end()) {
        return;
    }
    // The action may post again or end this notifier's owner's business: run a copy.
    const std::vector<Action> actions = found->second;
    for (const Action& action : actions) {
        // An action without an invoke is passed over, so a click on its button does nothing.
        if (action.key == key && action.invoke) {
            action.invoke();
            return;
        }
    }
}

void DesktopNotifier::forget(uint id) {
    shown_.erase(id);
}
