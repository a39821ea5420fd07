/*
 * Checks how a buffered output on a file descriptor reports failures, using a real file, a device
 * that is full and a pipe without a reader. An error shows on the stream or first at close(),
 * depending on whether the text outgrows the buffer.
 */
#include "textutil/checked_output.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "support/ignored_sigpipe.h"
#include "support/temp_tree.h"

namespace textutil {
namespace {

using testsupport::IgnoredSigpipe;

// Text longer than the output's buffer, so that it is written in several pieces.
std::string longText() {
    std::string text;
    // Each number and its comma add 2 to 6 bytes, 228,890 in all.
    for (int i = 0; i < 40'000; ++i) {
        text += std::to_string(i) + ',';
    }
    return text;
}

TEST(CheckedOutput, WritesEveryByteToAFile) {
    testsupport::TempTree tree;
    const std::string path = tree.path("out.json");
    const std::string text = longText();
    {
        CheckedOutput out(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
        out.stream() << text << '\n';
        EXPECT_TRUE(out.stream());
        EXPECT_EQ(out.close(), std::error_code());
        // Closing twice must repeat the first result, not fail on the closed descriptor.
        EXPECT_EQ(out.close(), std::error_code());
    }
    EXPECT_EQ(tree.read("out.json"), text + '\n');
}

TEST(CheckedOutput, AFullDeviceIsReportedAtClose) {
    CheckedOutput out(::open("/dev/full", O_WRONLY | O_CLOEXEC));
    // Less than the buffer holds: nothing fails before the bytes are written out.
    out.stream() << "\"AP8=\"\n";
    EXPECT_EQ(out.close(), std::error_code(ENOSPC, std::generic_category()));
    EXPECT_EQ(out.close(), std::error_code(ENOSPC, std::generic_category()));
}

TEST(CheckedOutput, TheFirstFailureIsKeptAndNothingFollowsIt) {
    const IgnoredSigpipe ignored;
    int ends[2];
    ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
    ::close(ends[0]);
    // The only reader is already gone, so the first write fails with EPIPE; the text outgrows the
    // buffer, so the stream shows it before close().
    CheckedOutput out(ends[1]);
    out.stream() << longText();
    EXPECT_FALSE(out.stream());
    EXPECT_EQ(out.close(), std::error_code(EPIPE, std::generic_category()));
}

}  // namespace
}  // namespace textutil
