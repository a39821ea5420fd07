#include "corvella/file_result.h"

#include <gtest/gtest.h>

namespace corvella {
namespace {

TEST(FileResultTest, SuccessHasNoReason) {
    const FileResult result = FileResult::success();
    EXPECT_TRUE(result.ok());
    EXPECT_TRUE(static_cast<bool>(result));
    EXPECT_EQ(result.error(), "");
}

TEST(FileResultTest, FailureKeepsItsReason) {
    const FileResult result = FileResult::failure("cannot open \"/s/x\": Permission denied");
    EXPECT_FALSE(result.ok());
    EXPECT_FALSE(static_cast<bool>(result));
    EXPECT_EQ(result.error(), "cannot open \"/s/x\": Permission denied");
}

// A failure built from a reason that came out empty is still a failure, with a text to show.
TEST(FileResultTest, FailureWithoutReasonIsNoSuccess) {
    const FileResult result = FileResult::failure("");
    EXPECT_FALSE(result.ok());
    EXPECT_FALSE(static_cast<bool>(result));
    EXPECT_EQ(result.error(), "unknown failure");
}

}  // namespace
}  // namespace corvella
