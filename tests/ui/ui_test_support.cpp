/*
 * Sets up stored preferences, sends drops and Tab presses to widgets, and captures alerts for the
 * UI tests. State passes between stores through what is saved, so the set-up helpers end with a
 * save and the check reads a newly built store. Events are delivered before the helpers return.
 */
#include "ui_test_support.h"

#include <QDropEvent>
#include <QList>
#include <QMimeData>
#include <QUrl>
#include <QWidget>
#include <QtGlobal>

#include "corvella/execution.h"
#include "corvella/file_url.h"

namespace uitest {

void clearStoredState() {
    BRVStore store;
    store.setSettingsList({});
    store.setSelectedSettingsId(std::string());
    store.setShowHidden(false);
    store.setKeepWatchingInBackground(false);
    // A failed save ends the whole run, since later tests would start from leftover preferences.
    if (!store.save()) {
        qFatal("the test's preferences could not be cleared");
    }
}

std::string addWorkflow(BRVStore& store, const std::string& name, const std::string& searchFolder) {
    const std::string id = store.addWorkflow(name).workflowId;
    // The new workflow is changed through its id, before the save that makes it visible to other
    // stores.
    store.updateWorkflow(id, [&](BRVWorkflow& workflow) {
        workflow.searchFolder = searchFolder;
        workflow.settingsDisclosured = false;
    });
    store.refreshEnabled();
    if (!store.save()) {
        qFatal("the test's workflow could not be saved");
    }
    return id;
}

BRVWorkflow storedWorkflow(const std::string& id) {
    const BRVStore store;
    const BRVWorkflow* workflow = store.workflow(id);
    if (workflow == nullptr) {
        // qFail records the failure but does not leave the function, so a placeholder is still
        // returned.
        QTest::qFail("the workflow was not saved", __FILE__, __LINE__);
        return BRVWorkflow("missing");
    }
    // Returned by value: the pointer leads into the local store, which ends here.
    return *workflow;
}

void dropPaths(QWidget* target, const std::vector<std::string>& paths) {
    QMimeData mime;
    QList<QUrl> urls;
    for (const std::string& path : paths) {
        // Byte for byte, as a file manager writes it: a name need not be UTF-8.
        urls.append(QUrl::fromEncoded(QByteArray::fromStdString(corvella::url(path).toString())));
    }
    mime.setUrls(urls);
    const QPointF centre = QRectF(target->rect()).center();
    QDragEnterEvent enter(centre.toPoint(), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    // The drop follows whether or not the target accepted the enter event.
    QApplication::sendEvent(target, &enter);
    QDropEvent drop(centre, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
}

// Focus is noted before each press: with stops A, B, C and 2 presses, the result is A, B and focus
// ends on C.
std::vector<QWidget*> tabStops(std::size_t presses) {
    std::vector<QWidget*> stops;
    for (std::size_t press = 0; press < presses; ++press) {
        QWidget* focused = QApplication::focusWidget();
        if (focused == nullptr) {
            QTest::qFail("no widget has the keyboard focus", __FILE__, __LINE__);
            return stops;
        }
        stops.push_back(focused);
        QTest::keyClick(focused, Qt::Key_Tab);
    }
    return stops;
}

AlertRecorder::AlertRecorder() {
    corvella::KZAlert::setPresenter([this](const std::string& message, const std::string& info) {
        alerts.emplace_back(message, info);
    });
}

AlertRecorder::~AlertRecorder() {
    // The presenter holds this object's address, so it is replaced before the recorder goes; an
    // earlier presenter is not put back.
    corvella::KZAlert::setPresenter({});
}

std::vector<std::string> AlertRecorder::lines() const {
    std::vector<std::string> lines;
    for (const auto& [message, info] : alerts) {
        lines.push_back(message + ": " + info);
    }
    return lines;
}

}  // namespace uitest
