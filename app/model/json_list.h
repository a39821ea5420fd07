#pragma once

#include <optional>
#include <vector>

#include <QJsonArray>
#include <QJsonValue>

#include "corvella/json.h"

// A JSON array of each element's JSON, in order.
template <corvella::JsonEncodable T>
corvella::OrderedJson encodeJsonList(const std::vector<T>& values) {
    corvella::OrderedJson array = corvella::OrderedJson::array();
    for (const T& value : values) {
        array.append(value.toJson());
    }
    return array;
}

// The elements of a JSON array; none when the JSON is not an array or any element cannot be
// read.
template <corvella::JsonDecodable T>
std::optional<std::vector<T>> decodeJsonList(const QJsonValue& json) {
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
