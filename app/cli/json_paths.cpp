/*
 * Rewrites the paths inside a stored JSON document into the form shown to readers. The document is
 * parsed into Qt values and walked from the top; a value under one of the path keys is converted,
 * and other values are searched for such keys further down. The result is then given back the
 * shape of the stored document, because QJsonObject does not keep the order in which keys were
 * written.
 */
#include "cli/json_paths.h"

#include <array>
#include <string_view>

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>

#include "corvella/json.h"
#include "corvella/utf8.h"

namespace {

// The keys whose values are paths in the stored documents brevand-cli prints.
constexpr std::array<std::string_view, 11> kPathKeys = {
    "searchFolder", "backupFolder", "backup", "dropped", "target",   "kept",
    "to",           "from",         "path",   "zip",     "temporary"};

// The key has to match whole and in the same case: "path" counts, "paths" and "Path" do not.
bool holdsPath(const QString& key) {
    const std::string name = key.toStdString();
    for (const std::string_view pathKey : kPathKeys) {
        if (pathKey == name) {
            return true;
        }
    }
    return false;
}

// `array` with `convert` applied to each of its elements.
QJsonArray eachConverted(const QJsonArray& array, QJsonValue (*convert)(const QJsonValue&)) {
    QJsonArray converted;
    for (const QJsonValue& element : array) {
        converted.append(convert(element));
    }
    return converted;
}

// A stored path in the output form; any value that is no stored path stays as it is.
QJsonValue outputPathOf(const QJsonValue& stored) {
    // An array under a path key is converted text by text, at whatever depth arrays are nested.
    if (stored.isArray()) {
        return eachConverted(stored.toArray(), outputPathOf);
    }
    const std::optional<std::string> path = corvella::pathFromJson(stored);
    return path ? outputPath(*path) : stored;
}

QJsonValue convertedPaths(const QJsonValue& value) {
    if (value.isArray()) {
        return eachConverted(value.toArray(), convertedPaths);
    }
    if (!value.isObject()) {
        return value;
    }
    QJsonObject object = value.toObject();
    // Only values are replaced, so the iterator stays good. An object under a path key is handed
    // to outputPathOf as one value and not searched for further keys.
    for (auto member = object.begin(); member != object.end(); ++member) {
        member.value() =
            holdsPath(member.key()) ? outputPathOf(member.value()) : convertedPaths(member.value());
    }
    return object;
}

}  // namespace

QJsonValue outputPath(const std::string& path) {
    if (corvella::isUtf8(path)) {
        return QString::fromStdString(path);
    }
    // The length is passed along, so the bytes are taken as they are, with no decoding before
    // Base64.
    const QByteArray bytes(path.data(), static_cast<qsizetype>(path.size()));
    return QJsonObject{{"bytes", QString::fromLatin1(bytes.toBase64())}};
}

corvella::OrderedJson withOutputPaths(const corvella::OrderedJson& stored) {
    const std::optional<QJsonValue> parsed = corvella::JU::parse(stored.toText());
    // Text that does not parse comes back as it was, its paths still in the stored form.
    if (!parsed) {
        return stored;
    }
    return corvella::OrderedJson::shapedLike(convertedPaths(*parsed), stored);
}
