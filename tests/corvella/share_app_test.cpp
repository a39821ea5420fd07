/*
 * Checks that pictures can be stored in the folder of a KZShareApp and found again. storeImage
 * looks at the content of a source file and returns a new id, which imagePath turns into the path
 * of the stored copy; both return nullopt when they have nothing to give.
 */
#include "corvella/share_app.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "corvella/test_app_name.h"
#include "support/temp_tree.h"

namespace {

using corvella::KZShareApp;

// The signature and header chunk of a PNG file: enough for its content to be known as a picture.
const std::string pngBytes =
    std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\1\0\0\0\1\x08\x06\0\0\0", 29);

// Gives the same settings at every call, so TearDown removes the very folder the test stored into.
KZShareApp pictureStore() {
    KZShareApp store;
    store.id = "store";
    store.displayName = "Brevand";
    store.codeName = "brevand";
    store.idPrefix = "BRV";
    store.localFolderName = "pictures";
    return store;
}

class ShareApp : public ::testing::Test {
  protected:
    void TearDown() override { std::filesystem::remove_all(pictureStore().folderPath()); }

    testsupport::OwnAppName appName;
    testsupport::TempTree tree;
};

TEST_F(ShareApp, StoresAPictureUnderANewIdKeepingItsExtension) {
    const KZShareApp store = pictureStore();
    const std::string source = tree.write("photo.PNG", pngBytes);
    const auto id = store.storeImage(source);
    ASSERT_TRUE(id);
    // rfind with position 0 can match only at the start, so this checks the prefix.
    EXPECT_EQ(id->rfind("BRV", 0), 0u) << *id;
    const auto path = store.imagePath(*id);
    ASSERT_TRUE(path);
    EXPECT_EQ(std::filesystem::path(*path).parent_path(), store.folderPath());
    EXPECT_EQ(std::filesystem::path(*path).extension(), ".PNG");
    EXPECT_EQ(std::filesystem::file_size(*path), pngBytes.size());

    // The content is the same as before, yet the id must differ. Without an extension the stored
    // file is named by the id alone.
    const auto otherId = store.storeImage(tree.write("no_extension", pngBytes));
    ASSERT_TRUE(otherId);
    EXPECT_NE(*otherId, *id);
    ASSERT_TRUE(store.imagePath(*otherId));
    EXPECT_EQ(std::filesystem::path(*store.imagePath(*otherId)).filename(), *otherId);
}

TEST_F(ShareApp, RefusesWhatIsNotAReadablePicture) {
    const KZShareApp store = pictureStore();
    // The content decides and not the name, so text called .png is refused.
    EXPECT_EQ(store.storeImage(tree.write("notes.png", "just some text\n")), std::nullopt);
    EXPECT_EQ(store.storeImage(tree.path("missing.png")), std::nullopt);
    EXPECT_EQ(store.storeImage(tree.mkdir("folder.png")), std::nullopt);
}

TEST_F(ShareApp, UnknownIdsHaveNoPicture) {
    const KZShareApp store = pictureStore();
    // With a picture in the folder, an empty id or "*" would have something to match if ids were
    // treated as patterns.
    ASSERT_TRUE(store.storeImage(tree.write("a.png", pngBytes)));
    EXPECT_EQ(store.imagePath(""), std::nullopt);
    EXPECT_EQ(store.imagePath("BRVnothing"), std::nullopt);
    EXPECT_EQ(store.imagePath("*"), std::nullopt);
}

}  // namespace
