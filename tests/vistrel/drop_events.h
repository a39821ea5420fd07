#pragma once

// Drags and drops sent to a widget as the platform would, carrying a real `text/uri-list`.
#include <string>

#include <QList>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

namespace vistrel_test {

// Mime data with the `text/uri-list` of `urls`; the caller owns it.
QMimeData* uriList(const QList<QUrl>& urls);
// The file URLs of local paths.
QList<QUrl> fileUrls(const QStringList& paths);
// The file URL of a local path, byte for byte as a file manager writes it (a name need not be
// UTF-8; QUrl::fromLocalFile would put U+FFFD for such bytes).
QUrl fileUrlOf(const std::string& path);
// Sends a drag entering the centre of `widget`; true when the widget accepts it.
bool dragEnter(QWidget* widget, const QList<QUrl>& urls);
// Sends a drag entering and then a drop on the centre of `widget`; true when the drop is
// accepted (a refused drag sends no drop).
bool drop(QWidget* widget, const QList<QUrl>& urls);

}  // namespace vistrel_test
