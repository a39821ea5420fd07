/*
 * Replaces a file by writing a temporary one beside it and renaming that over the target.
 * writeWholeFile opens the folder once and makes, renames and removes files relative to that
 * descriptor, so both names stay in one directory throughout.
 */
#include "cli/whole_file.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "corvella/file_copy.h"
#include "corvella/paths.h"
#include "corvella/unique_fd.h"
#include "textutil/checked_output.h"

namespace {

std::error_code systemError(int error) {
    return {error, std::generic_category()};
}

// The temporary file's name, made new in `folder`, and its descriptor.
struct TemporaryFile {
    std::string name;
    int descriptor = -1;
};

// O_EXCL makes openat fail with EEXIST when a name is taken, and only that leads to another try,
// up to 100. Any other failure returns at once with descriptor -1 and errno left for the caller.
TemporaryFile makeTemporaryFile(int folder) {
    constexpr int kAttempts = 100;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        std::string name = corvella::freshLeftoverName();
        const int descriptor =
            openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (descriptor >= 0 || errno != EEXIST) {
            return {std::move(name), descriptor};
        }
    }
    errno = EEXIST;
    return {};
}

}  // namespace

std::error_code writeWholeFile(const std::string& path, std::string_view text) {
    const std::string parent(corvella::parentOf(path));
    const std::string name(corvella::fileNameOf(path));
    const corvella::UniqueFd folder(
        open(parent.empty() ? "." : parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folder.valid()) {
        return systemError(errno);
    }
    const TemporaryFile temporary = makeTemporaryFile(folder.get());
    if (temporary.descriptor < 0) {
        return systemError(errno);
    }
    textutil::CheckedOutput file(temporary.descriptor);
    std::error_code error;
    struct stat existing {};
    // Copies the mode of the file being replaced: 0100640 & 07777 gives 0640. When fstatat finds
    // no file, the mode from openat stays.
    if (fstatat(folder.get(), name.c_str(), &existing, 0) == 0 &&
        fchmod(temporary.descriptor, existing.st_mode & 07777) != 0) {
        error = systemError(errno);
    }
    file.stream().write(text.data(), static_cast<std::streamsize>(text.size()));
    // The file is closed even after an earlier error, and the first error is the one kept.
    if (const std::error_code closed = file.close(textutil::CheckedOutput::Durability::onDisk);
        !error) {
        error = closed;
    }
    if (!error && renameat(folder.get(), temporary.name.c_str(), folder.get(), name.c_str()) != 0) {
        error = systemError(errno);
    }
    if (error) {
        unlinkat(folder.get(), temporary.name.c_str(), 0);
        return error;
    }
    // The rename has already happened, so an error from here means the new file is in place but
    // its folder entry may not have reached the disk.
    return fsync(folder.get()) == 0 ? std::error_code() : systemError(errno);
}
