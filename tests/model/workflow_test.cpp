// The workflow record: creation values, copies, policies, picture store.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <QJsonObject>

#include <gtest/gtest.h>

#include "corvella/json.h"
#include "corvella/kz_id.h"
#include "model/brv_workflow.h"
#include "model_test_support.h"
#include "support/temp_tree.h"

namespace {

using Policy = BRVWorkflow::UsedFilePolicy;

TEST(Workflow, CreationValues) {
    // The time is read just before and just after construction, so both dates can be checked
    // against that span without knowing the exact moment.
    const QDateTime before = QDateTime::currentDateTimeUtc();
    const BRVWorkflow workflow("Images");
    const QDateTime after = QDateTime::currentDateTimeUtc();
    EXPECT_EQ(workflow.name, "Images");
    // The id differs from one workflow to the next, so it can only be checked for being there.
    EXPECT_FALSE(workflow.id.empty());
    EXPECT_EQ(workflow.shareAppImageId, std::nullopt);
    EXPECT_FALSE(workflow.favorite);
    EXPECT_FALSE(workflow.hidden);
    EXPECT_EQ(workflow.description, "");
    EXPECT_EQ(workflow.searchFolder, "");
    const BRVWorkflow::Preferences& prefs = workflow.preferences;
    // Among these flags, backing up and starting at the drop are on from the beginning. The ones
    // that widen the search, overwrite read-only files or leave files out have to be switched on
    // by the user.
    EXPECT_TRUE(prefs.backupOriginalFiles);
    EXPECT_FALSE(prefs.zipBackup);
    EXPECT_EQ(prefs.backupFolderName, "Backup Files");
    EXPECT_EQ(prefs.usedFilePolicy, Policy::ignore);
    EXPECT_EQ(prefs.usedFileSubfolder, "Replaced Files");
    EXPECT_TRUE(prefs.startReplacingImmediatelyAtDrop);
    EXPECT_FALSE(prefs.searchInHiddenFolders);
    EXPECT_FALSE(prefs.replaceReadOnlyFiles);
    EXPECT_FALSE(prefs.skipIdentical);
    EXPECT_FALSE(prefs.onlyOlder);
    EXPECT_TRUE(workflow.settingsDisclosured);
    EXPECT_EQ(workflow.color, WorkflowColor::orange());
    EXPECT_EQ(workflow.stats, BRVWorkflow::Stats{});
    EXPECT_TRUE(modeltest::isBetween(workflow.lastUseDate, before, after));
    EXPECT_TRUE(modeltest::isBetween(workflow.creationDate, before, after));
    EXPECT_TRUE(workflow.destFolderList.empty());
    EXPECT_EQ(workflow.icon, std::nullopt);
    EXPECT_EQ(workflow.iconUrl, std::nullopt);
    EXPECT_FALSE(workflow.shouldBeDeleted);
    EXPECT_FALSE(workflow.imageOnlyInDisplay);
    EXPECT_TRUE(workflow.enabled);
    EXPECT_EQ(workflow.performing, BRVWorkflow::Performing{});

    const corvella::KZWatchFolder::Setup& folder = workflow.watchFolder;
    // A new workflow watches nothing: it has no folder and is not active, while its intervals
    // already hold usable values.
    EXPECT_EQ(folder.url, std::nullopt);
    EXPECT_EQ(folder.pollingInterval, 60);
    EXPECT_EQ(folder.modificationDateInterval, 60);
    EXPECT_FALSE(folder.searchInSubfolders);
    EXPECT_FALSE(folder.searchInHiddenFolders);
    EXPECT_EQ(folder.conditions, corvella::KZWatchFolder::Conditions{});
    EXPECT_FALSE(folder.active);
    EXPECT_TRUE(folder.ignoreFilesAtLaunch);
}

TEST(Workflow, EachNewWorkflowHasItsOwnId) {
    // Both get the same name, so an id derived from the name alone would fail.
    const BRVWorkflow first("A");
    const BRVWorkflow second("A");
    EXPECT_NE(first.id, second.id);
}

// A copy is a value of its own: changing it, its watch-folder settings among the rest, leaves
// the original as it was.
TEST(Workflow, CopiesCopyEveryFieldAndShareNothing) {
    BRVWorkflow original("Original");
    original.searchFolder = "/srv/one";
    original.watchFolder.url = corvella::url("/srv/in");
    BRVWorkflow copy = original;
    // A string, a nested count and, further down, the watch-folder settings are changed in the
    // copy, one for each way in which the two objects could share state.
    copy.searchFolder = "/srv/two";
    copy.stats.filesCount = 5;
    EXPECT_EQ(original.searchFolder, "/srv/one");
    EXPECT_EQ(original.stats.filesCount, 0);
    // A plain copy keeps the id and stands for the same workflow, while duplicate() gives a new
    // one.
    EXPECT_EQ(copy.id, original.id);
    // The watch settings have to be equal before they are changed. Otherwise the original's values
    // below could differ from the copy's for another reason.
    ASSERT_EQ(copy.watchFolder, original.watchFolder);
    copy.watchFolder.pollingInterval = 9;
    copy.watchFolder.active = true;
    EXPECT_EQ(original.watchFolder.pollingInterval, 60);
    EXPECT_FALSE(original.watchFolder.active);
}

// A duplicate is a new workflow with the original's settings: its own id and watch folder
// (switched off, so the two never take the same folder's files), no statistics, new dates.
TEST(Workflow, DuplicateKeepsSettingsButNotIdentityStatisticsOrWatching) {
    BRVWorkflow original("Original");
    // Each field set here is off its creation value, so a setting that is kept can be told from
    // one that was reset.
    original.searchFolder = "/srv/site";
    original.description = "Logos";
    original.favorite = true;
    // Alpha is left out and keeps its default of 255.
    original.color = {.red = 1, .green = 2, .blue = 3};
    original.preferences.zipBackup = true;
    original.destFolderList = {BRVDestFolder{.destinationFolderUrl = corvella::url("/srv/out")}};
    original.stats = {.filesCount = 4, .totalSize = 90};
    // A year back, so that the duplicate's new creation date is clearly later and does not hang on
    // the clock's resolution.
    original.creationDate = QDateTime::currentDateTimeUtc().addYears(-1);
    original.lastUseDate = original.creationDate;
    original.watchFolder.url = corvella::url("/srv/in");
    original.watchFolder.pollingInterval = 7;
    original.watchFolder.active = true;

    const BRVWorkflow copy = original.duplicate("Original (copy)");

    EXPECT_NE(copy.id, original.id);
    EXPECT_EQ(copy.name, "Original (copy)");
    EXPECT_EQ(copy.searchFolder, "/srv/site");
    EXPECT_EQ(copy.description, "Logos");
    EXPECT_TRUE(copy.favorite);
    EXPECT_EQ(copy.color, original.color);
    EXPECT_EQ(copy.preferences, original.preferences);
    EXPECT_EQ(copy.destFolderList.size(), 1u);
    EXPECT_EQ(copy.stats, BRVWorkflow::Stats{});
    EXPECT_GT(copy.creationDate, original.creationDate);
    // The folder and interval are carried over, so the user only has to switch watching on again.
    // The last line checks that duplicating did not switch the original off.
    EXPECT_EQ(copy.watchFolder.url, corvella::url("/srv/in"));
    EXPECT_EQ(copy.watchFolder.pollingInterval, 7);
    EXPECT_FALSE(copy.watchFolder.active);
    EXPECT_TRUE(original.watchFolder.active);
}

// Every date a workflow is given when it is made is the present time of the clock passed in:
// made new, decoded without dates, or duplicated (whatever dates the original had).
TEST(Workflow, NewDatesComeFromTheGivenClock) {
    // The trailing Z makes this a UTC time, and the milliseconds show that the clock's value is
    // taken over unrounded.
    const QDateTime fixed = QDateTime::fromString("2031-02-03T04:05:06.789Z", Qt::ISODateWithMs);
    // The clock holds a reference to the fixed time, so that variable has to outlive each call of
    // the clock.
    const BRVWorkflow::DateClock clock = [&] { return fixed; };
    BRVWorkflow original("Original");
    // Three and two years before the fixed time, so a date carried over by duplicate() could not
    // pass for the clock's.
    original.creationDate = fixed.addYears(-3);
    original.lastUseDate = fixed.addYears(-2);
    struct Case {
        const char* what;
        BRVWorkflow workflow;
    };
    // A JSON object holding nothing but a name is enough to decode, which is why the result is
    // dereferenced without a check. The original gets no clock, as its dates are overwritten
    // anyway.
    const std::vector<Case> cases = {
        {"made new", BRVWorkflow("New", clock)},
        {"decoded without dates", *BRVWorkflow::fromJson(QJsonObject{{"name", "Stored"}}, clock)},
        {"duplicated", original.duplicate("Copy", clock)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.workflow.creationDate, fixed);
        EXPECT_EQ(c.workflow.lastUseDate, fixed);
    }
}

// A stored backup folder name or used-file subfolder that is no single path component would
// make its folder outside the one it belongs in: it decodes as the default, the other name kept,
// and is what the stored preferences are refused for.
TEST(Workflow, StoredFolderNameThatWouldLeadOutDecodesAsTheDefault) {
    using namespace std::string_literals;
    // The expected fallbacks are taken from a default record, so these rows stay right if a
    // default name changes. CreationValues is where the names are spelled out.
    const BRVWorkflow::Preferences defaults;
    const std::string backup = defaults.backupFolderName;
    const std::string subfolder = defaults.usedFileSubfolder;
    // When both names are bad, as in the "..", "." row, the refusal speaks of the backup folder
    // alone. A "/" is reported ahead of a NUL byte, as "Old\0/x" shows. The s suffix matters:
    // without it the string would end at the NUL and the row would test the valid name "Old".
    const struct {
        std::string backupFolderName;
        std::string usedFileSubfolder;
        std::string decodedBackup;
        std::string decodedSubfolder;
        std::optional<std::string> refusal;
    } cases[] = {
        {"Old", "Used", "Old", "Used", std::nullopt},
        {"../../escaped", "Used", backup, "Used",
         "backupFolderName needs a single folder name, not \"../../escaped\" (it holds \"/\")"},
        {"Old", "../../usedout", "Old", subfolder,
         "usedFileSubfolder needs a single folder name, not \"../../usedout\" (it holds \"/\")"},
        {"..", ".", backup, subfolder,
         "backupFolderName needs a single folder name, not \"..\" (\"..\" is the folder above)"},
        {"", "Used", backup, "Used",
         "backupFolderName needs a single folder name, not \"\" (it is empty)"},
        {"Old", "/tmp", "Old", subfolder,
         "usedFileSubfolder needs a single folder name, not \"/tmp\" (it holds \"/\")"},
        {"Old\0/x"s, "Used", backup, "Used",
         "backupFolderName needs a single folder name, not \"Old\0/x\" (it holds \"/\")"s},
        {"Old", "Used\0"s, "Old", subfolder,
         "usedFileSubfolder needs a single folder name, not \"Used\0\" (it holds a NUL byte)"s},
    };
    for (const auto& c : cases) {
        // PrintToString writes a NUL byte as an escape, so the trace names the whole row.
        SCOPED_TRACE(testing::PrintToString(c.backupFolderName + " | " + c.usedFileSubfolder));
        // fromStdString goes by the string's length, so a NUL inside the name reaches the JSON
        // value.
        const QJsonObject stored = {
            {"backupFolderName", QString::fromStdString(c.backupFolderName)},
            {"usedFileSubfolder", QString::fromStdString(c.usedFileSubfolder)}};
        const std::optional<BRVWorkflow::Preferences> decoded =
            BRVWorkflow::Preferences::fromJson(stored);
        // A bad name does not make decoding fail. It is replaced on its own, and the other name in
        // the same object is kept.
        ASSERT_TRUE(decoded);
        EXPECT_EQ(decoded->backupFolderName, c.decodedBackup);
        EXPECT_EQ(decoded->usedFileSubfolder, c.decodedSubfolder);
        // The refusal is worked out from the stored JSON, since the decoded preferences no longer
        // hold the bad name.
        EXPECT_EQ(BRVWorkflow::Preferences::storedFolderNameRefusal(stored), c.refusal);

        // The whole workflow, and a copy made of it, carry the decoded names.
        const BRVWorkflow workflow =
            modeltest::decodeOne(corvella::JU::toText(QJsonObject{{"preferences", stored}}));
        // Decoding a whole workflow must go through the same replacement, and duplicating must not
        // bring the stored name back.
        EXPECT_EQ(workflow.preferences, *decoded);
        EXPECT_EQ(workflow.duplicate("Copy").preferences, *decoded);
    }
    // A name that is no text is no name: it takes the default and is not refused.
    const QJsonObject mistyped = {{"backupFolderName", 3}, {"usedFileSubfolder", QJsonValue()}};
    EXPECT_EQ(BRVWorkflow::Preferences::fromJson(mistyped), defaults);
    EXPECT_EQ(BRVWorkflow::Preferences::storedFolderNameRefusal(mistyped), std::nullopt);
    // Stored preferences that are not an object have no names to check, even when the value itself
    // reads like a path leading out.
    EXPECT_EQ(BRVWorkflow::Preferences::storedFolderNameRefusal(QJsonValue("../x")), std::nullopt);
}

TEST(Workflow, FindsByIdInAList) {
    const std::vector<BRVWorkflow> list = {BRVWorkflow("a"), BRVWorkflow("b")};
    // The lookup goes by id, not by name, and a miss gives nullopt instead of an index past the
    // end.
    EXPECT_EQ(corvella::indexOf(list, list[1].id), 1u);
    EXPECT_EQ(corvella::indexOf(list, "unknown"), std::nullopt);
}

TEST(UsedFilePolicy, RawValuesAndOrderOfCases) {
    // The raw values are the text written to the settings list, so changing one would leave stored
    // policies unread. The order of the cases is fixed here as well.
    const auto& all = Policy::allCases();
    std::vector<std::string> raws;
    for (const Policy policy : all) {
        raws.emplace_back(policy.rawValue());
        // Each raw value has to lead back to its own case, so no two cases can share one.
        EXPECT_EQ(Policy::fromRaw(policy.rawValue()), policy);
    }
    EXPECT_EQ(raws,
              (std::vector<std::string>{"Ignore", "Move to Trash", "Delete", "Put in Subfolder"}));
    // The constant and its raw text are spelled differently: moveToThrash is stored as "Move to
    // Trash". Both are fixed by now.
    EXPECT_EQ(all[1], Policy::moveToThrash);
    EXPECT_EQ(all[2], Policy::deleteFile);
    // Matching is exact: another case, a leading space, part of a raw value or empty text all give
    // nullopt.
    for (const char* other :
         {"ignore", "Move to trash", "Move To Trash", "Put in subfolder", " Delete", "Trash", ""}) {
        EXPECT_EQ(Policy::fromRaw(other), std::nullopt) << other;
    }
    // Wrapping the constants makes this a comparison of two Policy objects.
    EXPECT_NE(Policy(Policy::ignore), Policy(Policy::deleteFile));
}

TEST(Workflow, ShareAppIsBuiltOnce) {
    const corvella::KZShareApp& shareApp = BRVWorkflow::shareApp();
    // Equal addresses show that both calls return the same object, so references to it may be kept
    // and compared.
    EXPECT_EQ(&shareApp, &BRVWorkflow::shareApp());
    EXPECT_FALSE(shareApp.id.empty());
    EXPECT_EQ(shareApp.displayName, "Brevand 2");
    EXPECT_EQ(shareApp.codeName, "brevand");
    EXPECT_EQ(shareApp.idPrefix, "BRV");
    EXPECT_FALSE(shareApp.localFolderName.empty());
    EXPECT_EQ(shareApp.customUrl, std::nullopt);
    EXPECT_FALSE(shareApp.bucket.id.empty());
    EXPECT_FALSE(shareApp.bucket.name.empty());
    EXPECT_TRUE(shareApp.creationDate.isValid());
    // The two dates are compared with each other because their value is not fixed here, only that
    // they are valid and equal.
    EXPECT_EQ(shareApp.creationDate, shareApp.modificationDate);
}

TEST(Workflow, DestFoldersValid) {
    testsupport::TempTree tree;
    // Builds a destination from a path relative to the tree. The path need not exist, which is how
    // the missing-folder rows are made.
    const auto folder = [&](const std::string& relative) {
        return BRVDestFolder{.destinationFolderUrl =
                                 corvella::FileUrl::fromPath(tree.path(relative))};
    };
    tree.mkdir("one");
    tree.mkdir("two");
    tree.write("plain.txt");
    // Validity follows links: a link that leads to a folder counts as a folder.
    std::filesystem::create_directory_symlink(tree.path("one"), tree.path("link"));
    struct Row {
        const char* description;
        std::vector<BRVDestFolder> folders;
        bool valid;
    };
    // Each destination needs a URL that leads to an existing folder, and one that fails makes the
    // whole list invalid whatever stands before it. An empty list has none that fails and is
    // valid.
    const std::vector<Row> rows = {
        {"no folders", {}, true},
        {"one existing folder", {folder("one")}, true},
        {"two existing folders", {folder("one"), folder("two")}, true},
        {"a link to a folder", {folder("link")}, true},
        {"no URL", {BRVDestFolder{}}, false},
        {"a missing folder", {folder("missing")}, false},
        {"a plain file", {folder("plain.txt")}, false},
        {"one good, one missing", {folder("one"), folder("missing")}, false},
        {"one good, one without URL", {folder("one"), BRVDestFolder{}}, false},
    };
    for (const Row& row : rows) {
        BRVWorkflow workflow("Destinations");
        workflow.destFolderList = row.folders;
        EXPECT_EQ(workflow.destFoldersValid(), row.valid) << row.description;
    }
}

TEST(Workflow, SearchFolderRules) {
    testsupport::TempTree tree;
    tree.mkdir("folder");
    tree.write("plain.txt");
    std::filesystem::create_directory_symlink(tree.path("folder"), tree.path("link"));
    // A plain file exists but is no folder. An empty path counts as nothing there and must not be
    // resolved to the current folder.
    const struct {
        const char* description;
        std::string searchFolder;
        bool exists;
        bool isFolder;
    } rows[] = {
        {"none set (never the working folder)", "", false, false},
        {"a folder", tree.path("folder"), true, true},
        {"a link to a folder", tree.path("link"), true, true},
        {"a plain file", tree.path("plain.txt"), true, false},
        {"nothing there", tree.path("missing"), false, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.description);
        BRVWorkflow workflow("Search");
        workflow.searchFolder = row.searchFolder;
        EXPECT_EQ(workflow.searchFolderExists(), row.exists);
        EXPECT_EQ(workflow.searchFolderIsFolder(), row.isFolder);
        // Attention follows the folder check, not mere existence: a search folder that is a plain
        // file still needs it. The workflow has no destinations here, so the search folder is the
        // one thing that differs between rows.
        EXPECT_EQ(workflow.needsAttention(), !row.isFolder);
    }
}

// A drop that would pour the search tree into itself is refused before anything changes.
TEST(Workflow, DropRefusal) {
    testsupport::TempTree tree;
    // mkdir returns the full path, which is used both as the search folder and as a dropped one.
    const std::string site = tree.mkdir("srv/site");
    tree.mkdir("srv/other");
    tree.write("srv/site/a/x.png");
    // The link leads to the parent of the search folder, so the text of its path gives no hint
    // that it holds the search folder.
    std::filesystem::create_directory_symlink(tree.path("srv"), tree.path("link"));
    BRVWorkflow workflow("Site");
    workflow.searchFolder = site;
    using Refusal = BRVWorkflow::DropRefusal;
    using Rule = Refusal::Rule;
    // The message names the folder as it was dropped, not as resolved: "srv/other/../site/" is
    // recognised as the search folder but quoted as written.
    const auto refused = [](const std::string& folder) {
        return std::optional<Refusal>(
            {Rule::droppedFolderHoldsSearchFolder,
             "The dropped folder " + folder + " is the search folder or holds it"});
    };
    // The direction matters: a dropped folder is refused when it is the search folder or one of
    // its parents, while anything inside the search folder may be dropped. One refused folder is
    // enough to refuse the whole drop, and a missing path is no reason to refuse.
    const struct {
        const char* description;
        std::vector<std::string> dropped;
        std::optional<Refusal> refusal;
    } rows[] = {
        {"the search folder", {site}, refused(site)},
        {"a folder holding it", {tree.path("srv")}, refused(tree.path("srv"))},
        {"a link to a folder holding it", {tree.path("link")}, refused(tree.path("link"))},
        {"the search folder written another way",
         {tree.path("srv/other/../site/")},
         refused(tree.path("srv/other/../site/"))},
        {"among other drops", {tree.path("srv/other"), site}, refused(site)},
        {"a folder inside it", {tree.path("srv/site/a")}, std::nullopt},
        {"a file inside it", {tree.path("srv/site/a/x.png")}, std::nullopt},
        {"a sibling", {tree.path("srv/other")}, std::nullopt},
        {"a missing path", {tree.path("gone")}, std::nullopt},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.description);
        EXPECT_EQ(workflow.dropRefusal(row.dropped), row.refusal);
    }
    // With no folder to search, every drop is refused.
    const struct {
        // An unset folder has a rule of its own. A missing path and a path to a plain file share
        // the other rule, as neither is a folder to search.
        std::string searchFolder;
        Refusal refusal;
    } noFolder[] = {
        {"",
         {Rule::noSearchFolder,
          "The workflow \"Site\" has no search folder yet: choose one first"}},
        {tree.path("gone"),
         {Rule::searchFolderMissing,
          "The search folder " + tree.path("gone") + " of \"Site\" is not a folder here"}},
        {tree.path("srv/site/a/x.png"),
         {Rule::searchFolderMissing, "The search folder " + tree.path("srv/site/a/x.png") +
                                         " of \"Site\" is not a folder here"}},
    };
    for (const auto& row : noFolder) {
        SCOPED_TRACE(row.searchFolder);
        workflow.searchFolder = row.searchFolder;
        // The sibling folder was accepted above, so a refusal here can come from nothing but the
        // search folder.
        EXPECT_EQ(workflow.dropRefusal({tree.path("srv/other")}), row.refusal);
    }
}

// A batch that could overwrite files across the whole computer or the whole home folder waits
// for an explicit go-ahead; any folder inside the home folder does not.
TEST(Workflow, WideSearchWarning) {
    testsupport::TempTree tree;
    // The home folder is passed in as an argument, so a made-up one inside the temporary tree
    // serves and the real one plays no part.
    const std::string home = tree.mkdir("users/ann");
    tree.mkdir("users/ann/site/a");
    tree.mkdir("users/bob");
    // Two links whose own paths lie inside the tree, while what they lead to is as wide as the
    // home folder and the root.
    std::filesystem::create_directory_symlink(home, tree.path("home link"));
    std::filesystem::create_directory_symlink("/", tree.path("root link"));
    // The three builders below differ in their reason, and each quotes the search folder as the
    // user wrote it, before links and dots are resolved.
    const auto root = [](const std::string& folder) {
        return std::optional<std::string>(
            "The search folder " + folder +
            " is the root folder: files named like the dropped ones are overwritten anywhere on "
            "this computer");
    };
    const auto isHome = [](const std::string& folder) {
        return std::optional<std::string>(
            "The search folder " + folder +
            " is your home folder: files named like the dropped ones are overwritten anywhere in "
            "it");
    };
    const auto holdsHome = [](const std::string& folder) {
        return std::optional<std::string>(
            "The search folder " + folder +
            " holds your home folder: files named like the dropped ones are overwritten "
            "anywhere in it");
    };
    // The root comes first: it also holds the home folder, yet its own message is given. Dots,
    // repeated slashes and links are resolved before comparing, so "users/./bob/../ann/." is the
    // home folder, and ".." at the root stays at the root. Paths that do not exist are still
    // matched by their normalised text. Names are compared as whole components, so "ann2" is not
    // taken for "ann". With no home folder known, the root alone is warned of.
    const struct {
        const char* description;
        std::string searchFolder;
        std::string homeFolder;
        std::optional<std::string> warning;
    } rows[] = {
        {"the root", "/", home, root("/")},
        {"the root with no home known", "/", "", root("/")},
        {"the root written twice", "//", home, root("//")},
        {"the root with dot forms", "/./..", home, root("/./..")},
        {"a link to the root", tree.path("root link"), home, root(tree.path("root link"))},
        {"the home folder", home, home, isHome(home)},
        {"the home folder with a trailing slash", home + "/", home, isHome(home + "/")},
        {"the home folder given with a trailing slash", home, home + "//", isHome(home)},
        {"the home folder with dot forms", tree.path("users/./bob/../ann/."), home,
         isHome(tree.path("users/./bob/../ann/."))},
        {"a link to the home folder", tree.path("home link"), home, isHome(tree.path("home link"))},
        {"a missing home folder written alike", "/nonexistent/ann/", "/nonexistent/ann",
         isHome("/nonexistent/ann/")},
        {"a folder holding the home folder", tree.path("users"), home,
         holdsHome(tree.path("users"))},
        {"a folder inside the home folder", tree.path("users/ann/site"), home, std::nullopt},
        {"a deeper folder with dot forms", tree.path("users/ann/site/a/.."), home, std::nullopt},
        {"a sibling of the home folder", tree.path("users/bob"), home, std::nullopt},
        {"a sibling whose name begins alike", tree.path("users/ann2"), home, std::nullopt},
        {"no search folder", "", home, std::nullopt},
        {"any folder with no home known", tree.path("users"), "", std::nullopt},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.description);
        BRVWorkflow workflow("Wide");
        workflow.searchFolder = row.searchFolder;
        // nullopt means that the batch may start without asking.
        EXPECT_EQ(workflow.wideSearchWarning(row.homeFolder), row.warning);
    }
}

}  // namespace
