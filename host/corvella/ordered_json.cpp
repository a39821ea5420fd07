/*
 * Holds a JSON value as a variant and writes it as compact text; object keys keep their order
 * because an object is a vector of pairs, not a map. A tree comes from converting a QJsonValue,
 * from object() or array() filled by set() or append(), or from shapedLike(), which orders a Qt
 * value after a model. The kind must be chosen before filling, since set() and append() throw on
 * any other kind, null included. toText() then walks the tree recursively.
 */
#include "corvella/ordered_json.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <stdexcept>

#include <QCborValue>
#include <QJsonArray>
#include <QJsonObject>

#include "corvella/utf8.h"

namespace corvella {

namespace {

constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";

// Appends `text` as a JSON string: quotes and backslashes escaped, control characters as
// \u00XX, UTF-8 passed through, and each byte that is not valid UTF-8 replaced by U+FFFD so the
// result always parses.
void appendString(std::string& out, std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    out.push_back('"');
    std::size_t at = 0;
    while (at < text.size()) {
        // Where char is signed, a UTF-8 byte such as 0xC3 would be negative and pass the c < 0x20
        // test as a control character.
        const auto c = static_cast<unsigned char>(text[at]);
        if (c == '"' || c == '\\') {
            out.push_back('\\');
            out.push_back(static_cast<char>(c));
            ++at;
        } else if (c < 0x20) {
            out.append("\\u00");
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 0x0F]);
            ++at;
        } else if (const std::size_t length = utf8SequenceLength(text, at); length > 0) {
            out.append(text.substr(at, length));
            at += length;
        } else {
            out.append(kReplacementCharacter);
            // Only one byte is skipped, so a valid sequence that starts right after a bad byte is
            // still kept.
            ++at;
        }
    }
    out.push_back('"');
}

// Shortest text that reads back as the same double; null for infinities and NaN, which JSON
// cannot hold.
void appendDouble(std::string& out, double value) {
    if (!std::isfinite(value)) {
        out.append("null");
        return;
    }
    // The shortest form of a double takes at most 24 characters, as in -2.2250738585072014e-308.
    // to_chars writes no terminating zero, so the end comes from result.ptr.
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

void appendInteger(std::string& out, std::int64_t value) {
    // The longest value, -9223372036854775808, takes 20 characters.
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

OrderedJson fromQtNumber(const QJsonValue& value) {
    // QJsonValue keeps 64-bit integers exactly; its CBOR form tells them apart from doubles.
    const QCborValue number = QCborValue::fromJsonValue(value);
    if (number.isInteger()) {
        return OrderedJson(static_cast<std::int64_t>(number.toInteger()));
    }
    return OrderedJson(value.toDouble());
}

}  // namespace

OrderedJson::OrderedJson() : value_(nullptr) {}

// Starting from null lets the Null and Undefined cases leave the value as it is. Arrays and
// objects recurse through this same constructor.
OrderedJson::OrderedJson(const QJsonValue& value) : value_(nullptr) {
    switch (value.type()) {
        case QJsonValue::Bool:
            value_ = value.toBool();
            break;
        case QJsonValue::Double:
            *this = fromQtNumber(value);
            break;
        case QJsonValue::String:
            value_ = value.toString().toStdString();
            break;
        case QJsonValue::Array: {
            Elements elements;
            for (const QJsonValue& element : value.toArray()) {
                elements.emplace_back(element);
            }
            value_ = std::move(elements);
            break;
        }
        case QJsonValue::Object: {
            // Keys in a QJsonObject are already unique, so members are appended directly, without
            // the search that set() makes.
            Members members;
            const QJsonObject object = value.toObject();
            for (auto it = object.begin(); it != object.end(); ++it) {
                members.emplace_back(it.key().toStdString(), OrderedJson(it.value()));
            }
            value_ = std::move(members);
            break;
        }
        case QJsonValue::Null:
        case QJsonValue::Undefined:
            break;
    }
}

OrderedJson::OrderedJson(bool value) : value_(value) {}
OrderedJson::OrderedJson(std::int64_t value) : value_(value) {}
OrderedJson::OrderedJson(double value) : value_(value) {}
OrderedJson::OrderedJson(const std::string& value) : value_(value) {}
// Without this overload a string literal would choose the bool constructor, since pointer to bool
// is a built-in conversion, and be written as true. The pointer must not be null.
OrderedJson::OrderedJson(const char* value) : value_(std::string(value)) {}

OrderedJson OrderedJson::object() {
    OrderedJson json;
    json.value_ = Members{};
    return json;
}

OrderedJson OrderedJson::array() {
    OrderedJson json;
    json.value_ = Elements{};
    return json;
}

OrderedJson OrderedJson::shapedLike(const QJsonValue& value, const OrderedJson& model) {
    // Static because elementModel may refer to it. Being null, it holds no members or elements, so
    // everything shaped by it falls back to sorted keys.
    static const OrderedJson kNoModel;
    if (value.isArray()) {
        const auto* modelElements = std::get_if<Elements>(&model.value_);
        const OrderedJson& elementModel =
            modelElements != nullptr && !modelElements->empty() ? modelElements->front() : kNoModel;
        OrderedJson shaped = array();
        for (const QJsonValue& element : value.toArray()) {
            shaped.append(shapedLike(element, elementModel));
        }
        return shaped;
    }
    if (!value.isObject()) {
        return OrderedJson(value);
    }
    const QJsonObject object = value.toObject();
    OrderedJson shaped = OrderedJson::object();
    // First pass: the model's keys in the model's order. A key that the value lacks is skipped, so
    // nothing of the model's own data reaches the result. A model that is not an object leaves all
    // keys to the second pass.
    if (const auto* modelMembers = std::get_if<Members>(&model.value_)) {
        for (const auto& [key, memberModel] : *modelMembers) {
            const auto found = object.constFind(QString::fromStdString(key));
            if (found != object.constEnd()) {
                shaped.set(key, shapedLike(*found, memberModel));
            }
        }
    }
    // QJsonObject iterates in sorted key order; set() keeps a key already placed where it is.
    auto& members = std::get<Members>(shaped.value_);
    // Second pass: the keys the model lacks, converted with no model. With value {"a":1,"b":2} and
    // model {"b":0}, the first pass places b and this one appends a, giving {"b":2,"a":1}.
    for (auto it = object.begin(); it != object.end(); ++it) {
        const std::string key = it.key().toStdString();
        const bool placed = std::any_of(members.begin(), members.end(),
                                        [&](const auto& member) { return member.first == key; });
        if (!placed) {
            members.emplace_back(key, OrderedJson(it.value()));
        }
    }
    return shaped;
}

OrderedJson& OrderedJson::set(const std::string& key, OrderedJson value) {
    auto* members = std::get_if<Members>(&value_);
    if (members == nullptr) {
        throw std::logic_error("OrderedJson::set on a value that is not an object");
    }
    // This search keeps keys unique, which toText() relies on: it writes each member without
    // looking for duplicates. Its cost grows with the number of members.
    for (auto& member : *members) {
        if (member.first == key) {
            member.second = std::move(value);
            return *this;
        }
    }
    members->emplace_back(key, std::move(value));
    return *this;
}

OrderedJson& OrderedJson::append(OrderedJson value) {
    auto* elements = std::get_if<Elements>(&value_);
    if (elements == nullptr) {
        throw std::logic_error("OrderedJson::append on a value that is not an array");
    }
    // The argument is a separate object by now, so even appending an array to itself is well
    // defined.
    elements->push_back(std::move(value));
    return *this;
}

std::string OrderedJson::toText() const {
    // There is one overload for each alternative of the variant, and visit calls the exact match,
    // so an integer is not written through the double form.
    struct Writer {
        std::string& out;
        void operator()(std::nullptr_t) const { out.append("null"); }
        void operator()(bool value) const { out.append(value ? "true" : "false"); }
        void operator()(std::int64_t value) const { appendInteger(out, value); }
        void operator()(double value) const { appendDouble(out, value); }
        void operator()(const std::string& value) const { appendString(out, value); }
        void operator()(const Elements& elements) const {
            out.push_back('[');
            for (std::size_t i = 0; i < elements.size(); ++i) {
                if (i > 0) {
                    out.push_back(',');
                }
                // Each nested value builds its own string, which is then copied into the parent's,
                // so deep text is copied once per level and the recursion is as deep as the
                // nesting.
                out.append(elements[i].toText());
            }
            out.push_back(']');
        }
        void operator()(const Members& members) const {
            out.push_back('{');
            // The comma goes before each member but the first, so an empty object gives "{}".
            for (std::size_t i = 0; i < members.size(); ++i) {
                if (i > 0) {
                    out.push_back(',');
                }
                // Keys go through the same escaping as string values, so a quote or a bad byte in
                // a key cannot break the text.
                appendString(out, members[i].first);
                out.push_back(':');
                out.append(members[i].second.toText());
            }
            out.push_back('}');
        }
    };
    std::string out;
    std::visit(Writer{out}, value_);
    return out;
}

}  // namespace corvella
