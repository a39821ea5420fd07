#include "corvella/watch_folder.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <thread>

#include <fcntl.h>

#include <gtest/gtest.h>

#include "corvella/backup_mark.h"
#include "corvella/own_writes.h"
#include "corvella/pakkon.h"
#include "corvella/unique_fd.h"
#include "support/temp_tree.h"
#include "support/test_wait.h"

namespace {

using corvella::FileUrl;
using corvella::KZWatchFolder;
using testsupport::keepRunning;
using testsupport::waitUntil;
using Names = std::vector<std::string>;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

// Both intervals are in seconds. A new file is due after about 0.3 of settling and one poll of
// 0.1, so about 0.4 seconds, well within the 0.7 of quietSpan.
constexpr double pollEvery = 0.1;
constexpr double settleFor = 0.3;
// Longer than a settle and a few polls: what has not been reported by then will not be.
constexpr auto quietSpan = 700ms;

// Collects the names of the files a watch folder reports, from whatever thread it reports on.
class Reports {
  public:
    KZWatchFolder::NewFileCallback callback() {
        // The function holds the address of this object, not a copy, so the names land here.
        return [this](const FileUrl& url) {
            std::lock_guard lock(mutex_);
            names_.push_back(url.lastPathComponent());
        };
    }
    // Returns a copy made under the lock, so the caller can go through it while further reports
    // come in.
    Names names() const {
        std::lock_guard lock(mutex_);
        return names_;
    }
    bool has(const std::string& name) const {
        // Searches a copy, because names() takes the lock itself and std::mutex cannot be locked
        // twice by one thread.
        const Names all = names();
        return std::find(all.begin(), all.end(), name) != all.end();
    }

  private:
    mutable std::mutex mutex_;
    Names names_;
};

class WatchFolder : public ::testing::Test {
  protected:
    // A polling watch folder on `tree` with the test's intervals and the rest of `setup`.
    std::unique_ptr<KZWatchFolder> watch(KZWatchFolder::Setup setup) {
        // These three settings replace whatever the test put into its setup; the other settings
        // pass through.
        setup.url = corvella::url(tree.path());
        setup.pollingInterval = pollEvery;
        setup.modificationDateInterval = settleFor;
        auto folder = std::make_unique<KZWatchFolder>(std::move(setup), reports.callback());
        folder->polling();
        // The start is stamped with the file system's clock: let it move on before writing.
        std::this_thread::sleep_for(30ms);
        return folder;
    }

    // A polling watch folder on `tree` as watch() makes it, once it has taken its first listing:
    // whatever is written from then on is new to it, whatever its times.
    std::unique_ptr<KZWatchFolder> watchFromFirstListing(KZWatchFolder::Setup setup) {
        setup.url = corvella::url(tree.path());
        setup.pollingInterval = pollEvery;
        setup.modificationDateInterval = settleFor;
        auto folder = std::make_unique<KZWatchFolder>(std::move(setup), reports.callback());
        folder->polling();
        // EXPECT, because gtest's ASSERT macros return without a value and cannot stand in a
        // function that returns one.
        EXPECT_TRUE(waitForPolls(*folder, 1));
        return folder;
    }

    // Whether `folder` ends `count` more polls before the deadline.
    static bool waitForPolls(const KZWatchFolder& folder, std::uint64_t count) {
        // Counts from the polls ended by now: with 5 behind it and a count of 2, this waits for 7.
        // A poll under way at the call can be the first of them, so a count of 2 makes sure that
        // one whole poll began after the call.
        const std::uint64_t start = folder.pollCount();
        return waitUntil([&] { return folder.pollCount() >= start + count; });
    }

    // The fixture is destroyed after the test body, so the tree and the collector outlive a folder
    // held in a local variable there.
    testsupport::TempTree tree;
    Reports reports;
};

TEST_F(WatchFolder, ASettledNewFileIsReportedOnceAndFilesFromTheStartAreNot) {
    tree.write("old.txt");
    const auto folder = watch({.active = true});
    tree.write("new.txt", "content");
    ASSERT_TRUE(waitUntil([&] { return reports.has("new.txt"); }));
    // Keeps going after the first report, since a second one for "new.txt" or a late one for
    // "old.txt" would break the comparison below.
    keepRunning(quietSpan);
    EXPECT_EQ(reports.names(), Names{"new.txt"});
}

// The same start as in the test before, but with ignoreFilesAtLaunch off, which alone makes
// "old.txt" count as new.
TEST_F(WatchFolder, FilesFromTheStartAreReportedWhenNotIgnored) {
    tree.write("old.txt");
    const auto folder = watch({.active = true, .ignoreFilesAtLaunch = false});
    ASSERT_TRUE(waitUntil([&] { return reports.has("old.txt"); }));
    keepRunning(quietSpan);
    EXPECT_EQ(reports.names(), Names{"old.txt"});
}

TEST_F(WatchFolder, AnInactiveFolderReportsNothingUntilSwitchedOn) {
    tree.write("old.txt");
    const auto folder = watch({.active = false});
    tree.write("while_off.txt");
    keepRunning(quietSpan);
    EXPECT_EQ(reports.names(), Names{});

    // Switching on makes a new start. "old.txt" and "while_off.txt" both lie there by then and are
    // ignored like files at launch, so neither turns up in the final list.
    folder->setActive(true);
    // The same pause as in watch(), for the new start: the next file needs a later time stamp.
    std::this_thread::sleep_for(30ms);
    tree.write("while_on.txt");
    ASSERT_TRUE(waitUntil([&] { return reports.has("while_on.txt"); }));
    keepRunning(quietSpan);
    EXPECT_EQ(reports.names(), Names{"while_on.txt"});
}

TEST_F(WatchFolder, OnlyFilesPassingTheConditionsAreReported) {
    // "shot1.txt" fails on its extension and "other.png" on its name. "Screenshot.PNG" and
    // "SHOT.jpg" pass both conditions, which ignore case and the dot of ".JPG".
    const auto folder = watch({.conditions = {{"png", ".JPG"}, "shot"}, .active = true});
    tree.write("shot1.txt");
    tree.write("other.png");
    tree.write("Screenshot.PNG");
    tree.write("SHOT.jpg");
    ASSERT_TRUE(waitUntil([&] { return reports.names().size() == 2; }));
    keepRunning(quietSpan);
    Names names = reports.names();
    // The order of the reports is not part of the test. Sorting goes by bytes, so "SHOT.jpg" comes
    // before "Screenshot.PNG" ('H' before 'c').
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (Names{"SHOT.jpg", "Screenshot.PNG"}));
}

TEST_F(WatchFolder, SubfoldersAreSearchedOnlyWhenAsked) {
    for (const bool subfolders : {false, true}) {
        // A tree and a collector of its own for each round keep the first round's files and
        // reports out of the second. Locals go in reverse order, so the folder is destroyed before
        // the collector its callback writes to.
        testsupport::TempTree own;
        Reports seen;
        KZWatchFolder folder({.url = corvella::url(own.path()),
                              .pollingInterval = pollEvery,
                              .searchInSubfolders = subfolders,
                              .modificationDateInterval = settleFor,
                              .active = true},
                             seen.callback());
        folder.polling();
        std::this_thread::sleep_for(30ms);
        own.write("sub/deep.txt");
        own.write("top.txt");
        // "top.txt" is written last and reported in both rounds, which proves that the folder is
        // being polled. Without it, a missing "deep.txt" could also mean that nothing was watched
        // at all.
        ASSERT_TRUE(waitUntil([&] { return seen.has("top.txt"); }));
        keepRunning(quietSpan);
        EXPECT_EQ(seen.has("deep.txt"), subfolders);
    }
}

TEST_F(WatchFolder, AReplacedCallbackReceivesTheNextReports) {
    const auto folder = watch({.active = true});
    Reports later;
    folder->setNewFileCallback(later.callback());
    tree.write("after.txt");
    ASSERT_TRUE(waitUntil([&] { return later.has("after.txt"); }));
    // The first collector stays empty: the new callback takes the place of the old one and is not
    // added to it.
    EXPECT_EQ(reports.names(), Names{});
}

TEST_F(WatchFolder, PollingStopsWithTheObject) {
    auto folder = watch({.active = true});
    // Destroys the folder before the file is written, so a report could come only from polling
    // that outlived its object.
    folder.reset();
    tree.write("late.txt");
    keepRunning(quietSpan);
    EXPECT_EQ(reports.names(), Names{});
}

TEST_F(WatchFolder, ANewVersionOfAReportedFileIsReportedAgain) {
    const auto folder = watchFromFirstListing({.active = true});
    tree.write("x.png", "first");
    // The second version must wait for this report. Written earlier, it would replace the first
    // before that had settled, and one report would cover both.
    ASSERT_TRUE(waitUntil([&] { return reports.has("x.png"); }));
    tree.write("x.png", "saved again");
    // Counts the reports, since has("x.png") is true from the first one on. The two further polls
    // then give a wrong third report time to arrive.
    ASSERT_TRUE(waitUntil([&] { return reports.names().size() == 2; }));
    ASSERT_TRUE(waitForPolls(*folder, 2));
    EXPECT_EQ(reports.names(), (Names{"x.png", "x.png"}));
}

// Notes the file `name` of the folder `folder` as written by this process, as a batch does right
// after putting it there.
void noteAsWritten(const std::string& folder, const std::string& name) {
    // The note is made relative to an open directory, so the folder is opened here and closed
    // again by UniqueFd on return.
    const corvella::UniqueFd opened(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // Read after the file was written, because the note has to stand for this version of the file.
    const auto facts = corvella::fu_fileFacts(folder + "/" + name);
    ASSERT_TRUE(opened.valid() && facts);
    corvella::OwnWrites::process().noteAt(opened.get(), name, facts->identity);
}

// What Brevand puts into a watch folder by itself is no new file there; a file written after it
// shows that the folder has been looked at since.
TEST_F(WatchFolder, WhatBrevandPutsThereIsNoNewFile) {
    const std::string backupMark(corvella::kBackupMarkName);
    const std::string usedMark(corvella::kUsedFilesMarkName);
    struct Case {
        const char* what;
        // Puts the files into the watched folder `in`, made in `elsewhere` first where a batch
        // makes them elsewhere.
        std::function<void(testsupport::TempTree& in, testsupport::TempTree& elsewhere)> put;
    };
    // The files are put there in the way they would arrive: moved in complete where they are made
    // elsewhere, otherwise written in place.
    const std::vector<Case> cases = {
        {"a backup zip",
         [&](testsupport::TempTree& in, testsupport::TempTree& elsewhere) {
             const std::string zip = elsewhere.path("Backup Files_20261216-140102.zip");
             ASSERT_TRUE(corvella::Pakkon().zipEntries(
                 {{elsewhere.write(backupMark, "mark"), backupMark}}, zip));
             // The rename makes the finished zip appear in one step, so no poll can find it half
             // written.
             fs::rename(zip, in.path("Backup Files_20261216-140102.zip"));
         }},
        {"a backup folder",
         [&](testsupport::TempTree& in, testsupport::TempTree& elsewhere) {
             elsewhere.write("Backup Files 20261216-140102/" + backupMark, "mark");
             elsewhere.write("Backup Files 20261216-140102/a/x.png", "original");
             // The mark and the original arrive together with their folder, so "a/x.png" is never
             // there without the mark above it.
             fs::rename(elsewhere.path("Backup Files 20261216-140102"),
                        in.path("Backup Files 20261216-140102"));
         }},
        {"a used-file folder",
         [&](testsupport::TempTree& in, testsupport::TempTree&) {
             // The mark is written before "x.png", so a poll between the two writes finds the
             // folder marked already.
             in.write("Replaced Files/16Dec26_140102/" + usedMark, "mark");
             in.write("Replaced Files/16Dec26_140102/x.png", "used");
         }},
        {"a copy's temporary file",
         [](testsupport::TempTree& in, testsupport::TempTree&) {
             in.write("a/.brevand-0123456789abcdef.part", "half a copy");
         }},
        {"a file a batch of this process wrote",
         [](testsupport::TempTree& in, testsupport::TempTree&) {
             in.write("a/x.png", "replaced");
             // The note can follow the file because an unsettled file is not reported yet, which
             // leaves about 0.3 seconds to make it.
             noteAsWritten(in.path("a"), "x.png");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::TempTree in;
        testsupport::TempTree elsewhere;
        Reports seen;
        // Subfolders are searched here, otherwise the files further down would go unreported for
        // that reason and their cases would prove nothing.
        KZWatchFolder folder({.url = corvella::url(in.path()),
                              .pollingInterval = pollEvery,
                              .searchInSubfolders = true,
                              .modificationDateInterval = settleFor,
                              .active = true},
                             seen.callback());
        folder.polling();
        // The files come after the first listing, so being there at launch cannot be what keeps
        // them from being reported.
        ASSERT_TRUE(waitForPolls(folder, 1));
        c.put(in, elsewhere);
        in.write("later.txt");
        ASSERT_TRUE(waitUntil([&] { return seen.has("later.txt"); }));
        // Lets the poll that reported "later.txt" come to its end, in case it reports another file
        // after that one.
        ASSERT_TRUE(waitForPolls(folder, 1));
        EXPECT_EQ(seen.names(), Names{"later.txt"});
    }
}

// A file a batch wrote is new once somebody else changes it.
TEST_F(WatchFolder, AFileThisProcessWroteIsNewOnceChangedBySomebodyElse) {
    const auto folder = watchFromFirstListing({.active = true});
    tree.write("x.png", "replaced");
    noteAsWritten(tree.path(), "x.png");
    tree.write("later.txt");
    ASSERT_TRUE(waitUntil([&] { return reports.has("later.txt"); }));
    ASSERT_TRUE(waitForPolls(*folder, 1));
    EXPECT_EQ(reports.names(), Names{"later.txt"});

    // Appends without a new note. The old note stands for the version before, so "x.png" now
    // counts as new and is reported after all.
    std::ofstream(tree.path("x.png"), std::ios::app) << ", then edited";
    ASSERT_TRUE(waitUntil([&] { return reports.has("x.png"); }));
}

// How long a file has been still is read from the clock the folder was given: a file that is to
// settle for a minute is reported as soon as that clock says a minute has passed, and not before.
TEST_F(WatchFolder, SettlingIsJudgedByTheGivenWallClock) {
    std::atomic<std::int64_t> ahead{0};
    KZWatchFolder folder({.url = corvella::url(tree.path()),
                          .pollingInterval = pollEvery,
                          .modificationDateInterval = 60,
                          .active = true},
                         reports.callback(),
                         [&] { return KZWatchFolder::systemWallClock() + ahead.load(); });
    folder.polling();
    ASSERT_TRUE(waitForPolls(folder, 1));
    tree.write("new.txt", "content");
    ASSERT_TRUE(waitForPolls(folder, 3));
    EXPECT_EQ(reports.names(), Names{});

    ahead = std::int64_t{61} * 1'000'000'000;
    ASSERT_TRUE(waitUntil([&] { return reports.has("new.txt"); }));
    ASSERT_TRUE(waitForPolls(folder, 2));
    EXPECT_EQ(reports.names(), Names{"new.txt"});
}

// Following new settings changes only what differs: settings that did not change, a new polling
// interval or searching subfolders keep what the folder has seen (a file settling goes on settling
// and is reported); a new folder starts over, taking what is there now as present at launch.
TEST_F(WatchFolder, FollowingSettingsStartsOverOnlyWhereTheyDiffer) {
    const struct {
        const char* change;
        std::function<void(KZWatchFolder::Setup&, const std::string& otherFolder)> edit;
        bool reported;
    } rows[] = {
        {"nothing", [](KZWatchFolder::Setup&, const std::string&) {}, true},
        {"the polling interval",
         [](KZWatchFolder::Setup& setup, const std::string&) { setup.pollingInterval = 0.06; },
         true},
        {"searching subfolders",
         [](KZWatchFolder::Setup& setup, const std::string&) { setup.searchInSubfolders = true; },
         true},
        {"the folder",
         [](KZWatchFolder::Setup& setup, const std::string& otherFolder) {
             setup.url = corvella::url(otherFolder);
         },
         false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.change);
        testsupport::TempTree own;
        Reports seen;
        std::atomic<std::int64_t> ahead{0};
        KZWatchFolder folder({.url = corvella::url(own.path()),
                              .pollingInterval = pollEvery,
                              .modificationDateInterval = 60,
                              .active = true},
                             seen.callback(),
                             [&] { return KZWatchFolder::systemWallClock() + ahead.load(); });
        folder.polling();
        ASSERT_TRUE(waitForPolls(folder, 1));
        own.write("new.txt", "content");
        own.write("other/new.txt", "content");
        ASSERT_TRUE(waitForPolls(folder, 2));

        KZWatchFolder::Setup wanted = folder.setup();
        row.edit(wanted, own.path("other"));
        folder.follow(wanted);
        EXPECT_EQ(folder.setup(), wanted);
        ahead = std::int64_t{61} * 1'000'000'000;
        if (row.reported) {
            ASSERT_TRUE(waitUntil([&] { return seen.has("new.txt"); }));
        }
        ASSERT_TRUE(waitForPolls(folder, 3));
        EXPECT_EQ(seen.names(), row.reported ? Names{"new.txt"} : Names{});
    }
}

}  // namespace
