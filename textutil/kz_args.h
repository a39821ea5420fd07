#pragma once
// The argument reader: options looked up by label in a program's argument list.
// ArgumentList and KZArgs's argument operations are the textutil_args library, which needs no
// ICU; KZArgs::getAppPath and KZArgs::appPathFromBundlePath count characters and are in textutil
// (kz_args_app_path.cpp).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace textutil {

// The reader's rules over one argument list, whose index 0 is the program's own path.
// The label search: the first argument at index 1 or later that equals the label exactly gives
// the index i; the label's value is the argument at i + 1 (or i + offset).
class ArgumentList {
  public:
    explicit ArgumentList(std::vector<std::string> arguments);

    // Every argument, the program's path first.
    const std::vector<std::string>& getArgs() const { return arguments_; }
    // The argument at `index`; the empty string when the index is outside the list.
    std::string getArgument(std::int64_t index) const;
    // The label's value; absent when the label is not among the arguments.
    std::optional<std::string> getArgumentValue(std::string_view label) const;
    // The label's value; `def` when the label is not among the arguments.
    std::string getArgumentValue(std::string_view label, std::string_view def) const;
    // The argument `offset` places after the label; `def` when the label is not found.
    std::string getArgumentValueOffset(std::string_view label, std::string_view def,
                                       std::int64_t offset) const;
    // The argument `offset` places after the label read as a decimal number; `def` when the
    // label is not found or that argument is not a number.
    double getArgumentValueOffset(std::string_view label, double def, std::int64_t offset) const;
    // The label's value read as a decimal number, `def` when the label is not found; absent
    // when the value is not a number.
    std::optional<double> getArgumentDouble(std::string_view label, double def) const;
    // The label's value read as a decimal integer (optional sign, digits, within 64 bits),
    // `def` when the label is not found; absent when the value is not such an integer.
    std::optional<std::int64_t> getArgumentInt(std::string_view label, std::int64_t def) const;
    // Whether an argument at index 1 or later equals the label.
    bool isArgumentPresent(std::string_view label) const;

  private:
    std::optional<std::int64_t> labelIndex(std::string_view label) const;

    std::vector<std::string> arguments_;
};

// The argument reader over the process's own arguments, read afresh on every call.
// Each operation applies the rule of the ArgumentList operation of the same name.
class KZArgs {
  public:
    KZArgs() = delete;

    // The process arguments as the operating system gave them, the program's path first.
    static std::vector<std::string> getArgs();
    // The process arguments as an ArgumentList.
    static ArgumentList arguments();
    // The folder holding the running program, passed through appPathFromBundlePath (textutil).
    static std::string getAppPath();
    // The rule of getAppPath on a bundle path: when its last three characters are "app", the
    // path without its last seven characters (empty when shorter); otherwise the path unchanged
    // (textutil).
    static std::string appPathFromBundlePath(std::string_view bundlePath);

    static std::string getArgument(std::int64_t index);
    static std::optional<std::string> getArgumentValue(std::string_view label);
    static std::string getArgumentValue(std::string_view label, std::string_view def);
    static std::string getArgumentValueOffset(std::string_view label, std::string_view def,
                                              std::int64_t offset);
    static double getArgumentValueOffset(std::string_view label, double def, std::int64_t offset);
    static std::optional<double> getArgumentDouble(std::string_view label, double def);
    static std::optional<std::int64_t> getArgumentInt(std::string_view label, std::int64_t def);
    static bool isArgumentPresent(std::string_view label);
};

}  // namespace textutil
