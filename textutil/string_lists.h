#pragma once
// Differences between two lists of strings.

#include <string>
#include <utility>
#include <vector>

namespace textutil {

using StringList = std::vector<std::string>;

// The entries of array0 not found in array1, and the entries of array1 not found in array0;
// each in its list's order, duplicates kept, compared exactly.
std::pair<StringList, StringList> stringArraysDifferences(const StringList& array0,
                                                          const StringList& array1);
// Both lists lower-cased, then stringArraysDifferences; the results are lower-cased.
std::pair<StringList, StringList> stringArraysDifferencesWithIgnoreCase(const StringList& array0,
                                                                        const StringList& array1);

}  // namespace textutil
