/*
 * Builds URL lists as mime data and hands drag events straight to a widget with sendEvent, which
 * returns once they are handled, so the mime data need live only for the call. Both dragEnter and
 * drop start with the same enter event; the first then sends a leave, the second a drop if the
 * enter was accepted.
 */
#include "drop_events.h"

#include <memory>

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>

#include "corvella/file_url.h"

namespace vistrel_test {

QMimeData* uriList(const QList<QUrl>& urls) {
    auto* mime = new QMimeData;
    mime->setUrls(urls);
    return mime;
}

QList<QUrl> fileUrls(const QStringList& paths) {
    QList<QUrl> urls;
    for (const QString& path : paths) {
        urls.append(QUrl::fromLocalFile(path));
    }
    return urls;
}

QUrl fileUrlOf(const std::string& path) {
    return QUrl::fromEncoded(QByteArray::fromStdString(corvella::url(path).toString()));
}

namespace {

bool sendEnter(QWidget* widget, const QMimeData* mime) {
    const QPoint centre = widget->rect().center();
    QDragEnterEvent enter(centre, Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &enter);
    return enter.isAccepted();
}

}  // namespace

bool dragEnter(QWidget* widget, const QList<QUrl>& urls) {
    const std::unique_ptr<QMimeData> mime(uriList(urls));
    const bool accepted = sendEnter(widget, mime.get());
    // Ends the drag even after a refusal, so the widget is not left hovering.
    QDragLeaveEvent leave;
    QApplication::sendEvent(widget, &leave);
    return accepted;
}

bool drop(QWidget* widget, const QList<QUrl>& urls) {
    const std::unique_ptr<QMimeData> mime(uriList(urls));
    if (!sendEnter(widget, mime.get())) {
        return false;
    }
    QDropEvent dropEvent(QPointF(widget->rect().center()), Qt::CopyAction, mime.get(),
                         Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &dropEvent);
    return dropEvent.isAccepted();
}

}  // namespace vistrel_test
