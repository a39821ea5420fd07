#include "corvella/trash.h"

#include <cerrno>
#include <filesystem>
#include <optional>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "corvella/internal/url_text.h"
#include "corvella/paths.h"
#include "corvella/posix_support.h"
#include "corvella/unique_fd.h"

namespace corvella {
namespace {

// Names tried for one file before giving up: NAME, NAME.2, ... NAME.<kMostNames>.
constexpr int kMostNames = 10000;

// A trash folder chosen for one file, and the place its note names.
struct TrashPlace {
    std::string folder;    // holds files/ and info/
    std::string location;  // absolute in the home trash, relative to the top folder elsewhere
};

// Makes the folder `path` with owner-only access unless it is there; 0 or the errno.
int makePrivateFolder(const std::string& path) {
    return mkdir(path.c_str(), 0700) == 0 || errno == EEXIST ? 0 : errno;
}

// Makes `folder` with its files/ and info/ folders; 0 or the errno.
int makeTrashFolders(const std::string& folder) {
    for (const std::string& path : {folder, folder + "/files", folder + "/info"}) {
        if (const int error = makePrivateFolder(path); error != 0) {
            return error;
        }
    }
    return 0;
}

// The top folder of the file system holding `path` (on device `device`): its highest ancestor
// on that device.
std::string topFolderOf(const std::string& path, dev_t device) {
    std::string top = path;
    for (;;) {
        const std::string_view parent = parentOf(top);
        const std::string up = parent.empty() ? std::string("/") : std::string(parent);
        struct stat info {};
        if (up == top || stat(up.c_str(), &info) != 0 || info.st_dev != device) {
            return top;
        }
        top = up;
    }
}

// The trash of the file system whose top folder is `top`, made when missing: $top/.Trash/$uid
// when $top/.Trash is a sticky folder of its own (no link), else $top/.Trash-$uid, which must be
// a folder (no link) of this user's.
std::optional<std::string> topTrashFolder(const std::string& top) {
    const std::string uid = std::to_string(getuid());
    const std::string base = top == "/" ? std::string() : top;
    struct stat shared {};
    if (lstat((base + "/.Trash").c_str(), &shared) == 0 && S_ISDIR(shared.st_mode) &&
        (shared.st_mode & S_ISVTX) != 0) {
        const std::string folder = base + "/.Trash/" + uid;
        if (makeTrashFolders(folder) == 0) {
            return folder;
        }
    }
    const std::string folder = base + "/.Trash-" + uid;
    struct stat own {};
    if (makeTrashFolders(folder) != 0 || lstat(folder.c_str(), &own) != 0 ||
        !S_ISDIR(own.st_mode) || own.st_uid != getuid()) {
        return std::nullopt;
    }
    return folder;
}

// The note of a trashed file: its place percent-encoded and the deletion date.
std::string trashInfoText(const std::string& location, const QDateTime& deletedAt) {
    return "[Trash Info]\nPath=" + internal::percentEncodedPath(location) + "\nDeletionDate=" +
           deletedAt.toLocalTime().toString("yyyy-MM-dd'T'HH:mm:ss").toStdString() + "\n";
}

// Writes the note `text` as `path`, which must not exist yet; 0 or the errno (EEXIST when taken).
int writeNewNote(const std::string& path, const std::string& text) {
    UniqueFd fd(open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (!fd.valid()) {
        return errno;
    }
    int error = writeAll(fd.get(), text.data(), text.size());
    if (const int closed = fd.close(); error == 0) {
        error = closed;
    }
    if (error != 0) {
        unlink(path.c_str());
    }
    return error;
}

}  // namespace

MadePath moveToTrash(const TrashRequest& request) {
    const std::string& path = request.path;
    const std::string what = "Cannot move " + quotedPath(path) + " to the trash";
    struct stat file {};
    if (lstat(path.c_str(), &file) != 0) {
        return {path, systemFailure(what, errno)};
    }
    std::error_code ignored;
    std::filesystem::create_directories(std::string(parentOf(request.homeTrash)), ignored);
    struct stat home {};
    TrashPlace place;
    if (makeTrashFolders(request.homeTrash) == 0 && stat(request.homeTrash.c_str(), &home) == 0 &&
        home.st_dev == file.st_dev) {
        place = {.folder = request.homeTrash, .location = path};
    } else {
        const std::string top = topFolderOf(path, file.st_dev);
        const std::optional<std::string> folder = topTrashFolder(top);
        if (!folder) {
            return {path, FileResult::failure(what + ": no trash can be made on its file system (" +
                                              quotedPath(top) + ")")};
        }
        place = {.folder = *folder, .location = path.substr(top == "/" ? 1 : top.size() + 1)};
    }

    const std::string text = trashInfoText(place.location, request.deletedAt);
    const std::string name(fileNameOf(path));
    for (int attempt = 1; attempt <= kMostNames; ++attempt) {
        const std::string entry = attempt == 1 ? name : name + "." + std::to_string(attempt);
        const std::string note = place.folder + "/info/" + entry + ".trashinfo";
        if (const int error = writeNewNote(note, text); error == EEXIST) {
            continue;
        } else if (error != 0) {
            return {path, systemFailure(what + ": cannot write " + quotedPath(note), error)};
        }
        const std::string target = place.folder + "/files/" + entry;
        const int moved = renameNoReplace(path, target);
        if (moved == 0) {
            return {target, FileResult::success()};
        }
        unlink(note.c_str());
        if (moved != EEXIST) {
            return {path, systemFailure(what, moved)};
        }
    }
    return {path, FileResult::failure(what + ": every name for it is taken in " +
                                      quotedPath(place.folder))};
}

}  // namespace corvella
