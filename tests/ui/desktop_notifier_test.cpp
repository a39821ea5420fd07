// Desktop notifications reach the freedesktop notification service: a bus of the test's own (a
// dbus-daemon it starts) with a stand-in service that keeps each call.
#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QTest>
#include <QVariantMap>

#include "private_bus.h"
#include "ui/desktop_notifier.h"
#include "ui_test_support.h"

namespace {

// The notification service as the test sees it: it keeps each notification's arguments.
class NotificationService : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
  public:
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
    // What GetCapabilities answers.
    QStringList capabilities{QStringLiteral("body")};

  public slots:
    QStringList GetCapabilities() { return capabilities; }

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

// The stand-in service on a bus of its own, and a client connection to it.
struct ServiceOnABus : testsupport::BusSides {
    ServiceOnABus() {
        registered = !bus.address().isEmpty() &&
                     offer(&service, DesktopNotifier::path, DesktopNotifier::service);
    }

    // The service says a button of notification `id` was clicked.
    void click(uint id, const QString& key) {
        QDBusMessage signal = QDBusMessage::createSignal(
            QString::fromLatin1(DesktopNotifier::path),
            QString::fromLatin1(DesktopNotifier::interface), QStringLiteral("ActionInvoked"));
        signal << id << key;
        serviceSide.send(signal);
    }

    NotificationService service;
    bool registered = false;
};

}  // namespace

class DesktopNotifierTest : public QObject {
    Q_OBJECT

  private slots:
    void postsToTheNotificationService() {
        ServiceOnABus on;
        QVERIFY2(!on.bus.address().isEmpty(), "dbus-daemon did not start (scripts/setup.sh)");
        QVERIFY(on.registered);
        DesktopNotifier notifier(on.client);
        notifier.post({.summary = QStringLiteral("Site"),
                       .body = QStringLiteral("Replaced 2 files (12 bytes)"),
                       .actions = {{.key = "show", .label = "Show", .invoke = [] {}}}});

        QTRY_COMPARE(on.service.calls.size(), std::size_t{1});
        const NotificationService::Call& call = on.service.calls.front();
        QCOMPARE(call.appName, QStringLiteral("Brevand"));
        QCOMPARE(call.appIcon, QStringLiteral("brevand"));
        QCOMPARE(call.summary, QStringLiteral("Site"));
        QCOMPARE(call.body, QStringLiteral("Replaced 2 files (12 bytes)"));
        QCOMPARE(call.hints.value(QStringLiteral("desktop-entry")).toString(),
                 QStringLiteral("org.brevand.Brevand"));
        QCOMPARE(call.expireTimeout, -1);
        // This service draws no buttons: none are offered.
        QCOMPARE(notifier.offersActions(), std::optional(false));
        QCOMPARE(call.actions, QStringList());
    }

    // Where the service draws buttons, they are offered, and a click on one runs its action.
    void buttonsWhereTheServiceDrawsThem() {
        ServiceOnABus on;
        QVERIFY2(!on.bus.address().isEmpty(), "dbus-daemon did not start (scripts/setup.sh)");
        QVERIFY(on.registered);
        on.service.capabilities = {QStringLiteral("body"), QStringLiteral("actions")};
        DesktopNotifier notifier(on.client);
        std::vector<QString> clicked;
        const auto action = [&clicked](const char* key, const char* label) {
            return DesktopNotifier::Action{
                .key = key, .label = label, .invoke = [&clicked, key] { clicked.push_back(key); }};
        };
        notifier.post({.summary = QStringLiteral("Site"),
                       .body = QStringLiteral("Replaced 2 files (12 bytes)"),
                       .actions = {action("show", "Show"), action("undo", "Undo")}});
        QTRY_COMPARE(on.service.calls.size(), std::size_t{1});
        QCOMPARE(notifier.offersActions(), std::optional(true));
        QCOMPARE(on.service.calls.front().actions, (QStringList{"show", "Show", "undo", "Undo"}));

        // The id the service gave it; a click on another notification's button does nothing.
        on.click(7, QStringLiteral("undo"));
        on.click(1, QStringLiteral("undo"));
        QTRY_COMPARE(clicked, std::vector<QString>{"undo"});
        on.click(1, QStringLiteral("show"));
        QTRY_COMPARE(clicked, (std::vector<QString>{"undo", "show"}));
    }
};

// The classes with Q_OBJECT are defined in this source file, so the moc output has to be included
// after them.
BREVAND_UI_TEST_MAIN(DesktopNotifierTest)
#include "desktop_notifier_test.moc"
