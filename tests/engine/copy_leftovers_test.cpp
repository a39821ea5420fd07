/*
 * Checks which leftover copies removeAbandonedCopies deletes: of four listed paths, just the
 * regular file beneath the opened root whose last write is over an hour old goes.
 */
#include "engine/internal/copy_leftovers.h"

#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "support/fixed_clock.h"
#include "support/temp_tree.h"

namespace {

using testsupport::TempTree;

// Sets the time `path` was last written to `secondsBefore` the tests' fixed time.
void writtenBefore(const std::string& path, qint64 secondsBefore) {
    const qint64 at = testsupport::fixedNow().toSecsSinceEpoch() - secondsBefore;
    const timespec times[2] = {{.tv_sec = at, .tv_nsec = 0}, {.tv_sec = at, .tv_nsec = 0}};
    // Not following links gives a link its own time. Otherwise ageing `link` below would also make
    // `recent`, which it points to, 7200 seconds old, and the test would no longer show that a
    // fresh file stays.
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
}

TEST(CopyLeftovers, OnlyTemporaryFilesUntouchedForAnHourGo) {
    TempTree tree;
    const std::string old = tree.write("s/a/.x.png.brv-copy", "cut short");
    const std::string recent = tree.write("s/a/.y.png.brv-copy", "being written");
    const std::string link = tree.path("s/a/.z.png.brv-copy");
    ASSERT_EQ(symlink(recent.c_str(), link.c_str()), 0);
    const std::string outside = tree.write("elsewhere/.w.png.brv-copy", "not ours");
    // 3601 and 3599 seconds lie one second either side of the hour. The link and the outside file
    // are two hours old, so age cannot be what spares them.
    writtenBefore(old, 3601);
    writtenBefore(recent, 3599);
    writtenBefore(link, 7200);
    writtenBefore(outside, 7200);
    const std::optional<corvella::FolderBeneath> root =
        corvella::FolderBeneath::open(tree.path("s"));
    ASSERT_TRUE(root);

    removeAbandonedCopies(*root, tree.path("s"), {old, recent, link, outside},
                          testsupport::fixedNow());

    EXPECT_EQ(testsupport::namesIn(tree.path("s/a")),
              (std::vector<std::string>{".y.png.brv-copy", ".z.png.brv-copy"}));
    EXPECT_TRUE(tree.exists("elsewhere/.w.png.brv-copy"));
}

}  // namespace
