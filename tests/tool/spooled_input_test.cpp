/*
 * Checks that SpooledInput::spool turns a stream that can be read only once into a copy that can
 * be opened by path repeatedly. A socket pair filled from a thread plays the stream, so spool
 * reads while the bytes are still being written. The result is a variant: the tests take the
 * SpooledInput alternative on success and the std::string alternative as the reason for a failure.
 * Listing the target folder shows whether a named file was left there.
 */
#include "tool/spooled_input.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <variant>

#include "support/small_file_system.h"
#include "support/temp_tree.h"

namespace tenvik {
namespace {

// A stream whose writing end a thread fills with `bytes` and closes; reading end for the test. A
// socket pair, so that a writer whose reader stops early gets EPIPE without a SIGPIPE.
class FilledStream {
  public:
    explicit FilledStream(std::string bytes) {
        int ends[2];
        EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
        reader_ = UniqueDescriptor(ends[0]);
        // The thread is needed because the bytes can exceed what the socket buffers hold, and a
        // send on the test's own thread would then block before anyone reads. The lambda owns the
        // writing end, so the reader sees the end of the stream once the thread is done.
        writer_ = std::thread([bytes = std::move(bytes), end = UniqueDescriptor(ends[1])] {
            std::size_t done = 0;
            while (done < bytes.size()) {
                const ssize_t written =
                    ::send(end.get(), bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
                // A reader that gave up early ends the thread quietly here, which the tests of
                // failed copies rely on.
                if (written <= 0) {
                    return;
                }
                done += static_cast<std::size_t>(written);
            }
        });
    }
    ~FilledStream() {
        // The reading end must close before the join: a writer blocked on a full buffer then fails
        // and returns, where otherwise the join would wait forever.
        reader_ = UniqueDescriptor();
        writer_.join();
    }
    FilledStream(const FilledStream&) = delete;
    FilledStream& operator=(const FilledStream&) = delete;

    int reader() const { return reader_.get(); }

  private:
    UniqueDescriptor reader_;
    std::thread writer_;
};

std::string contentOf(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// More than one piece of the copy, with every byte value.
std::string someBytes() {
    std::string bytes;
    for (int i = 0; i < 3'000'000; ++i) {
        // 7 and 256 share no factor, so any 256 consecutive i give each byte value once.
        bytes += static_cast<char>(i * 7 % 256);
    }
    return bytes;
}

TEST(TenvikSpooledInput, TheCopyHoldsWhatTheStreamGaveAndHasNoName) {
    testsupport::TempTree tree;
    const std::string folder = tree.mkdir("tmp");
    const std::string bytes = someBytes();
    FilledStream stream(bytes);
    auto spooled = SpooledInput::spool(stream.reader(), folder);
    ASSERT_TRUE(std::holds_alternative<SpooledInput>(spooled)) << std::get<std::string>(spooled);
    const SpooledInput& input = std::get<SpooledInput>(spooled);
    EXPECT_EQ(contentOf(input.path()), bytes);
    // Read twice, as the extraction does: each opening starts at the beginning.
    EXPECT_EQ(contentOf(input.path()), bytes);
    // The copy is still open here, so an empty listing means it has no directory entry, not that
    // it was already removed.
    EXPECT_EQ(testsupport::namesIn(folder), std::vector<std::string>{});
}

TEST(TenvikSpooledInput, AnEmptyStreamGivesAnEmptyCopy) {
    testsupport::TempTree tree;
    FilledStream stream("");
    auto spooled = SpooledInput::spool(stream.reader(), tree.path());
    ASSERT_TRUE(std::holds_alternative<SpooledInput>(spooled));
    EXPECT_EQ(contentOf(std::get<SpooledInput>(spooled).path()), "");
}

TEST(TenvikSpooledInput, AFolderThatIsNotThereSaysWhy) {
    testsupport::TempTree tree;
    FilledStream stream("x");
    const auto spooled = SpooledInput::spool(stream.reader(), tree.path("none"));
    EXPECT_EQ(std::get<std::string>(spooled),
              "cannot keep a copy in " + tree.path("none") + ": No such file or directory");
}

TEST(TenvikSpooledInput, AFullFileSystemSaysWhyAndLeavesNothing) {
    testsupport::TempTree tree;
    const std::string folder = tree.mkdir("small");
    // 1 << 20 is 1,048,576 bytes, less than the 3,000,000 of someBytes, so space runs out partway
    // through the copy.
    const testsupport::SmallFileSystem small(folder, 1 << 20);
    if (!small.mounted()) {
        GTEST_SKIP() << testsupport::SmallFileSystem::kWhyNot;
    }
    FilledStream stream(someBytes());
    const auto spooled = SpooledInput::spool(stream.reader(), folder);
    EXPECT_EQ(std::get<std::string>(spooled),
              "cannot keep a copy in " + folder + ": No space left on device");
    EXPECT_EQ(testsupport::namesIn(folder), std::vector<std::string>{});
}

TEST(TenvikSpooledInput, AReadFailureSaysWhy) {
    testsupport::TempTree tree;
    // A descriptor open for writing only cannot be read.
    const UniqueDescriptor writeOnly(::open(tree.write("w").c_str(), O_WRONLY | O_CLOEXEC));
    const auto spooled = SpooledInput::spool(writeOnly.get(), tree.path());
    EXPECT_EQ(std::get<std::string>(spooled), "Bad file descriptor");
}

}  // namespace
}  // namespace tenvik
