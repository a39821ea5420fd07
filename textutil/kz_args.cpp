/*
 * Reads options out of an argument list by finding a label and taking the argument a number of
 * places after it. The value and presence lookups of ArgumentList go through labelIndex, then
 * fetch by position with getArgument, and the numeric ones parse the fetched text strictly. The
 * static KZArgs operations here read the process arguments again on a call, build a temporary
 * ArgumentList and forward to it, so they share no state. Results are returned by value and
 * outlive that temporary.
 */
#include "textutil/kz_args.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>

namespace textutil {
namespace {

// A decimal integer: an optional "+" or "-", then one or more digits and nothing else,
// within the signed 64-bit range.
std::optional<std::int64_t> parseInteger(std::string_view text) {
    std::string_view digits = text;
    // The sign is set aside for the digit check, so "+-5" leaves "-5" and is refused, and a lone
    // "-" leaves nothing.
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
        digits.remove_prefix(1);
    }
    if (digits.empty() ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    // std::from_chars takes a leading "-" but not a "+", so the plus must go first. The digit
    // check above has already proved that text is not empty.
    if (text.front() == '+') {
        text.remove_prefix(1);
    }
    std::int64_t value = 0;
    // The syntax is settled by now, so what can still fail is the range: "9223372036854775808" is
    // refused, while the same digits after a "-" fit.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

// A decimal number in the forms "12", "-1.5", "+2e3", ".5", "inf" or "nan", nothing around it.
std::optional<double> parseNumber(std::string_view text) {
    // As in parseInteger, std::from_chars refuses a "+". It is dropped unless another sign
    // follows; otherwise "+-5" would be read as -5.
    if (text.size() > 1 && text.front() == '+' && text[1] != '-' && text[1] != '+') {
        text.remove_prefix(1);
    }
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end test refuses trailing text: "12px" stops after "12" and gives no value. A number
    // outside the range of double, such as "1e999", sets error.
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

// The process's arguments from /proc/self/cmdline: each one ends with a NUL byte.
std::vector<std::string> readProcessArguments() {
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    std::vector<std::string> arguments;
    // Reading up to the NUL keeps empty arguments as empty entries, and the closing NUL adds no
    // extra one. When the file cannot be opened the loop does not run and the list is empty.
    for (std::string argument; std::getline(in, argument, '\0');) {
        arguments.push_back(argument);
    }
    return arguments;
}

}  // namespace

ArgumentList::ArgumentList(std::vector<std::string> arguments) : arguments_(std::move(arguments)) {}

std::string ArgumentList::getArgument(std::int64_t index) const {
    // Both bounds are checked while the index is still signed, as a negative one would turn into a
    // huge std::size_t.
    if (index < 0 || index >= std::ssize(arguments_)) {
        return {};
    }
    return arguments_[static_cast<std::size_t>(index)];
}

std::optional<std::int64_t> ArgumentList::labelIndex(std::string_view label) const {
    // The search steps over the program's path, or over nothing when the list is empty, since
    // stepping past the end is undefined. With {"prog", "-n", "5"} the label "-n" gives 1, counted
    // from the list's start.
    const auto found = std::find(std::next(arguments_.begin(), arguments_.empty() ? 0 : 1),
                                 arguments_.end(), label);
    if (found == arguments_.end()) {
        return std::nullopt;
    }
    return std::distance(arguments_.begin(), found);
}

std::optional<std::string> ArgumentList::getArgumentValue(std::string_view label) const {
    const auto index = labelIndex(label);
    if (!index) {
        return std::nullopt;
    }
    // A label that is the last argument yields an empty string, not an absent value, because
    // getArgument answers an index past the end that way.
    return getArgument(*index + 1);
}

std::string ArgumentList::getArgumentValue(std::string_view label, std::string_view def) const {
    return getArgumentValueOffset(label, def, 1);
}

std::string ArgumentList::getArgumentValueOffset(std::string_view label, std::string_view def,
                                                 std::int64_t offset) const {
    const auto index = labelIndex(label);
    // The default covers just a missing label; an offset that leads outside the list gives the
    // empty string.
    return index ? getArgument(*index + offset) : std::string(def);
}

double ArgumentList::getArgumentValueOffset(std::string_view label, double def,
                                            std::int64_t offset) const {
    const auto index = labelIndex(label);
    if (!index) {
        return def;
    }
    // An offset outside the list ends in def too: getArgument returns an empty string, which
    // parseNumber refuses.
    return parseNumber(getArgument(*index + offset)).value_or(def);
}

std::optional<double> ArgumentList::getArgumentDouble(std::string_view label, double def) const {
    const auto value = getArgumentValue(label);
    // Unlike the offset form, text that is no number comes back as absent, so a caller can tell a
    // bad value from a missing label.
    return value ? parseNumber(*value) : def;
}

std::optional<std::int64_t> ArgumentList::getArgumentInt(std::string_view label,
                                                         std::int64_t def) const {
    const auto value = getArgumentValue(label);
    return value ? parseInteger(*value) : def;
}

bool ArgumentList::isArgumentPresent(std::string_view label) const {
    return labelIndex(label).has_value();
}

std::vector<std::string> KZArgs::getArgs() {
    return readProcessArguments();
}

ArgumentList KZArgs::arguments() {
    return ArgumentList(readProcessArguments());
}

std::string KZArgs::getArgument(std::int64_t index) {
    return arguments().getArgument(index);
}

std::optional<std::string> KZArgs::getArgumentValue(std::string_view label) {
    return arguments().getArgumentValue(label);
}

std::string KZArgs::getArgumentValue(std::string_view label, std::string_view def) {
    return arguments().getArgumentValue(label, def);
}

std::string KZArgs::getArgumentValueOffset(std::string_view label, std::string_view def,
                                           std::int64_t offset) {
    return arguments().getArgumentValueOffset(label, def, offset);
}

double KZArgs::getArgumentValueOffset(std::string_view label, double def, std::int64_t offset) {
    return arguments().getArgumentValueOffset(label, def, offset);
}

std::optional<double> KZArgs::getArgumentDouble(std::string_view label, double def) {
    return arguments().getArgumentDouble(label, def);
}

std::optional<std::int64_t> KZArgs::getArgumentInt(std::string_view label, std::int64_t def) {
    return arguments().getArgumentInt(label, def);
}

bool KZArgs::isArgumentPresent(std::string_view label) {
    return arguments().isArgumentPresent(label);
}

}  // namespace textutil
