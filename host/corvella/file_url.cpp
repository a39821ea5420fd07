#include "corvella/file_url.h"

#include <filesystem>
#include <system_error>

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QString>

#include <sys/stat.h>

#include "corvella/fu_files.h"
#include "corvella/internal/url_text.h"
#include "corvella/paths.h"
#include "corvella/posix_support.h"
#include "corvella/utf8.h"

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
    const std::string what = "Cannot move " + quotedPath(path_) + " to the trash";
    struct stat info {};
    if (lstat(path_.c_str(), &info) != 0) {
        return {path_, systemFailure(what, errno)};
    }
    if (!isUtf8(path_)) {
        return {path_, FileResult::failure(what + ": its path is not UTF-8, and the trash would " +
                                           "name another file")};
    }
    // Qt makes the home trash inside the data folder but not that folder itself: were it missing
    // (a new account), the trash would silently become the working folder.
    const QString dataFolder =
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (dataFolder.isEmpty() || !QDir().mkpath(dataFolder)) {
        return {path_, FileResult::failure(what + ": no data folder to keep the trash in")};
    }
    QFile file(QString::fromStdString(path_));
    if (!file.moveToTrash()) {
        return {path_, FileResult::failure(what + ": " + file.errorString().toStdString())};
    }
    // Qt names the file by its new place in the trash.
    return {file.fileName().toStdString(), FileResult::success()};
}

bool FileUrl::exists(std::int64_t minSizeInKB) const {
    return fu_fileExists(path_, minSizeInKB);
}

}  // namespace corvella
