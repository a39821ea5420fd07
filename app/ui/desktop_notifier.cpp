/*
 * Builds one Notify call for the notification service and sends it on the held bus connection,
 * ignoring the reply.
 */
#include "ui/desktop_notifier.h"

#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QStringList>
#include <QVariantMap>

namespace {

// How long the notification stays, as the service decides.
constexpr int kServerDefaultTimeout = -1;

}  // namespace

DesktopNotifier::DesktopNotifier(QDBusConnection bus) : bus_(std::move(bus)) {}

void DesktopNotifier::post(const QString& summary, const QString& body) const {
    QDBusMessage call =
        QDBusMessage::createMethodCall(QString::fromLatin1(service), QString::fromLatin1(path),
                                       QString::fromLatin1(interface), QStringLiteral("Notify"));
    // Notify(app_name, replaces_id, app_icon, summary, body, actions, hints, expire_timeout)
    QVariantMap hints;
    hints.insert(QStringLiteral("desktop-entry"), QStringLiteral("brevand"));
    // The argument types form the D-Bus signature, so 0U matters: a plain 0 would be sent as a
    // signed integer. A replaces_id of 0 makes a new notification instead of updating one.
    call << QStringLiteral("Brevand") << 0U << QStringLiteral("brevand") << summary << body
         << QStringList() << hints << kServerDefaultTimeout;
    call.setAutoStartService(true);
    bus_.asyncCall(call);
}
