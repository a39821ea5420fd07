#pragma once
// Small search utilities: case-insensitive "does this occur" tests and the searchable-element
// interface used by filtered lists.

#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace textutil {

// Stateless helpers.
struct KZSearch {
    // Whether the lower-cased text occurs in the lower-cased string; an empty text never does.
    static bool find(std::string_view text, std::string_view in);
    // Whether find is true for at least one entry.
    static bool find(std::string_view text, const std::vector<std::string>& in);
    // The decimal text of the value, or the empty string when absent.
    static std::string string(std::optional<int> value);
    // The shortest decimal text reading back to the value (2.5, 3.0), or the empty string.
    static std::string string(std::optional<float> value);
};

// An element that can tell whether it matches a query text.
class KZSearchable {
  public:
    virtual ~KZSearchable() = default;
    virtual bool kzSearchMatches(std::string_view query) const = 0;
};

// True for an empty query; otherwise true as soon as one piece of the query occurs in s,
// case-insensitive. The query is cut after every " ", ".", ",", ";", ":", "!" and "?", each
// piece keeping its separator at its end; a final piece without separator counts when not empty.
bool kzSearchContains(std::string_view s, std::string_view query);

// Copies of the elements, in order, that match the query.
template <typename Element>
requires std::is_base_of_v<KZSearchable, Element> std::vector<Element> kzSearchContains(
    const std::vector<Element>& elements, std::string_view query) {
    std::vector<Element> matching;
    for (const Element& element : elements) {
        if (element.kzSearchMatches(query)) {
            matching.push_back(element);
        }
    }
    return matching;
}

}  // namespace textutil
