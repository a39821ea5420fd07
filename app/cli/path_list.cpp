/*
 * Gathers the paths a command works on from its words and, when one is named, from a list file or
 * standard input. The list is read whole into memory, then cut at the separator. An error travels
 * back as a message in the result, with no paths beside it.
 */
#include "cli/path_list.h"

#include <algorithm>
#include <cerrno>
#include <system_error>

#include <fcntl.h>

namespace {

// A descriptor opened for reading, closed at the end of its scope; standard input is read, not
// closed.
class ReadDescriptor {
  public:
    // A failed open leaves a negative descriptor, which readPathList tests for.
    ReadDescriptor(const std::string& file, int standardInput)
        : descriptor_(file == "-" ? standardInput : ::open(file.c_str(), O_RDONLY | O_CLOEXEC)),
          owned_(file != "-") {}
    ~ReadDescriptor() {
        if (owned_ && descriptor_ >= 0) {
            ::close(descriptor_);
        }
    }
    // A copy would close the same descriptor a second time.
    ReadDescriptor(const ReadDescriptor&) = delete;
    ReadDescriptor& operator=(const ReadDescriptor&) = delete;

    [[nodiscard]] int get() const { return descriptor_; }

  private:
    int descriptor_;
    bool owned_;
};

// Every byte `descriptor` gives until its end, or the error that stopped the reading.
std::error_code readAll(int descriptor, std::string& text) {
    char buffer[1 << 16];
    for (;;) {
        const ssize_t count = ::read(descriptor, buffer, sizeof buffer);
        if (count == 0) {
            return {};
        }
        // A read interrupted by a signal (EINTR) falls through both tests below and is tried
        // again.
        if (count < 0 && errno != EINTR) {
            return {errno, std::generic_category()};
        }
        if (count > 0) {
            text.append(buffer, static_cast<std::size_t>(count));
        }
    }
}

}  // namespace

PathListResult readPathList(const PathListSource& source, int standardInput) {
    // value_or returns a new string, which this reference keeps alive until the function ends.
    const std::string& file = source.file.value_or("-");
    const ReadDescriptor descriptor(file, standardInput);
    std::string text;
    // errno is read straight after the failed open, before another call can change it.
    const std::error_code error = descriptor.get() < 0
                                      ? std::error_code(errno, std::generic_category())
                                      : readAll(descriptor.get(), text);
    if (error) {
        return {std::nullopt, "--files-from cannot read " + file + ": " + error.message()};
    }
    const char separator = source.separator == PathSeparator::null ? '\0' : '\n';
    std::vector<std::string> paths;
    // A last entry without a separator ends at the end of the text. For "a\n\nb" the entries are
    // "a" at 0, an empty one at 2, which is skipped, and "b" at 3.
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = std::min(text.find(separator, start), text.size());
        if (end > start) {
            paths.push_back(text.substr(start, end - start));
        }
        start = end + 1;
    }
    if (paths.empty()) {
        return {std::nullopt, "--files-from " + file + " lists no path"};
    }
    return {std::move(paths), {}};
}

PathListResult droppedPathsOf(const std::vector<std::string>& words, const PathListSource& source) {
    std::vector<std::string> paths = words;
    // Without a list file standard input is not read, and no words then give an empty list, not an
    // error.
    if (source.file) {
        PathListResult listed = readPathList(source);
        if (!listed.paths) {
            return listed;
        }
        paths.insert(paths.end(), listed.paths->begin(), listed.paths->end());
    }
    for (std::string& path : paths) {
        path = absolutePath(path);
    }
    return {std::move(paths), {}};
}
