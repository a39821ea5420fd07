#pragma once

#include <string>

#include <QDialog>

#include "store/brv_store.h"

class QLabel;

namespace vistrel {
class KZSwitch;
}

// The application's preferences (Edit > Preferences…): "Keep watch folders running in the
// background" (the store's) and "Start at login" (the XDG autostart entry, which starts
// Brevand with --background). Where the desktop shows no tray icons it says so, and where to
// turn instead.
class BRVPreferencesView : public QDialog {
    Q_OBJECT
  public:
    struct Setup {
        // The user's configuration folder, holding autostart/.
        std::string configHome{};
        // The program the autostart entry starts.
        std::string executable{};
        bool trayAvailable = false;
    };
    // The Setup of this user on this desktop.
    static Setup desktopSetup();

    BRVPreferencesView(BRVStore& store, Setup setup, QWidget* parent = nullptr);

    vistrel::KZSwitch* keepWatchingSwitch() const { return keepWatching_; }
    vistrel::KZSwitch* startAtLoginSwitch() const { return startAtLogin_; }
    QLabel* noTrayLabel() const { return noTray_; }

  private:
    BRVStore& store_;
    Setup setup_;
    vistrel::KZSwitch* keepWatching_;
    vistrel::KZSwitch* startAtLogin_;
    QLabel* noTray_;
};
