#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include <QJsonValue>

namespace corvella {

// A JSON value to be written that keeps object keys in the order they were set (QJsonObject sorts
// them). Scalars, arrays and objects; converts from any QJsonValue (whose objects come sorted).
class OrderedJson {
  public:
    using Members = std::vector<std::pair<std::string, OrderedJson>>;
    using Elements = std::vector<OrderedJson>;

    OrderedJson();                          // null
    OrderedJson(const QJsonValue& value);   // NOLINT(google-explicit-constructor)
    OrderedJson(bool value);                // NOLINT(google-explicit-constructor)
    OrderedJson(std::int64_t value);        // NOLINT(google-explicit-constructor)
    OrderedJson(double value);              // NOLINT(google-explicit-constructor)
    OrderedJson(const std::string& value);  // NOLINT(google-explicit-constructor)
    OrderedJson(const char* value);         // NOLINT(google-explicit-constructor)

    static OrderedJson object();
    static OrderedJson array();
    // `value` with the keys of its objects in the order `model` has them, at every depth (an
    // object's member is shaped like the model's member of that key, an array's elements like the
    // model's first element); keys the model lacks follow, sorted.
    //   shapedLike({"a":1,"b":{"d":2,"c":3}}, {"b":{"c":0,"d":0},"a":0}) writes
    //       {"b":{"c":3,"d":2},"a":1}
    static OrderedJson shapedLike(const QJsonValue& value, const OrderedJson& model);

    // Object: sets `key` (appended at the end, or replaced in place when present). Returns *this.
    OrderedJson& set(const std::string& key, OrderedJson value);
    // Array: appends an element. Returns *this.
    OrderedJson& append(OrderedJson value);

    // Compact JSON text, UTF-8; 64-bit integers exact, doubles in shortest round-trip form.
    std::string toText() const;

  private:
    std::variant<std::nullptr_t, bool, std::int64_t, double, std::string, Elements, Members> value_;
};

}  // namespace corvella
