#include "corvella/internal/url_text.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

namespace corvella::internal {
namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

void appendPercentEncoded(std::string& out, unsigned char byte) {
    out.push_back('%');
    out.push_back(kHexDigits[byte >> 4]);
    out.push_back(kHexDigits[byte & 0x0F]);
}

bool keptInPath(unsigned char byte) {
    constexpr std::string_view kKeptMarks = "-._~!$&'()*+,;=:@/[]";
    return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
           (byte >= '0' && byte <= '9') ||
           kKeptMarks.find(static_cast<char>(byte)) != kKeptMarks.npos;
}

}  // namespace

std::string percentEncodedPath(std::string_view path) {
    std::string encoded;
    encoded.reserve(path.size());
    for (const char c : path) {
        const auto byte = static_cast<unsigned char>(c);
        if (keptInPath(byte)) {
            encoded.push_back(c);
        } else {
            appendPercentEncoded(encoded, byte);
        }
    }
    return encoded;
}

std::optional<std::string> pathOfFileUrl(std::string_view text) {
    // QUrl reads its text as UTF-8 and would turn other bytes into U+FFFD: it gets them
    // percent-encoded instead, which is what a byte beyond ASCII in a URL stands for.
    std::string ascii;
    ascii.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            ascii.push_back(c);
        } else {
            appendPercentEncoded(ascii, byte);
        }
    }
    const QUrl url(QString::fromLatin1(ascii.data(), static_cast<qsizetype>(ascii.size())),
                   QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != QLatin1String("file") ||
        !(url.host().isEmpty() || url.host() == QLatin1String("localhost"))) {
        return std::nullopt;
    }
    // The fully encoded path is ASCII; decoding it here, not in QUrl, keeps every byte.
    std::string path =
        QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()).toStdString();
    if (path.empty() || path.front() != '/' || path.find('\0') != std::string::npos) {
        return std::nullopt;
    }
    return path;
}

}  // namespace corvella::internal
