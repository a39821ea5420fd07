/*
 * Checks that a copy either lands whole at its target or leaves what was there untouched. The
 * copying tests build a scratch folder, call fu_copyFile, fu_copyFileWithProgress or fu_copy, and
 * compare the result, the bytes on disk and often the names in the folder, which would give away a
 * leftover temporary file. The progress callback runs in the middle of a copy, so some tests also
 * use it to look at the folder or to change the source at that moment. IfTargetExists decides
 * whether an existing target is refused or replaced.
 */
#include "corvella/file_copy.h"

#include <csignal>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "corvella/fu_files.h"
#include "corvella/fu_list.h"
#include "corvella/unique_fd.h"
#include "support/file_size_limit.h"
#include "support/temp_tree.h"

namespace corvella {
namespace {

namespace fs = std::filesystem;
using testsupport::namesIn;
using testsupport::TempTree;

// The mask 07777 drops the file type that st_mode also holds and keeps the set-user-ID,
// set-group-ID and sticky bits next to the usual nine. If stat fails the test is marked failed but
// goes on, and the zeroed struct gives 0.
mode_t permissionBits(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(stat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

TEST(FuCopy, CopiesToANewFileWithTheSourcePermissions) {
    TempTree tree;
    const std::string source = tree.write("src.bin", "payload");
    // A usual umask of 022 takes nothing from this mode (0750 & ~022 is 0750), so the copy can be
    // expected to have exactly the same bits.
    fs::permissions(source, fs::perms(0750));
    const FileResult result = fu_copyFile(source, tree.path("dst.bin"), IfTargetExists::fail);
    ASSERT_TRUE(result.ok()) << result.error();
    EXPECT_EQ(tree.read("dst.bin"), "payload");
    EXPECT_EQ(permissionBits(tree.path("dst.bin")), permissionBits(source) & 0750);
    EXPECT_EQ(namesIn(tree.path()), (std::vector<std::string>{"dst.bin", "src.bin"}));
}

TEST(FuCopy, ProgressRisesFromZeroToExactlyOne) {
    TempTree tree;
    // 20 MiB and 123 bytes: enough for reports between the two ends, and, the count being odd, a
    // copy in blocks of any power of two above 1 has a shorter last piece.
    const std::string content(20 * 1024 * 1024 + 123, 'p');
    const std::string source = tree.write("big", content);
    std::vector<double> fractions;
    const FileResult result =
        fu_copyFileWithProgress(source, tree.path("copy"), IfTargetExists::fail,
                                [&](double fraction) { fractions.push_back(fraction); });
    ASSERT_TRUE(result.ok()) << result.error();
    ASSERT_GT(fractions.size(), 3u);
    EXPECT_EQ(fractions.front(), 0.0);
    EXPECT_EQ(fractions.back(), 1.0);
    // Equal neighbours pass as sorted: progress may stand still between two reports but must not
    // go back.
    EXPECT_TRUE(std::is_sorted(fractions.begin(), fractions.end()));
    EXPECT_TRUE(
        std::any_of(fractions.begin(), fractions.end(), [](double f) { return f > 0 && f < 1; }));
    EXPECT_EQ(tree.read("copy"), content);
}

TEST(FuCopy, EmptyFileReportsZeroThenOne) {
    TempTree tree;
    const std::string source = tree.write("empty", "");
    std::vector<double> fractions;
    ASSERT_TRUE(fu_copyFileWithProgress(source, tree.path("copy"), IfTargetExists::fail,
                                        [&](double f) { fractions.push_back(f); }));
    // Bytes done over bytes in all would be 0/0 here. The caller still gets one report of the
    // start and one of the end, and no NaN.
    EXPECT_EQ(fractions, (std::vector<double>{0.0, 1.0}));
    EXPECT_TRUE(tree.exists("copy"));
}

TEST(FuCopy, WithoutOverwriteLeavesAnExistingTargetAlone) {
    TempTree tree;
    const std::string source = tree.write("src", "new");
    const std::string target = tree.write("dst", "old");
    const FileResult result = fu_copyFile(source, target, IfTargetExists::fail);
    EXPECT_FALSE(result.ok());
    EXPECT_NE(result.error().find(target), std::string::npos) << result.error();
    EXPECT_EQ(tree.read("dst"), "old");
}

// A replaced file keeps its mode whether the umask would strip bits of it or not, special bits
// included, and (with privileges) its owner, which a change of owner must not cost those bits.
struct KeptAttributes {
    // Becomes the last part of the test's name, so GoogleTest needs it to be unique and made of
    // letters, digits and underscores only.
    const char* name;
    mode_t mode;
    bool otherOwner;
};

// Holds no state of its own. Each set of attributes runs as a separate test, so without privileges
// only the cases with another owner are skipped.
class FuCopyKeepsAttributes : public ::testing::TestWithParam<KeptAttributes> {};

TEST_P(FuCopyKeepsAttributes, OverwriteKeepsTheTargetModeAndOwner) {
    const KeptAttributes& kept = GetParam();
    const bool privileged = geteuid() == 0;
    if (kept.otherOwner && !privileged) {
        GTEST_SKIP() << "changing a file's owner needs privileges";
    }
    TempTree tree;
    const std::string source = tree.write("src", "new content");
    const std::string target = tree.write("dst", "old");
    // None of the cases has the mode 0755, so a target that wrongly took over the source's mode
    // would show.
    fs::permissions(source, fs::perms(0755));
    if (kept.otherOwner) {
        // The owner is set before the mode because on Linux a change of owner can clear the
        // set-user-ID and set-group-ID bits: the other way round, 04755 could be down to 0755
        // before the copy starts. The ids are plain numbers and need no account behind them.
        ASSERT_EQ(chown(target.c_str(), 1234, 5678), 0);
    }
    ASSERT_EQ(chmod(target.c_str(), kept.mode), 0);
    const FileResult result = fu_copyFile(source, target, IfTargetExists::replace);
    ASSERT_TRUE(result.ok()) << result.error();
    EXPECT_EQ(tree.read("dst"), "new content");
    EXPECT_EQ(permissionBits(target), kept.mode);
    struct stat info {};
    ASSERT_EQ(stat(target.c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, kept.otherOwner ? 1234u : geteuid());
    EXPECT_EQ(info.st_gid, kept.otherOwner ? 5678u : getegid());
    EXPECT_EQ(namesIn(tree.path()), (std::vector<std::string>{"dst", "src"}));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FuCopyKeepsAttributes,
    ::testing::Values(KeptAttributes{"GroupReadable", 0640, false},
                      KeptAttributes{"WorldWritableBeyondTheUmask", 0666, false},
                      KeptAttributes{"ReadOnly", 0444, false},
                      KeptAttributes{"SetGroupId", 02755, false},
                      KeptAttributes{"OtherOwner", 0640, true},
                      KeptAttributes{"OtherOwnerSetUserId", 04755, true}),
    [](const ::testing::TestParamInfo<KeptAttributes>& param) { return param.param.name; });

TEST(FuCopy, OverwriteReplacesALinkInsteadOfWritingThroughIt) {
    TempTree tree;
    const std::string source = tree.write("src", "new");
    tree.write("elsewhere", "untouched");
    fs::create_symlink(tree.path("elsewhere"), tree.path("link"));
    ASSERT_TRUE(fu_copyFile(source, tree.path("link"), IfTargetExists::replace));
    // Had the copy written through the link, "link" would read as "new" as well. What tells the
    // two apart is that the link is gone and that the file it pointed to is unchanged.
    EXPECT_FALSE(fu_isAlias(tree.path("link")));
    EXPECT_EQ(tree.read("link"), "new");
    EXPECT_EQ(tree.read("elsewhere"), "untouched");
}

// Copies that cannot be made: each fails, names the paths, leaves the old target whole and
// leaves no temporary file.
TEST(FuCopy, FailedOverwritesLeaveTheOldTargetWhole) {
    TempTree tree;
    tree.write("target/dst", "old");
    tree.write("source_folder/inner");
    tree.write("plain_file");
    tree.write("good_source", "new");
    // Opening a pipe for reading normally waits for a writer, and none comes here, so a copy that
    // opened it that way would hang the test instead of failing.
    ASSERT_EQ(mkfifo(tree.path("pipe").c_str(), 0600), 0);
    struct Case {
        const char* label;
        std::string source;
        std::string target;
    };
    const Case cases[] = {
        {"source removed", tree.path("vanished"), tree.path("target/dst")},
        {"source is a folder", tree.path("source_folder"), tree.path("target/dst")},
        {"source is a pipe", tree.path("pipe"), tree.path("target/dst")},
        {"file where a folder is expected", tree.path("good_source"), tree.path("plain_file/dst")},
        {"target is a folder", tree.path("good_source"), tree.path("source_folder")},
    };
    // The cases share one tree, so after each of them the other files are checked too, not just
    // the target it was aimed at. Damage done by one case would otherwise be blamed on a later
    // one.
    for (const Case& c : cases) {
        const FileResult result =
            fu_copyFileWithProgress(c.source, c.target, IfTargetExists::replace, {});
        EXPECT_FALSE(result.ok()) << c.label;
        EXPECT_NE(result.error().find(c.source), std::string::npos) << c.label << result.error();
        EXPECT_NE(result.error().find(c.target), std::string::npos) << c.label << result.error();
        EXPECT_EQ(tree.read("target/dst"), "old") << c.label;
        EXPECT_EQ(namesIn(tree.path("target")), std::vector<std::string>{"dst"}) << c.label;
        // "x" is what tree.write puts in a file when it is given no content.
        EXPECT_EQ(tree.read("plain_file"), "x") << c.label;
        EXPECT_TRUE(FUList::isFolder(tree.path("source_folder"))) << c.label;
    }
}

using testsupport::FileSizeLimit;

TEST(FuCopy, WriteFailingPartWayLeavesTheOldTargetWhole) {
    TempTree tree;
    const std::string source = tree.write("target/src", std::string(1024 * 1024, 's'));
    const std::string target = tree.write("target/dst", "old");
    std::vector<double> fractions;
    // Declared outside the block, with a success that the copy overwrites, so that the result can
    // still be checked once the limit object is gone.
    FileResult result = FileResult::success();
    {
        // The source, 1 MiB, is written before the limit is set. With 64 KiB allowed, the copy can
        // get through no more than a sixteenth of it before a write fails.
        const FileSizeLimit limit(64 * 1024);
        result = fu_copyFileWithProgress(source, target, IfTargetExists::replace,
                                         [&](double f) { fractions.push_back(f); });
    }
    EXPECT_FALSE(result.ok());
    EXPECT_NE(result.error().find("cannot write the copy"), std::string::npos) << result.error();
    EXPECT_EQ(tree.read("target/dst"), "old");
    EXPECT_EQ(namesIn(tree.path("target")), (std::vector<std::string>{"dst", "src"}));
    ASSERT_FALSE(fractions.empty());
    // The start was reported, but a 1 would tell the caller that a copy which failed had been
    // completed.
    EXPECT_LT(fractions.back(), 1.0);
}

// While a copy is written, nothing new can be seen in the target's folder (a copy cut short by a
// crash leaves nothing behind); the name it then goes under for a moment is one that
// isCopyLeftover knows.
TEST(FuCopy, ACopyBeingWrittenHasNoName) {
    TempTree tree;
    const std::string source = tree.write("src", std::string(20 * 1024 * 1024, 's'));
    const std::string target = tree.write("dst", "old");
    std::vector<std::vector<std::string>> seen;
    ASSERT_TRUE(fu_copyFileWithProgress(source, target, IfTargetExists::replace, [&](double f) {
        // The last report is left out: the promise is about the time of writing, and at 1 nothing
        // is left to write.
        if (f < 1) {
            seen.push_back(namesIn(tree.path()));
        }
    }));
    // Without this, a copy that made no report before the end would pass the loop below with
    // nothing checked.
    ASSERT_FALSE(seen.empty());
    for (const auto& names : seen) {
        EXPECT_EQ(names, (std::vector<std::string>{"dst", "src"}));
    }
}

TEST(FuCopy, CopyLeftoverNames) {
    struct Case {
        std::string name;
        bool leftover;
    };
    // A leftover is exactly ".brevand-", 16 lowercase hex digits and ".part". The other rows break
    // this by capitals, 15 digits, 17 digits, a "g", a missing dot, a longer ending, and a word in
    // place of the digits.
    const std::vector<Case> cases = {
        {".brevand-0123456789abcdef.part", true},     {".brevand-0123456789ABCDEF.part", false},
        {".brevand-0123456789abcde.part", false},     {".brevand-0123456789abcdefa.part", false},
        {".brevand-0123456789abcdeg.part", false},    {"brevand-0123456789abcdef.part", false},
        {".brevand-0123456789abcdef.partial", false}, {".brevand-backup", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isCopyLeftover(c.name), c.leftover) << c.name;
    }
}

// A copy whose source is not as expected, at its start or once written, puts nothing in place.
TEST(FuCopy, ASourceThatChangedIsNotPutInPlace) {
    TempTree tree;
    const std::string source = tree.write("src", "version 1");
    // Taken once, before any copy. Every call of the lambda below demands that the source still
    // agrees with these facts.
    const std::optional<FileFacts> planned = fu_fileFacts(source);
    const std::string target = tree.write("dst", "old");
    // fu_copy is given the raw descriptor of the target's folder, so this owner has to outlive
    // every call of the lambda.
    const UniqueFd folder(open(tree.path().c_str(), O_RDONLY | O_DIRECTORY));
    const auto copy = [&](const CopyProgress& progress) {
        return fu_copy({.source = {.name = source, .path = source},
                        .target = {.folder = folder.get(), .name = "dst", .path = target},
                        .ifTargetExists = IfTargetExists::replace,
                        .expectedSource = planned,
                        .progress = progress});
    };
    // With the source unchanged the same request succeeds, so the refusals further down are due to
    // the change and not to the request.
    ASSERT_TRUE(copy({}));
    EXPECT_EQ(tree.read("dst"), "version 1");

    tree.write("dst", "old");
    // The source is rewritten at the first report, when the check at the start has already passed,
    // so the one made after writing has to notice. The new text has 17 bytes against 9, which
    // shows even if the file times come out the same.
    const FileResult whileWritten = copy([&](double f) {
        if (f == 0) {
            tree.write("src", "version 2, longer");  // written in place: same file, new data
        }
    });
    EXPECT_EQ(whileWritten.error(), "Cannot copy \"" + source + "\" to \"" + target +
                                        "\": the source changed while it was copied");
    // Now the source differs from the planned facts from the outset, so the copy is refused
    // without any change during it.
    EXPECT_FALSE(copy({}));
    EXPECT_EQ(tree.read("dst"), "old");
    EXPECT_EQ(namesIn(tree.path()), (std::vector<std::string>{"dst", "src"}));
}

// The facts reported are those of the file found at the target afterwards, new or replacing
// another: what a record of the copy later checks the file against.
TEST(FuCopy, ReportsTheFactsOfTheFilePutInPlace) {
    TempTree tree;
    const std::string source = tree.write("src", "data");
    const UniqueFd folder(open(tree.path().c_str(), O_RDONLY | O_DIRECTORY));
    for (const bool targetExists : {false, true}) {
        SCOPED_TRACE(targetExists ? "replacing" : "new");
        const std::string target = tree.path("dst");
        if (targetExists) {
            tree.write("dst", "old");
        }
        // New for each round, so that facts from the first copy cannot pass for those of the
        // second.
        std::optional<FileFacts> placed;
        ASSERT_TRUE(fu_copy({.source = {.name = source, .path = source},
                             .target = {.folder = folder.get(), .name = "dst", .path = target},
                             .ifTargetExists = IfTargetExists::replace,
                             .placed = &placed}));
        ASSERT_TRUE(placed);
        EXPECT_TRUE(sameState(*placed, *fu_fileFacts(target)));
        // "data" has 4 bytes and "old" has 3, so the size also shows that these are not the facts
        // of the replaced file.
        EXPECT_EQ(placed->size, 4);
        fs::remove(target);
    }
}

}  // namespace
}  // namespace corvella
