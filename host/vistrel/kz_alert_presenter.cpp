#include "vistrel/kz_alert_presenter.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QPointer>
#include <QThread>

#include "corvella/execution.h"
#include "vistrel/kz_style.h"

namespace vistrel {

namespace {

void showAlert(QWidget* owner, const QString& message, const QString& informativeText) {
    auto* box = new QMessageBox(QMessageBox::Warning, message, message, QMessageBox::Ok, owner);
    box->setInformativeText(informativeText);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(owner != nullptr ? Qt::WindowModal : Qt::ApplicationModal);
    kzDark(box);
    box->show();
}

}  // namespace

void installAlertPresenter(QWidget* parent) {
    const QPointer<QWidget> owner(parent);
    corvella::KZAlert::setPresenter(
        [owner](const std::string& message, const std::string& informativeText) {
            auto present = [owner, message = QString::fromStdString(message),
                            informativeText = QString::fromStdString(informativeText)] {
                showAlert(owner.data(), message, informativeText);
            };
            if (QThread::currentThread() == QCoreApplication::instance()->thread()) {
                present();
            } else {
                corvella::XMain::execute(std::move(present));
            }
        });
}

}  // namespace vistrel
