#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// The files of a listing by name, built once per batch: the positions of every listed path whose
// file name equals a given name (whole name with extension, case-sensitive, canonically
// equivalent Unicode forms equal), in listing order.
class NameIndex {
  public:
    explicit NameIndex(const std::vector<std::string>& listing);

    // Positions in the listing of the paths named `fileName`, in listing order.
    const std::vector<std::size_t>& positionsOf(const std::string& fileName) const;

    // The form names are compared in: NFC, which is the name itself for ASCII (and for bytes
    // that are not UTF-8).
    static std::string comparableName(std::string_view fileName);

  private:
    std::unordered_map<std::string, std::vector<std::size_t>> positions_;
};
