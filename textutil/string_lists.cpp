/*
 * Computes a two-way difference of string lists by running the same one-way lookup in each
 * direction. Entries are looked up by their canonical form but returned with their own bytes, so
 * two spellings of "é" count as equal. The case-ignoring variant lower-cases both lists first and
 * then takes the same path.
 */
#include "textutil/string_lists.h"

#include "textutil/text_match.h"
#include "textutil/unicode_forms.h"

#include <unordered_set>

namespace textutil {

namespace {

// The entries of from whose exact form does not occur in other.
StringList missingFrom(const StringList& from, const StringList& other) {
    std::unordered_set<std::string> present;
    for (const std::string& entry : other) {
        present.insert(comparableForm(entry, Comparison::exact));
    }
    StringList missing;
    for (const std::string& entry : from) {
        // This tests membership, not counts: {"a", "a"} against {"a"} leaves nothing, while
        // against an empty list both entries stay.
        if (present.count(comparableForm(entry, Comparison::exact)) == 0) {
            missing.push_back(entry);
        }
    }
    return missing;
}

StringList lowercasedAll(const StringList& list) {
    StringList result;
    result.reserve(list.size());
    for (const std::string& entry : list) {
        result.push_back(lowercased(entry));
    }
    return result;
}

}  // namespace

std::pair<StringList, StringList> stringArraysDifferences(const StringList& array0,
                                                          const StringList& array1) {
    return {missingFrom(array0, array1), missingFrom(array1, array0)};
}

std::pair<StringList, StringList> stringArraysDifferencesWithIgnoreCase(const StringList& array0,
                                                                        const StringList& array1) {
    return stringArraysDifferences(lowercasedAll(array0), lowercasedAll(array1));
}

}  // namespace textutil
