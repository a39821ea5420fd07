#include "engine/name_index.h"

#include <algorithm>

#include <QByteArray>
#include <QString>

namespace {

std::string_view fileNameOf(std::string_view path) {
    const auto slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

}  // namespace

NameIndex::NameIndex(const std::vector<std::string>& listing) {
    positions_.reserve(listing.size());
    for (std::size_t i = 0; i < listing.size(); ++i) {
        positions_[comparableName(fileNameOf(listing[i]))].push_back(i);
    }
}

const std::vector<std::size_t>& NameIndex::positionsOf(const std::string& fileName) const {
    static const std::vector<std::size_t> none;
    const auto found = positions_.find(comparableName(fileName));
    return found == positions_.end() ? none : found->second;
}

std::string NameIndex::comparableName(std::string_view fileName) {
    const bool ascii = std::all_of(fileName.begin(), fileName.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (ascii) {
        return std::string(fileName);
    }
    const QByteArray bytes(fileName.data(), static_cast<qsizetype>(fileName.size()));
    const QString text = QString::fromUtf8(bytes);
    if (text.toUtf8() != bytes) {
        // Not UTF-8: decoding would fold distinct names into one, so compare the bytes.
        return std::string(fileName);
    }
    return text.normalized(QString::NormalizationForm_C).toStdString();
}
