#include "corvella/prefs_storage.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "corvella/test_app_name.h"

namespace {

using corvella::KZPrefsStorage;
namespace fs = std::filesystem;

fs::path iniFile() {
    return fs::path(KZPrefsStorage().folderPath()) / "brevand.ini";
}

class PrefsStorage : public ::testing::Test {
  protected:
    void SetUp() override { fs::remove_all(KZPrefsStorage().folderPath()); }
    void TearDown() override { fs::remove_all(KZPrefsStorage().folderPath()); }

    testsupport::OwnAppName appName;
};

TEST_F(PrefsStorage, TrickyTextsRoundTripThroughTheFile) {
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
            storage.setValueString("key" + std::to_string(i++), value);
        }
        storage.setValueString("brvStore.settingsList", values[2]);
        ASSERT_TRUE(storage.sync());
    }
    KZPrefsStorage reread;
    int i = 0;
    for (const std::string& value : values) {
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
        ASSERT_TRUE(storage.sync());
    }
    KZPrefsStorage reread;
    EXPECT_TRUE(reread.getValueBool("on", false));
    EXPECT_FALSE(reread.getValueBool("off", true));
    EXPECT_TRUE(reread.getValueBool("missing", true));
    EXPECT_FALSE(reread.getValueBool("missing", false));
    EXPECT_TRUE(reread.getValueBool("text", true));
    EXPECT_FALSE(reread.getValueBool("text", false));
}

TEST_F(PrefsStorage, EncryptionIsRefused) {
    KZPrefsStorage storage;
    EXPECT_THROW(storage.setValueString("k", "v", true), std::invalid_argument);
    EXPECT_THROW(storage.getValueString("k", "d", true), std::invalid_argument);
    EXPECT_EQ(storage.getValueString("k", "d"), "d");
}

TEST_F(PrefsStorage, SyncReplacesTheFileWhole) {
    KZPrefsStorage storage;
    storage.setValueString("a", "1");
    ASSERT_TRUE(storage.sync());
    struct stat before {};
    ASSERT_EQ(stat(iniFile().c_str(), &before), 0);
    storage.setValueString("a", "2");
    ASSERT_TRUE(storage.sync());
    struct stat after {};
    ASSERT_EQ(stat(iniFile().c_str(), &after), 0);
    // A new file renamed over the old one, never the old one rewritten in place.
    EXPECT_NE(before.st_ino, after.st_ino);
    for (const auto& entry : fs::directory_iterator(iniFile().parent_path())) {
        EXPECT_EQ(entry.path().filename(), "brevand.ini");
    }
}

TEST_F(PrefsStorage, SyncReportsAFileThatCannotBeWritten) {
    const fs::path folder = KZPrefsStorage().folderPath();
    fs::create_directories(folder.parent_path());
    std::ofstream(folder) << "a file where the folder should be";
    KZPrefsStorage storage;
    storage.setValueString("a", "1");
    EXPECT_FALSE(storage.sync());
    fs::remove(folder);
}

}  // namespace
