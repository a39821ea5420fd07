#pragma once

#include <memory>

#include <QApplication>

#include "store/brv_store.h"
#include "ui/launch_options.h"
#include "vistrel/kz_config.h"

class BRVMainVew;
class BackgroundRunner;
class SingleInstance;

// The desktop application: the Qt application named as Brevand (preferences under the XDG config
// location, desktop entry "org.brevand.Brevand"), the kit's settings object, and, from the moment
// the window is first built, the one workflow store. All three live until the application quits.
// One runs per user: a later start hands its files over to it (SingleInstance).
class Brevand2App {
  public:
    // The desktop entry the running program matches (org.brevand.Brevand.desktop).
    static constexpr const char* desktopFileName = "org.brevand.Brevand";

    Brevand2App(int& argc, char** argv);
    ~Brevand2App();
    Brevand2App(const Brevand2App&) = delete;
    Brevand2App& operator=(const Brevand2App&) = delete;

    // Hands `options` to the Brevand already running and returns 0 at once; or else builds the
    // window (making the store), shows it (or, with --background, its tray icon), runs the
    // workflow named on the files, and runs the event loop; the exit status.
    int run(const LaunchOptions& options);

    vistrel::KZConfig& kzConfig() { return *kzConfig_; }
    // The one store, made on first use.
    BRVStore& brvStore();

  private:
    QApplication application_;
    std::unique_ptr<vistrel::KZConfig> kzConfig_;
    std::unique_ptr<BRVStore> brvStore_;
    std::unique_ptr<BRVMainVew> window_;
    std::unique_ptr<BackgroundRunner> background_;
    std::unique_ptr<SingleInstance> instance_;
};
