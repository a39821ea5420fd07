#include "corvella/file_url.h"

#include <filesystem>
#include <system_error>

#include <QDateTime>
#include <QStandardPaths>
#include <QString>

#include "corvella/fu_files.h"
#include "corvella/internal/url_text.h"
#include "corvella/paths.h"
#include "corvella/posix_support.h"
#include "corvella/trash.h"

namespace corvella {
namespace {

// The absolute, lexically normal form of `path`, without a trailing "/" unless it is the root.
std::string normalPath(const std::string& path) {
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(path, error);
    if (error) {
        absolute = std::filesystem::path("/") / path;
    }
    std::string normal = absolute.lexically_normal().string();
    while (normal.size() > 1 && normal.back() == '/') {
        normal.pop_back();
    }
    return normal;
}

}  // namespace

FileUrl FileUrl::fromPath(const std::string& path) {
    return FileUrl(normalPath(path));
}

std::optional<FileUrl> FileUrl::fromString(const std::string& text) {
    const std::optional<std::string> path = internal::pathOfFileUrl(text);
    if (!path) {
        return std::nullopt;
    }
    return fromPath(*path);
}

std::string FileUrl::toString() const {
    return "file://" + internal::percentEncodedPath(path_);
}

std::string FileUrl::lastPathComponent() const {
    return fu_getFileNameFromPath(path_);
}

FileUrl FileUrl::parent() const {
    const std::string_view folder = parentOf(path_);
    return FileUrl(folder.empty() ? std::string("/") : std::string(folder));
}

FileUrl FileUrl::append(const std::string& component, Then then) const {
    const FileUrl result = fromPath(path_ + "/" + component);
    if (then == Then::createParent) {
        // A folder that cannot be made fails the operation on the result, which says why.
        static_cast<void>(fu_createFolder(result.parent().path()));
    }
    return result;
}

MadePath FileUrl::moveToTrash() const {
    const QString dataFolder =
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (dataFolder.isEmpty()) {
        return {path_, FileResult::failure("Cannot move " + quotedPath(path_) +
                                           " to the trash: no data folder to keep the trash in")};
    }
    return corvella::moveToTrash({.path = path_,
                                  .homeTrash = dataFolder.toStdString() + "/Trash",
                                  .deletedAt = QDateTime::currentDateTime()});
}

bool FileUrl::exists(std::int64_t minSizeInKB) const {
    return fu_fileExists(path_, minSizeInKB);
}

}  // namespace corvella
