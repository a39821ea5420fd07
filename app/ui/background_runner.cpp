/*
 * Decides what closing the window means: hide behind a tray icon while watch folders have work, or
 * quit. An event filter on the window sees it close and show, and a timer checks for the tray
 * while the icon is up. Icon and timer are started together and stopped together, so the timer
 * runs only while the icon is meant to be there.
 */
#include "ui/background_runner.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWidget>

BackgroundRunner::Setup BackgroundRunner::desktopSetup() {
    return {.trayAvailable = [] { return QSystemTrayIcon::isSystemTrayAvailable(); },
            .quit = [] { QCoreApplication::quit(); }};
}

BackgroundRunner::BackgroundRunner(BRVStore& store, QWidget& window, Setup setup, QObject* parent)
    : QObject(parent),
      store_(store),
      window_(window),
      setup_(std::move(setup)),
      tray_(new QSystemTrayIcon(QApplication::windowIcon(), this)),
      trayCheck_(new QTimer(this)) {
    // In milliseconds: a tray that goes away just after one check is noticed at the next, about
    // two seconds later.
    trayCheck_->setInterval(trayCheckInterval);
    connect(trayCheck_, &QTimer::timeout, this, [this] { followTray(); });
    tray_->setToolTip(QStringLiteral("Brevand: watch folders running"));
    // The tray icon does not take ownership of its context menu, so the window is made its parent
    // and deletes it.
    auto* menu = new QMenu(&window_);
    open_ = menu->addAction(QStringLiteral("Open Brevand"), this, [this] { bringForward(); });
    quit_ = menu->addAction(QStringLiteral("Quit"), this, [this] { setup_.quit(); });
    tray_->setContextMenu(menu);
    connect(tray_, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                // Only a plain click opens the window; the click for the context menu comes with
                // another reason and must leave the window hidden.
                if (reason == QSystemTrayIcon::Trigger) {
                    bringForward();
                }
            });
    window_.installEventFilter(this);
}

BackgroundRunner::~BackgroundRunner() = default;

bool BackgroundRunner::keepsRunning() const {
    return setup_.trayAvailable() && store_.keepWatchingInBackground() &&
           store_.hasActiveWatchFolder();
}

void BackgroundRunner::toBackground() {
    if (!keepsRunning()) {
        bringForward();
        return;
    }
    // The icon goes up before the window goes away, so there is a way back at each moment.
    hideBehindTray();
    window_.hide();
}

void BackgroundRunner::hideBehindTray() {
    tray_->show();
    trayCheck_->start();
}

void BackgroundRunner::followTray() {
    // The icon's isVisible() tells that it was asked to show, not that a tray displays it, hence
    // the separate question to trayAvailable.
    if (tray_->isVisible() && !setup_.trayAvailable()) {
        bringForward();
    }
}

void BackgroundRunner::bringForward() {
    trayCheck_->stop();
    tray_->hide();
    window_.show();
    window_.raise();
    window_.activateWindow();
}

bool BackgroundRunner::eventFilter(QObject* watched, QEvent* event) {
    // Shown by any way (a notification's Show too), the window stands for the tray icon.
    if (watched == &window_ && event->type() == QEvent::Show) {
        trayCheck_->stop();
        tray_->hide();
    }
    if (watched == &window_ && event->type() == QEvent::Close) {
        // Asked at each close: the tray there at the start may be gone.
        if (keepsRunning()) {
            hideBehindTray();
        } else {
            setup_.quit();
        }
    }
    // The base class answers false, so the close goes on to the window, which hides itself; that
    // is why no hide() is called above.
    return QObject::eventFilter(watched, event);
}
