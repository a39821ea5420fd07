/*
 * Reduces what a stat call reports to the few values by which two looks at a file are compared.
 * Lookups by path, by folder entry and by open descriptor all end in factsFrom, so sameState can
 * compare facts whichever way each was obtained.
 */
#include "corvella/file_facts.h"

#include <fcntl.h>
#include <sys/stat.h>

namespace corvella {

FileFacts factsFrom(const struct stat& info) {
    // The seconds are widened to 64 bits before they are multiplied: 2 s and 5 ns give
    // 2'000'000'005.
    return FileFacts{
        .identity = {info.st_dev, info.st_ino},
        .isAlias = S_ISLNK(info.st_mode),
        .size = S_ISREG(info.st_mode) ? static_cast<std::int64_t>(info.st_size) : 0,
        .modifiedNs =
            static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec,
        .ownerCanWrite = (info.st_mode & S_IWUSR) != 0,
    };
}

std::optional<FileFacts> fu_fileFacts(const std::string& path, Links links) {
    return fu_fileFactsAt(AT_FDCWD, path, links);
}

std::optional<FileFacts> fu_fileFactsAt(int folder, const std::string& name, Links links) {
    struct stat info {};
    if (fstatat(folder, name.c_str(), &info, links == Links::followed ? 0 : AT_SYMLINK_NOFOLLOW) !=
        0) {
        return std::nullopt;
    }
    return factsFrom(info);
}

bool sameState(const FileFacts& a, const FileFacts& b) {
    return a.identity == b.identity && a.size == b.size && a.modifiedNs == b.modifiedNs;
}

std::optional<FileFacts> fu_fileFactsOf(int fd) {
    struct stat info {};
    if (fstat(fd, &info) != 0) {
        return std::nullopt;
    }
    return factsFrom(info);
}

}  // namespace corvella
