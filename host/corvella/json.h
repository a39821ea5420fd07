#pragma once

#include <concepts>
#include <optional>
#include <string>
#include <vector>

#include <QDateTime>
#include <QJsonArray>
#include <QJsonValue>

#include "corvella/file_url.h"
#include "corvella/ordered_json.h"

namespace corvella {

// A value that writes itself as JSON (an OrderedJson keeps its object keys in writing order).
template <class T>
concept JsonEncodable = requires(const T& value) {
    { value.toJson() } -> std::convertible_to<OrderedJson>;
};

// A value that reads itself back from JSON; none when the JSON does not hold one.
template <class T>
concept JsonDecodable = requires(const QJsonValue& json) {
    { T::fromJson(json) } -> std::same_as<std::optional<T>>;
};

// A JSON array of each element's JSON, in order.
template <JsonEncodable T>
OrderedJson jsonFromList(const std::vector<T>& values) {
    OrderedJson array = OrderedJson::array();
    for (const T& value : values) {
        array.append(value.toJson());
    }
    return array;
}

// The elements of a JSON array; none when the JSON is not an array or any element is not a T.
template <JsonDecodable T>
std::optional<std::vector<T>> listFromJson(const QJsonValue& json) {
    if (!json.isArray()) {
        return std::nullopt;
    }
    std::vector<T> values;
    for (const QJsonValue& element : json.toArray()) {
        auto value = T::fromJson(element);
        if (!value) {
            return std::nullopt;
        }
        values.push_back(std::move(*value));
    }
    return values;
}

// JSON text of a value or of a list of values (compact, UTF-8). Integers of 64 bits are exact.
class JU {
  public:
    // Encrypted JSON is not offered: a crypt key is refused (std::invalid_argument).
    template <JsonEncodable T>
    static std::string encodeToString(const T& value,
                                      const std::optional<std::string>& cryptKey = std::nullopt) {
        refuseCryptKey(cryptKey);
        return OrderedJson(value.toJson()).toText();
    }
    template <JsonEncodable T>
    static std::string encodeToString(const std::vector<T>& values,
                                      const std::optional<std::string>& cryptKey = std::nullopt) {
        refuseCryptKey(cryptKey);
        return jsonFromList(values).toText();
    }

    // Parses JSON text (objects, arrays and scalars at the top); none when it is not JSON, or
    // nests deeper than 1024 levels, or holds a number beyond a double's range.
    static std::optional<QJsonValue> parse(const std::string& text);
    // Compact JSON text of any value.
    static std::string toText(const QJsonValue& value);

  private:
    static void refuseCryptKey(const std::optional<std::string>& cryptKey);
};

// The value held by JSON text; none when the text is not JSON or does not hold a T.
template <JsonDecodable T>
std::optional<T> decode(const std::string& text) {
    const auto json = JU::parse(text);
    if (!json) {
        return std::nullopt;
    }
    return T::fromJson(*json);
}

// The list held by JSON text; none when the text is not a JSON array or any element is not a T.
template <JsonDecodable T>
std::optional<std::vector<T>> decodeList(const std::string& text) {
    const auto json = JU::parse(text);
    if (!json) {
        return std::nullopt;
    }
    return listFromJson<T>(*json);
}

// The JSON forms of shared scalar types: dates as ISO 8601 UTC text with milliseconds
// ("2026-12-16T14:01:02.345Z"), file URLs as "file://" text. Readers give none for anything else.
QJsonValue jsonFromDate(const QDateTime& date);
std::optional<QDateTime> dateFromJson(const QJsonValue& json);
QJsonValue jsonFromUrl(const FileUrl& url);
std::optional<FileUrl> urlFromJson(const QJsonValue& json);
// A path as JSON text. A JSON string holds only UTF-8, so a UTF-8 path is written as it is, and
// any other path as the file URL of its bytes (made absolute first when relative), which keeps
// every byte and never begins with "/".
//   jsonFromPath("/srv/site") == "/srv/site", jsonFromPath("/S/Lat\xe9in") == "file:///S/Lat%E9in"
[[nodiscard]] QJsonValue jsonFromPath(const std::string& path);
// The path of either form: a text that is a file URL naming a path that is not UTF-8 is that
// path (byte for byte, not normalised), any other text is the path itself. None when the JSON
// is no text.
[[nodiscard]] std::optional<std::string> pathFromJson(const QJsonValue& json);
// Strict scalar readers: none unless the JSON holds exactly that type (integers must be whole
// and within 64 bits).
std::optional<bool> boolFromJson(const QJsonValue& json);
std::optional<std::string> stringFromJson(const QJsonValue& json);
std::optional<std::int64_t> int64FromJson(const QJsonValue& json);
std::optional<double> doubleFromJson(const QJsonValue& json);

}  // namespace corvella
