#include "ui/brevand2_app.h"

#include <QGuiApplication>
#include <QIcon>
#include <QPixmap>

#include "store/app_identity.h"
#include "ui/brevand_icon.h"
#include "ui/brv_main_vew.h"
#include "vistrel/kz_alert_presenter.h"

Brevand2App::Brevand2App(int& argc, char** argv) : application_(argc, argv) {
    useBrevandIdentity();
    QGuiApplication::setApplicationDisplayName("Brevand");
    QGuiApplication::setDesktopFileName(desktopFileName);
    QIcon icon;
    for (const int side : {48, 128, 256}) {
        icon.addPixmap(QPixmap::fromImage(brevandIcon(side)));
    }
    QApplication::setWindowIcon(icon);
    kzConfig_ = std::make_unique<vistrel::KZConfig>(vistrel::KZConfig::defaultFileName(),
                                                    vistrel::KZConfig::MissingNumbers::reported);
}

Brevand2App::~Brevand2App() = default;

BRVStore& Brevand2App::brvStore() {
    if (!brvStore_) {
        brvStore_ = std::make_unique<BRVStore>();
    }
    return *brvStore_;
}

int Brevand2App::run() {
    window_ = std::make_unique<BRVMainVew>(brvStore(), kzConfig());
    vistrel::installAlertPresenter(window_.get());
    // Opens at a comfortable size within the window's limits rather than at its minimum.
    window_->resize(700, 440);
    window_->show();
    return QApplication::exec();
}
