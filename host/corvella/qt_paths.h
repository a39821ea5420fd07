#pragma once

#include <optional>
#include <string>

#include <QString>
#include <QUrl>

// The one bridge between our paths and Qt's URLs and texts. A path is bytes, as Linux file names
// are; QUrl::fromLocalFile, QUrl::toLocalFile and QString::fromStdString would put U+FFFD for a
// byte that is not UTF-8 and so name another file. Nothing here looks at the file system.
namespace corvella {

// The file URL of an absolute path, each byte that a URL path cannot hold as it is kept
// percent-encoded.
//   urlOfPath("/s/Lat\xe9in").toEncoded() == "file:///s/Lat%E9in"
//   urlOfPath("/s/a b#1").toLocalFile() == "/s/a b#1"
[[nodiscard]] QUrl urlOfPath(const std::string& path);

// The path of a local file URL, its bytes as the URL encodes them; none for any other URL or a
// path holding a NUL byte.
//   pathOfUrl(QUrl::fromEncoded("file:///s/Lat%E9in")) == "/s/Lat\xe9in"
//   pathOfUrl(QUrl("https://example.org/x")) == std::nullopt
[[nodiscard]] std::optional<std::string> pathOfUrl(const QUrl& url);

// A path (or a name) as people read it: UTF-8 as it is, each byte that is not part of a UTF-8
// character shown as U+FFFD. Only for showing: the text names no file.
//   displayTextOfPath("/s/Lat\xe9in") == u"/s/Lat\uFFFDin"
//   displayTextOfPath("/s/Größe") == u"/s/Größe"
[[nodiscard]] QString displayTextOfPath(const std::string& path);

}  // namespace corvella
