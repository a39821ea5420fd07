/*
 * Hands out the names of a separated list one at a time, reading its descriptor in chunks. next()
 * cuts names from the unread part of the buffer and calls fill() when no separator is left in it,
 * so a name split over two reads is joined before it is returned. Once reading has ended or
 * failed, no further read is tried.
 */
#include "tool/name_list.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <system_error>
#include <utility>

namespace tenvik {
namespace {

constexpr std::size_t readSize = 64 * 1024;

}  // namespace

NameList::NameList(int descriptor, NameSeparator separator, UniqueDescriptor owned)
    : descriptor_(descriptor), separator_(separator), owned_(std::move(owned)) {}

bool NameList::fill() {
    std::array<char, readSize> bytes{};
    for (;;) {
        const ssize_t count = ::read(descriptor_, bytes.data(), bytes.size());
        if (count > 0) {
            // Bytes before start_ were already returned as names; dropping them here keeps just
            // the unfinished name ahead of the new bytes.
            buffer_.erase(0, start_);
            start_ = 0;
            buffer_.append(bytes.data(), static_cast<std::size_t>(count));
            return true;
        }
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count < 0) {
            failure_ = std::error_code(errno, std::generic_category()).message();
        }
        ended_ = true;
        return false;
    }
}

NameList::Next NameList::next() {
    const char separator = separator_ == NameSeparator::nul ? '\0' : '\n';
    for (;;) {
        const auto end = buffer_.find(separator, start_);
        if (end != std::string::npos) {
            std::string name = buffer_.substr(start_, end - start_);
            start_ = end + 1;
            if (!name.empty()) {
                return {std::move(name), {}};
            }
            continue;
        }
        if (ended_ || !fill()) {
            // Checked before the leftover bytes, so a name cut short by a read error is not
            // returned as if whole. The failure stays set, and later calls report it again.
            if (!failure_.empty()) {
                return {std::nullopt, failure_};
            }
            // The last name needs no separator after it.
            std::string name = buffer_.substr(start_);
            // Emptied so that the call after the last name finds nothing and reports the end.
            buffer_.clear();
            start_ = 0;
            if (!name.empty()) {
                return {std::move(name), {}};
            }
            return {};
        }
    }
}

std::variant<NameList, std::string> openNameList(const std::string& path, int input,
                                                 NameSeparator separator) {
    if (path == "-") {
        return NameList(input, separator);
    }
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) {
        return std::error_code(errno, std::generic_category()).message();
    }
    // A directory opens without error here; its failure comes from the first read, through next().
    return NameList(descriptor, separator, UniqueDescriptor(descriptor));
}

}  // namespace tenvik
