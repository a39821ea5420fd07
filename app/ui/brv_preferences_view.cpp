/*
 * Builds a dialog of two switches whose flips take effect at once, so closing it confirms nothing.
 * One switch writes its setting to the store; the other writes or removes the autostart entry and
 * takes its position from hasAutostartEntry. A Setup carries in the paths and the tray answer,
 * which desktopSetup collects beforehand.
 */
#include "ui/brv_preferences_view.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QStandardPaths>
#include <QVBoxLayout>

#include "corvella/execution.h"
#include "ui/autostart_entry.h"
#include "ui/background_runner.h"
#include "vistrel/kz_switch.h"

BRVPreferencesView::Setup BRVPreferencesView::desktopSetup() {
    return {
        .configHome =
            QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation).toStdString(),
        .executable = QCoreApplication::applicationFilePath().toStdString(),
        .trayAvailable = BackgroundRunner::desktopSetup().trayAvailable()};
}

// Holds `store` by reference, so the store must outlive the dialog. `setup` is moved from here, so
// the body reads setup_ instead.
BRVPreferencesView::BRVPreferencesView(BRVStore& store, Setup setup, QWidget* parent)
    : QDialog(parent), store_(store), setup_(std::move(setup)) {
    setWindowTitle(QStringLiteral("Preferences"));
    keepWatching_ = new vistrel::KZSwitch(
        {.title = QStringLiteral("Keep watch folders running in the background"),
         .isOn = store_.keepWatchingInBackground()},
        vistrel::KZSwitch::Size::mini, [this](bool on) { store_.setKeepWatchingInBackground(on); });
    startAtLogin_ = new vistrel::KZSwitch(
        {.title = QStringLiteral("Start at login"), .isOn = hasAutostartEntry(setup_.configHome)},
        vistrel::KZSwitch::Size::mini, [this](bool on) {
            const corvella::FileResult written =
                on ? writeAutostartEntry(setup_.configHome, setup_.executable)
                   : removeAutostartEntry(setup_.configHome);
            if (!written) {
                // The switch already stands in its new position when the write fails, so it is set
                // again from the entry: a failed "on" that left no entry goes back to off.
                startAtLogin_->setOn(hasAutostartEntry(setup_.configHome));
                corvella::KZAlert::ok("Cannot change the login start", written.error());
            }
        });
    noTray_ = new QLabel(QString::fromUtf8(BackgroundRunner::noTrayNotice));
    noTray_->setWordWrap(true);
    noTray_->setVisible(!setup_.trayAvailable);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    // A Close button has Qt's reject role, so its click arrives as rejected.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* column = new QVBoxLayout(this);
    column->addWidget(keepWatching_);
    column->addWidget(startAtLogin_);
    column->addWidget(noTray_);
    column->addStretch(1);
    column->addWidget(buttons);
    setMinimumWidth(420);
}
