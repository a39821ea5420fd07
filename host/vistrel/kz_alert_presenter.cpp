#include "vistrel/kz_alert_presenter.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <utility>
#include <vector>

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QThread>

#include "corvella/execution.h"
#include "vistrel/kz_style.h"

namespace vistrel {

namespace {

// Room a window manager takes from a title for its buttons; room a box takes beside its texts
// (its icon and edges), and a screen's edge that a box leaves free.
constexpr int titleChrome = 120;
constexpr int besideTexts = 96;
constexpr int screenMargin = 48;
// A box's label may lay its text out as a document, with a margin of its own on either side.
constexpr int textSlack = 10;

// The widest line of `text` in `font`, in pixels, rounded up.
int widestLine(const QFont& font, const QString& text) {
    const QFontMetricsF metrics(font);
    qreal widest = 0;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        widest = std::max(widest, metrics.horizontalAdvance(line));
    }
    return static_cast<int>(std::ceil(widest));
}

// Gives the box's texts the width they need on one line each, up to the screen's: a path then
// breaks nowhere, and the title (the message again) is not cut by the window manager. Texts
// wider than the screen wrap as usual.
void fitTextWidth(QMessageBox* box) {
    std::vector<QLabel*> texts;
    for (QLabel* label : box->findChildren<QLabel*>()) {
        if (label->objectName() == QLatin1String("qt_msgbox_label") ||
            label->objectName() == QLatin1String("qt_msgbox_informativelabel")) {
            texts.push_back(label);
        }
    }
    // Window managers add the application's name to a dialog's title.
    const QString title =
        box->windowTitle() + QStringLiteral(" — ") + QGuiApplication::applicationDisplayName();
    int needed = widestLine(box->font(), title) + titleChrome;
    for (const QLabel* label : texts) {
        needed = std::max(needed, widestLine(label->font(), label->text()) + textSlack);
    }
    const QScreen* screen = box->screen();
    if (screen != nullptr) {
        needed = std::min(needed, screen->availableGeometry().width() - screenMargin - besideTexts);
    }
    for (QLabel* label : texts) {
        label->setMinimumWidth(needed);
    }
}

// A warning box modal to `owner`'s window (or the application when null), deleted when closed,
// as wide as its texts need (fitTextWidth).
QMessageBox* warningBox(QWidget* owner, const QString& message, const QString& informativeText,
                        QMessageBox::StandardButtons buttons) {
    auto* box = new QMessageBox(QMessageBox::Warning, message, message, buttons, owner);
    box->setInformativeText(informativeText);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(owner != nullptr ? Qt::WindowModal : Qt::ApplicationModal);
    fitTextWidth(box);
    return box;
}

// The alerts on screen, by their two texts; touched on the main thread only.
std::set<std::pair<QString, QString>>& openAlerts() {
    static std::set<std::pair<QString, QString>> open;
    return open;
}

// Shows the alert unless the same one is on screen already: a flood of one alert (a script
// starting Brevand for a workflow that is not there, a thousand times) opens one box.
void showAlert(QWidget* owner, const QString& message, const QString& informativeText) {
    std::pair texts(message, informativeText);
    if (!openAlerts().insert(texts).second) {
        return;
    }
    QMessageBox* box = warningBox(owner, message, informativeText, QMessageBox::Ok);
    QObject::connect(box, &QObject::destroyed, [texts] { openAlerts().erase(texts); });
    box->show();
}

// Cancel is the default and the Escape button: only a deliberate click on the go button goes on.
void showConfirmation(QWidget* owner, const corvella::KZAlert::Confirmation& confirmation,
                      const corvella::KZAlert::Answer& answer) {
    // No standard buttons are asked for, so the box holds just the two added below.
    QMessageBox* box =
        warningBox(owner, QString::fromStdString(confirmation.message),
                   QString::fromStdString(confirmation.informativeText), QMessageBox::NoButton);
    QPushButton* go =
        box->addButton(QString::fromStdString(confirmation.goButton), QMessageBox::AcceptRole);
    QPushButton* cancel =
        box->addButton(QString::fromStdString(confirmation.cancelButton), QMessageBox::RejectRole);
    box->setDefaultButton(cancel);
    box->setEscapeButton(cancel);
    // The comparison is with the go button alone, so Escape or closing the window counts as
    // cancel. The answer is copied into the handler because this function returns long before the
    // box finishes.
    QObject::connect(box, &QMessageBox::finished, box, [box, go, answer] {
        answer(box->clickedButton() == go ? corvella::KZAlert::Choice::go
                                          : corvella::KZAlert::Choice::cancel);
    });
    box->show();
}

// Runs `present` now on the main thread, else queues it there.
void onMainThread(std::function<void()> present) {
    // Needs an existing application object, whose thread is taken as the main one.
    if (QThread::currentThread() == QCoreApplication::instance()->thread()) {
        present();
    } else {
        corvella::XMain::execute(std::move(present));
    }
}

}  // namespace

void installAlertPresenter(QWidget* parent) {
    // A guarded pointer turns null when the widget is destroyed. An alert shown after that gets no
    // owner and becomes modal to the application instead of using a dead window.
    const QPointer<QWidget> owner(parent);
    corvella::KZAlert::setPresenter(
        [owner](const std::string& message, const std::string& informativeText) {
            // The strings are converted into copies since a queued function may run after the
            // caller's references have ended. The owner is looked up inside the function, when the
            // box is about to open.
            onMainThread([owner, message = QString::fromStdString(message),
                          informativeText = QString::fromStdString(informativeText)] {
                showAlert(owner.data(), message, informativeText);
            });
        });
    corvella::KZAlert::setConfirmationPresenter(
        [owner](const corvella::KZAlert::Confirmation& confirmation,
                corvella::KZAlert::Answer answer) {
            onMainThread([owner, confirmation, answer = std::move(answer)] {
                showConfirmation(owner.data(), confirmation, answer);
            });
        });
}

}  // namespace vistrel
