/*
 * Turns byte paths into file URLs and back by way of percent-encoded text; only the display text
 * may lose bytes.
 */
#include "corvella/qt_paths.h"

#include <QByteArray>

#include "corvella/file_url.h"
#include "corvella/utf8.h"

namespace corvella {

QUrl urlOfPath(const std::string& path) {
    // Through the URL's encoded text, which keeps every byte.
    return QUrl::fromEncoded(QByteArray::fromStdString(FileUrl::fromPath(path).toString()),
                             QUrl::StrictMode);
}

std::optional<std::string> pathOfUrl(const QUrl& url) {
    if (!url.isLocalFile()) {
        return std::nullopt;
    }
    // Encoded text is plain ASCII, so a byte such as %E9 reaches FileUrl intact.
    std::optional<FileUrl> file = FileUrl::fromString(url.toEncoded().toStdString());
    if (!file) {
        return std::nullopt;
    }
    return file->path();
}

QString displayTextOfPath(const std::string& path) {
    QString text;
    // Enough for any path: no sequence yields more UTF-16 units than it has bytes (four bytes give
    // two).
    text.reserve(static_cast<qsizetype>(path.size()));
    std::size_t at = 0;
    while (at < path.size()) {
        const std::size_t length = utf8SequenceLength(path, at);
        if (length == 0) {
            text.append(QChar::ReplacementCharacter);
            // Stepping one byte keeps the loop moving and resumes at the next character: after
            // \xe9 in "Lat\xe9in" comes "i".
            ++at;
            continue;
        }
        text.append(QString::fromUtf8(path.data() + at, static_cast<qsizetype>(length)));
        at += length;
    }
    return text;
}

}  // namespace corvella
