/*
 * Runs KZPrefsStorage against the real brevand.ini in the folder the storage itself reports. Most
 * tests set values, sync, and read them back through a second storage, so that what is checked
 * came from the file and not from the first one's memory. The later tests put obstacles in the way
 * (a file for the folder, a folder without write permission, a FIFO or a socket for the file) and
 * check what sync() reports and what is left on disk.
 */
#include "corvella/prefs_storage.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "corvella/test_app_name.h"
#include "support/fifo_release.h"
#include "support/temp_tree.h"
#include "support/without_file_powers.h"

namespace {

using corvella::KZPrefsStorage;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Asks a temporary storage for the folder, so the tests follow the storage to wherever it keeps
// its file.
fs::path iniFile() {
    return fs::path(KZPrefsStorage().folderPath()) / "brevand.ini";
}

class PrefsStorage : public ::testing::Test {
  protected:
    // Clears what a run that ended before its TearDown left behind. A folder that does not exist
    // is no error for remove_all.
    void SetUp() override { fs::remove_all(KZPrefsStorage().folderPath()); }
    void TearDown() override { fs::remove_all(KZPrefsStorage().folderPath()); }

    // As a member it is made before SetUp and destroyed after TearDown, so it is there whenever
    // the two ask for the folder.
    testsupport::OwnAppName appName;
};

TEST_F(PrefsStorage, TrickyTextsRoundTripThroughTheFile) {
    // Mostly texts that INI syntax would give a meaning of its own: quotes, separators, section
    // and comment marks, outer blanks, line ends, and the "@" that starts QSettings' encoded
    // values.
    const std::string values[] = {
        "",
        "plain",
        R"([{"id":"a","name":"x, y","list":[1,2]}])",
        "quote \" and 'single' and \\ backslash",
        "line one\nline two\r\nthree\ttab",
        "a=b; c=d ; [section]",
        "  padded  ",
        "@Variant(1)",
        "unicode: ünïcødé 日本語 🎉",
        "#comment-like",
        "a,b,c",
        "true",
    };
    {
        KZPrefsStorage storage;
        int i = 0;
        for (const std::string& value : values) {
            // Keys go by position, key0 to key11, and the reading loop counts from 0 again to pair
            // each key with its value.
            storage.setValueString("key" + std::to_string(i++), value);
        }
        storage.setValueString("brvStore.settingsList", values[2]);
        ASSERT_EQ(storage.sync(), KZPrefsStorage::Synced::written);
    }
    KZPrefsStorage reread;
    int i = 0;
    for (const std::string& value : values) {
        // The default equals none of the values, so a lost key cannot pass for a stored one, not
        // even key0, whose value is empty.
        EXPECT_EQ(reread.getValueString("key" + std::to_string(i++), "default"), value);
    }
    EXPECT_EQ(reread.getValueString("brvStore.settingsList", ""), values[2]);
    EXPECT_EQ(reread.getValueString("missing", "fallback"), "fallback");
}

TEST_F(PrefsStorage, BooleansRoundTripAndUnreadableOnesGiveTheDefault) {
    {
        KZPrefsStorage storage;
        storage.setValueBool("on", true);
        storage.setValueBool("off", false);
        storage.setValueString("text", "maybe");
        ASSERT_EQ(storage.sync(), KZPrefsStorage::Synced::written);
    }
    KZPrefsStorage reread;
    // The default is the opposite of the stored value, so a key that was not read back would fail
    // here.
    EXPECT_TRUE(reread.getValueBool("on", false));
    EXPECT_FALSE(reread.getValueBool("off", true));
    EXPECT_TRUE(reread.getValueBool("missing", true));
    EXPECT_FALSE(reread.getValueBool("missing", false));
    // Asked with both defaults, since one alone could not tell the default from a fixed answer.
    EXPECT_TRUE(reread.getValueBool("text", true));
    EXPECT_FALSE(reread.getValueBool("text", false));
}

TEST_F(PrefsStorage, EncryptionIsRefused) {
    KZPrefsStorage storage;
    EXPECT_THROW(storage.setValueString("k", "v", true), std::invalid_argument);
    EXPECT_THROW(storage.getValueString("k", "d", true), std::invalid_argument);
    // The refused call stored nothing: "k" still gives the default.
    EXPECT_EQ(storage.getValueString("k", "d"), "d");
}

TEST_F(PrefsStorage, SyncReplacesTheFileWhole) {
    KZPrefsStorage storage;
    storage.setValueString("a", "1");
    ASSERT_EQ(storage.sync(), KZPrefsStorage::Synced::written);
    struct stat before {};
    ASSERT_EQ(stat(iniFile().c_str(), &before), 0);
    storage.setValueString("a", "2");
    ASSERT_EQ(storage.sync(), KZPrefsStorage::Synced::written);
    struct stat after {};
    ASSERT_EQ(stat(iniFile().c_str(), &after), 0);
    // A new file renamed over the old one, never the old one rewritten in place.
    EXPECT_NE(before.st_ino, after.st_ino);
    // Also fails on a temporary or lock file left beside the preferences after the sync.
    for (const auto& entry : fs::directory_iterator(iniFile().parent_path())) {
        EXPECT_EQ(entry.path().filename(), "brevand.ini");
    }
}

TEST_F(PrefsStorage, SyncReportsAFileThatCannotBeWritten) {
    const fs::path folder = KZPrefsStorage().folderPath();
    fs::create_directories(folder.parent_path());
    // A plain file at the folder's path keeps the folder from being made, even for root, whom
    // permissions would not stop.
    std::ofstream(folder) << "a file where the folder should be";
    KZPrefsStorage storage;
    storage.setValueString("a", "1");
    EXPECT_EQ(storage.sync(), KZPrefsStorage::Synced::notWritten);
    fs::remove(folder);
}

// A line that is no setting is left out of the file written, and said to be, once: later syncs
// write as usual, and a failure after it is still told.
TEST_F(PrefsStorage, SyncTellsOfLinesLeftOutOnce) {
    fs::create_directories(iniFile().parent_path());
    std::ofstream(iniFile()) << "a stray line\n[General]\nkept=yes\n";
    KZPrefsStorage storage;
    EXPECT_EQ(storage.getValueString("kept", ""), "yes");
    storage.setValueString("a", "1");
    EXPECT_EQ(storage.sync(), KZPrefsStorage::Synced::writtenWithoutUnreadableLines);
    storage.setValueString("a", "2");
    EXPECT_EQ(storage.sync(), KZPrefsStorage::Synced::written);
    EXPECT_EQ(KZPrefsStorage().getValueString("a", ""), "2");
    EXPECT_EQ(KZPrefsStorage().getValueString("kept", ""), "yes");

    // Both conditions at once, a stray line and a folder that cannot be written: notWritten must
    // win over the report of lines left out.
    std::ofstream(iniFile()) << "a stray line\n[General]\n";
    const fs::path folder = iniFile().parent_path();
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
    KZPrefsStorage::Synced synced = KZPrefsStorage::Synced::written;
    {
        // Root would write despite the folder's permissions. Declared before the storage, this
        // outlives it, so whatever the storage does while it is destroyed meets the same
        // unwritable folder.
        const testsupport::WithoutFilePowers withoutPowers;
        KZPrefsStorage unwritable;
        unwritable.setValueString("a", "3");
        synced = unwritable.sync();
    }
    // Given back before the check, so that TearDown can empty the folder whatever the outcome.
    fs::permissions(folder, fs::perms::owner_all);
    EXPECT_EQ(synced, KZPrefsStorage::Synced::notWritten);
}

// A socket bound at `path` for as long as it lives.
class BoundSocket {
  public:
    explicit BoundSocket(const std::string& path) : fd_(socket(AF_UNIX, SOCK_STREAM, 0)) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // Copies at most one byte less than the field holds, and the zeroed address supplies the
        // closing NUL.
        path.copy(address.sun_path, sizeof address.sun_path - 1);
        // A path that does not fit was cut short by the copy, so it is not bound at all rather
        // than bound under another name.
        bound_ = fd_ >= 0 && path.size() < sizeof address.sun_path &&
                 bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    }
    ~BoundSocket() {
        if (fd_ >= 0) {
            close(fd_);
        }
    }
    // A copy would close the same descriptor a second time.
    BoundSocket(const BoundSocket&) = delete;
    BoundSocket& operator=(const BoundSocket&) = delete;
    bool bound() const { return bound_; }

  private:
    int fd_;
    bool bound_ = false;
};

// Something other than a regular file where the preferences file goes: nothing waits on it,
// reading gives the defaults, a sync writes nothing through it and leaves it as it is, and
// problem() names it. Once it is moved away, what was set meanwhile is written.
TEST_F(PrefsStorage, AFileThatIsNoRegularFileIsNeitherReadNorWritten) {
    testsupport::TempTree tree;
    const BoundSocket socket(tree.path("s"));
    ASSERT_TRUE(socket.bound());
    const struct {
        // Has to match the wording of problem() exactly, as the expected message is built from it.
        const char* kind;
        std::function<void(const fs::path&)> make;
    } rows[] = {
        {"a FIFO", [](const fs::path& ini) { ASSERT_EQ(mkfifo(ini.c_str(), 0600), 0); }},
        {"a folder", [](const fs::path& ini) { fs::create_directory(ini); }},
        {"a socket", [&](const fs::path& ini) { fs::create_symlink(tree.path("s"), ini); }},
    };
    // The file itself, and the lock QSettings takes beside it to write it.
    const fs::path places[] = {iniFile(), iniFile().string() + ".lock"};
    for (const fs::path& at : places) {
        for (const auto& row : rows) {
            SCOPED_TRACE(std::string(row.kind) + " at " + at.string());
            // The previous row ended with a written brevand.ini, so each of the six runs starts
            // from an empty folder.
            fs::remove_all(iniFile().parent_path());
            fs::create_directories(iniFile().parent_path());
            row.make(at);
            // Looks at the link itself: in the socket row, following it would give the socket's
            // type and miss a link that was replaced.
            const fs::file_type type = fs::symlink_status(at).type();
            {
                const testsupport::FifoRelease release(at, 10s);
                KZPrefsStorage storage;
                EXPECT_EQ(storage.problem(),
                          at.string() + " is " + row.kind + ", not a regular file");
                EXPECT_EQ(storage.getValueString("a", "default"), "default");
                EXPECT_FALSE(storage.contains("a"));
                // A value set while the file is blocked is held in memory. The failed reload() and
                // sync() below must not drop it, as the sync after the obstacle is gone has to
                // write it.
                storage.setValueString("a", "1");
                EXPECT_EQ(storage.getValueString("a", ""), "1");
                EXPECT_FALSE(storage.reload());
                EXPECT_EQ(storage.sync(), KZPrefsStorage::Synced::notWritten);
                EXPECT_FALSE(release.released());
                EXPECT_EQ(fs::symlink_status(at).type(), type);

                // For the socket row this removes the link alone, and the socket stays bound for
                // the next place.
                fs::remove_all(at);
                EXPECT_EQ(storage.sync(), KZPrefsStorage::Synced::written);
                EXPECT_EQ(storage.problem(), std::nullopt);
            }
            EXPECT_EQ(KZPrefsStorage().getValueString("a", ""), "1");
        }
    }
}

// A file that turns into a FIFO after it was read: the change set since is not written through
// it, neither by a sync nor when the storage goes away.
TEST_F(PrefsStorage, AFileThatBecomesAFifoIsNeverWrittenThrough) {
    {
        KZPrefsStorage storage;
        storage.setValueString("a", "1");
        ASSERT_EQ(storage.sync(), KZPrefsStorage::Synced::written);
    }
    // Made before the inner block and checked after it, so the storage's destruction is covered as
    // well as its sync.
    const testsupport::FifoRelease release(iniFile(), 10s);
    {
        KZPrefsStorage storage;
        EXPECT_EQ(storage.getValueString("a", ""), "1");
        fs::remove(iniFile());
        ASSERT_EQ(mkfifo(iniFile().c_str(), 0600), 0);
        // Leaves an unsaved change, so that the storage has something to write when it goes away.
        storage.setValueString("a", "2");
        EXPECT_EQ(storage.sync(), KZPrefsStorage::Synced::notWritten);
        EXPECT_FALSE(storage.reload());
    }
    EXPECT_FALSE(release.released());
    EXPECT_EQ(fs::symlink_status(iniFile()).type(), fs::file_type::fifo);
}

}  // namespace
