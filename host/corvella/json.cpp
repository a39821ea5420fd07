/*
 * Turns JSON text into QJsonValue and back, and converts dates, file URLs, paths and plain scalars
 * to or from their JSON form. QJsonDocument does the parsing and writing, so parse() and toText()
 * pass a scalar through it inside a one-element array and unwrap it afterwards. Each reader checks
 * the JSON type first and gives none on a mismatch, not a default, so a caller can tell a wrong
 * type from a zero. Nothing is kept between calls.
 */
#include "corvella/json.h"

#include <cmath>
#include <filesystem>
#include <stdexcept>

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QVariant>

#include "corvella/internal/url_text.h"
#include "corvella/utf8.h"

namespace corvella {

namespace {

// True when the first non-blank character opens an object or an array, the only values
// QJsonDocument takes at the top.
bool opensContainer(const QByteArray& text) {
    for (const char c : text) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            continue;
        }
        return c == '{' || c == '[';
    }
    // Empty or blank text ends here; parse() then wraps it as "[]", whose size of 0 gives none.
    return false;
}

std::optional<QJsonDocument> parseDocument(const QByteArray& text) {
    QJsonParseError error{};
    QJsonDocument document = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError || document.isNull()) {
        return std::nullopt;
    }
    return document;
}

}  // namespace

std::optional<QJsonValue> JU::parse(const std::string& text) {
    const QByteArray bytes = QByteArray::fromStdString(text);
    if (opensContainer(bytes)) {
        const auto document = parseDocument(bytes);
        if (!document) {
            return std::nullopt;
        }
        return document->isArray() ? QJsonValue(document->array()) : QJsonValue(document->object());
    }
    // A scalar at the top: read it as the single element of an array.
    const auto document = parseDocument("[" + bytes + "]");
    // The size check refuses text such as "1,2", which becomes a valid array once wrapped but is
    // not one value.
    if (!document || !document->isArray() || document->array().size() != 1) {
        return std::nullopt;
    }
    return document->array().at(0);
}

std::string JU::toText(const QJsonValue& value) {
    if (value.isObject()) {
        return QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact).toStdString();
    }
    if (value.isArray()) {
        return QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact).toStdString();
    }
    // A scalar: written as the single element of an array, then unwrapped.
    const QByteArray wrapped = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    // For 5 the wrapped text is "[5]": dropping the first and last byte leaves "5".
    return wrapped.mid(1, wrapped.size() - 2).toStdString();
}

// encodeToString calls this before it encodes, so a caller who asks for encryption gets an
// exception and no plain text. Only presence counts: an empty key is refused too.
void JU::refuseCryptKey(const std::optional<std::string>& cryptKey) {
    if (cryptKey) {
        throw std::invalid_argument("encrypted JSON is not supported: no crypt key may be given");
    }
}

QJsonValue jsonFromDate(const QDateTime& date) {
    return QJsonValue(date.toUTC().toString(Qt::ISODateWithMs));
}

std::optional<QDateTime> dateFromJson(const QJsonValue& json) {
    if (!json.isString()) {
        return std::nullopt;
    }
    // Qt reads text without a zone as local time, while jsonFromDate writes UTC.
    QDateTime date = QDateTime::fromString(json.toString(), Qt::ISODateWithMs);
    if (!date.isValid()) {
        return std::nullopt;
    }
    return date;
}

QJsonValue jsonFromUrl(const FileUrl& url) {
    return QJsonValue(QString::fromStdString(url.toString()));
}

std::optional<FileUrl> urlFromJson(const QJsonValue& json) {
    if (!json.isString()) {
        return std::nullopt;
    }
    return FileUrl::fromString(json.toString().toStdString());
}

QJsonValue jsonFromPath(const std::string& path) {
    if (isUtf8(path)) {
        return QJsonValue(QString::fromStdString(path));
    }
    // Not normalised: the path read back is this one, byte for byte.
    std::error_code error;
    std::string absolute = std::filesystem::absolute(path, error).string();
    if (error) {
        absolute = "/" + path;
    }
    return QJsonValue(QString::fromStdString("file://" + internal::percentEncodedPath(absolute)));
}

std::optional<std::string> pathFromJson(const QJsonValue& json) {
    std::optional<std::string> text = stringFromJson(json);
    if (!text) {
        return std::nullopt;
    }
    if (std::optional<std::string> path = internal::pathOfFileUrl(*text); path && !isUtf8(*path)) {
        return path;
    }
    return text;
}

std::optional<bool> boolFromJson(const QJsonValue& json) {
    if (!json.isBool()) {
        return std::nullopt;
    }
    return json.toBool();
}

std::optional<std::string> stringFromJson(const QJsonValue& json) {
    if (!json.isString()) {
        return std::nullopt;
    }
    return json.toString().toStdString();
}

std::optional<std::int64_t> int64FromJson(const QJsonValue& json) {
    if (!json.isDouble()) {
        return std::nullopt;
    }
    // Integers read from JSON text are kept as 64-bit integers; anything else arrives as a double.
    const QVariant variant = json.toVariant();
    // Going through a double would round above 2^53: 9007199254740993 would come back as
    // 9007199254740992.
    if (variant.typeId() == QMetaType::LongLong) {
        return variant.toLongLong();
    }
    const double number = json.toDouble();
    constexpr double limit = 9223372036854775808.0;  // 2^63
    // The bounds differ because -2^63 fits in 64 bits and 2^63 does not; casting a double outside
    // them is undefined. 1.5 fails the trunc test.
    if (!std::isfinite(number) || std::trunc(number) != number || number < -limit ||
        number >= limit) {
        return std::nullopt;
    }
    return static_cast<std::int64_t>(number);
}

std::optional<double> doubleFromJson(const QJsonValue& json) {
    if (!json.isDouble()) {
        return std::nullopt;
    }
    // Integers pass isDouble() too, and beyond 2^53 they may be rounded here.
    return json.toDouble();
}

}  // namespace corvella
