#pragma once

#include <functional>

#include <QObject>

#include "store/brv_store.h"

class QAction;
class QSystemTrayIcon;
class QTimer;
class QWidget;

// Keeps the watch folders working when the window closes, as the user asked ("Keep watch folders
// running in the background"): while a watch folder is active and the desktop has a tray,
// closing the window hides it behind a tray icon offering Open and Quit. Otherwise closing the
// window quits. The application must not quit on its own when its last window closes. A tray
// that goes away while the window is hidden behind it brings the window back, so that Brevand
// never runs unseen.
class BackgroundRunner : public QObject {
    Q_OBJECT
  public:
    struct Setup {
        // Whether the desktop shows tray icons now (a panel may quit or restart at any time);
        // QSystemTrayIcon's answer unless a test's.
        std::function<bool()> trayAvailable{};
        // Ends the application; QCoreApplication::quit unless a test's.
        std::function<void()> quit{};
    };
    // The Setup of the desktop this runs on.
    static Setup desktopSetup();

    BackgroundRunner(BRVStore& store, QWidget& window, Setup setup, QObject* parent = nullptr);
    ~BackgroundRunner() override;

    // Whether closing the window now leaves the application running behind the tray icon.
    bool keepsRunning() const;
    // Hides the window behind the tray icon, when keepsRunning; else shows the window (a start
    // with --background where nothing would keep working, or where no tray would show it).
    void toBackground();
    // Shows the window, raised and active, and takes the tray icon away (the tray's Open, a
    // second start of the application).
    void bringForward();
    // Brings the window forward when it is hidden behind the tray icon and the tray is gone;
    // asked every trayCheckInterval while hidden.
    void followTray();
    static constexpr int trayCheckInterval = 2000;

    QSystemTrayIcon* trayIcon() const { return tray_; }
    QAction* openAction() const { return open_; }
    QAction* quitAction() const { return quit_; }

    // What the preferences say where there is no tray.
    static constexpr const char* noTrayNotice =
        "This desktop shows no tray icons: closing the window stops the watch folders. To keep "
        "them running without the window, start the user service: \"systemctl --user enable "
        "--now brevand-watch\" (it runs \"brevand-cli watch\").";

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    BRVStore& store_;
    QWidget& window_;
    Setup setup_;
    // Hides the window behind the tray icon, which is then watched for going away.
    void hideBehindTray();

    QSystemTrayIcon* tray_;
    QTimer* trayCheck_;
    QAction* open_;
    QAction* quit_;
};
