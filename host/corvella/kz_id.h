#pragma once

#include <algorithm>
#include <concepts>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace corvella {

// Unique identifiers.
class KZId {
  public:
    // `prefix` + `second` + a random UUID text, then, with `useCounter`, "-" and a counter that
    // grows within the process. Unique across processes and calls.
    static std::string newId(const std::string& prefix = {}, const std::string& second = {},
                             bool useCounter = true);
};

// A record with a readable and writable text `id`.
template <class T>
concept KZIdentifiable = requires(T item) {
    { item.id } -> std::convertible_to<std::string>;
};

// Position of the first element of `list` whose id is `id`; none when there is none.
template <KZIdentifiable T>
std::optional<std::size_t> indexOf(const std::vector<T>& list, const std::string& id) {
    const auto found =
        std::find_if(list.begin(), list.end(), [&](const T& item) { return item.id == id; });
    if (found == list.end()) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(found - list.begin());
}

}  // namespace corvella
