// Reading stored settings lists: every key falls back on its own, Condition and Stats are strict;
// read element by element, a list loses only its elements that are no workflow, and decoded
// strictly, only a text that is not a list of objects fails the whole list.
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include "corvella/json.h"
#include "corvella/watch_folder.h"
#include "corvella/watch_folder_json.h"
#include "model/settings_list.h"
#include "model_test_support.h"

namespace {

using modeltest::decodeOne;
using modeltest::encodedObject;
using Policy = BRVWorkflow::UsedFilePolicy;

// The library's own encoder writes this part, so the key names of a watch folder are not repeated
// in the raw text of fullObject. The values differ from those expectNewWatchFolder checks, such as
// 15 against 60 for the polling interval, so a stored folder cannot be mistaken for a fallback.
std::string storedWatchFolder() {
    const corvella::KZWatchFolder::Setup folder{
        .url = corvella::FileUrl::fromPath("/nonexistent/watched"),
        .pollingInterval = 15,
        .searchInSubfolders = true,
        .searchInHiddenFolders = true,
        .conditions = {{"png"}, "shot"},
        .modificationDateInterval = 4,
        .ignoreFilesAtLaunch = false};
    return corvella::JU::toText(corvella::jsonFromWatchFolderSetup(folder));
}

// A stored workflow with every key present and no value at its default.
QJsonObject fullObject() {
    const std::string text =
        R"({"id":"wf-1","name":"Photos","favorite":true,"hidden":true,)"
        R"("description":"my notes","searchFolder":"/srv/site",)"
        R"("preferences":{"backupOriginalFiles":false,"zipBackup":true,)"
        R"("backupFolderName":"Old","usedFilePolicy":"Put in Subfolder",)"
        R"("usedFileSubfolder":"Used","startReplacingImmediatelyAtDrop":false,)"
        R"("searchInHiddenFolders":true,"replaceReadOnlyFiles":true},)"
        R"("watchFolder":)" +
        storedWatchFolder() +
        R"(,"settingsDisclosured":false,)"
        R"("lastUseDate":"2024-01-02T03:04:05.678Z",)"
        R"("creationDate":"2023-05-06T07:08:09.010Z","color":"#112233CC",)"
        R"("stats":{"filesCount":12,"totalSize":3456},)"
        R"("destFolderList":[{"id":"d1","destinationFolderUrl":"file:///srv/d",)"
        R"("isConditional":true,"conditionsList":)"
        R"([{"id":"c1","seekText":"abc","ignoreCase":false}]}],)"
        R"("shareAppImageId":"img-1","imageOnlyInDisplay":true})";
    // Text that does not parse gives an empty object here, not an error. A slip in the raw text
    // above would therefore show up as default values in FullObjectReadsEveryStoredValue.
    return QJsonDocument::fromJson(QByteArray::fromStdString(text)).object();
}

// The compact form puts no space after the opening brace.
// EachUnreadableKeyFallsBackAloneAndTheOthersLoad relies on that when it inserts a key at index 1.
std::string textOf(const QJsonObject& object) {
    return QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString();
}

// This also backs the fallback test below, which uses the same object as its baseline: if a key
// were not read here, its fallback could not be told from its stored value there.
TEST(SettingsListDecoding, FullObjectReadsEveryStoredValue) {
    const BRVWorkflow workflow = decodeOne(textOf(fullObject()));
    EXPECT_EQ(workflow.id, "wf-1");
    EXPECT_EQ(workflow.name, "Photos");
    EXPECT_TRUE(workflow.favorite);
    EXPECT_TRUE(workflow.hidden);
    EXPECT_EQ(workflow.description, "my notes");
    EXPECT_EQ(workflow.searchFolder, "/srv/site");
    EXPECT_FALSE(workflow.preferences.backupOriginalFiles);
    EXPECT_TRUE(workflow.preferences.zipBackup);
    EXPECT_EQ(workflow.preferences.backupFolderName, "Old");
    EXPECT_EQ(workflow.preferences.usedFilePolicy, Policy::putInSubfolder);
    EXPECT_EQ(workflow.preferences.usedFileSubfolder, "Used");
    EXPECT_FALSE(workflow.preferences.startReplacingImmediatelyAtDrop);
    EXPECT_TRUE(workflow.preferences.searchInHiddenFolders);
    EXPECT_TRUE(workflow.preferences.replaceReadOnlyFiles);
    EXPECT_EQ(workflow.watchFolder.url, corvella::FileUrl::fromPath("/nonexistent/watched"));
    EXPECT_EQ(workflow.watchFolder.pollingInterval, 15);
    EXPECT_EQ(workflow.watchFolder.modificationDateInterval, 4);
    EXPECT_FALSE(workflow.settingsDisclosured);
    // Equality of QDateTime compares points in time down to the millisecond, so losing the .678
    // would fail.
    EXPECT_EQ(workflow.lastUseDate,
              QDateTime::fromString("2024-01-02T03:04:05.678Z", Qt::ISODateWithMs));
    EXPECT_EQ(workflow.creationDate,
              QDateTime::fromString("2023-05-06T07:08:09.010Z", Qt::ISODateWithMs));
    // The text holds red, green, blue and then alpha, two hex digits each: "#112233CC" has CC as
    // its alpha, not as its blue.
    EXPECT_EQ(workflow.color,
              (WorkflowColor{.red = 0x11, .green = 0x22, .blue = 0x33, .alpha = 0xCC}));
    EXPECT_EQ(workflow.stats, (BRVWorkflow::Stats{12, 3456}));
    // An assertion that stops the test, because the element is indexed below and an empty list has
    // no element 0.
    ASSERT_EQ(workflow.destFolderList.size(), 1u);
    const BRVDestFolder expected{
        .id = "d1",
        .destinationFolderUrl = corvella::FileUrl::fromPath("/srv/d"),
        .isConditional = true,
        .conditionsList = {{.id = "c1", .seekText = "abc", .ignoreCase = false}}};
    EXPECT_EQ(workflow.destFolderList[0], expected);
    EXPECT_EQ(workflow.shareAppImageId, "img-1");
    EXPECT_TRUE(workflow.imageOnlyInDisplay);
}

// One key of the full object made unreadable, and what that field must then hold.
struct FallbackCase {
    // A key at the top level of the workflow object. It is also the one key left out when the
    // other fields are compared.
    std::string key;
    std::optional<std::string> storedValue;  // JSON text; none: the key is left out
    std::function<void(const BRVWorkflow&)> expectFallback;
};

// Called after decoding, so a date set while decoding cannot be later than now unless the clock is
// set back. The 60 seconds below it leave room for a slow run; EmptyObjectGivesCreationValues uses
// a tighter span.
void expectNow(const QDateTime& date) {
    const QDateTime now = QDateTime::currentDateTimeUtc();
    EXPECT_TRUE(modeltest::isBetween(date, now.addSecs(-60), now)) << date.toString().toStdString();
}

// The defaults are written out as literals, so a changed default in the watch folder fails here.
// The checks for preferences and stats compare with a default-constructed value instead and would
// follow such a change.
void expectNewWatchFolder(const BRVWorkflow& workflow) {
    const corvella::KZWatchFolder::Setup& folder = workflow.watchFolder;
    EXPECT_EQ(folder.url, std::nullopt);
    EXPECT_EQ(folder.pollingInterval, 60);
    EXPECT_FALSE(folder.searchInSubfolders);
    EXPECT_FALSE(folder.searchInHiddenFolders);
    EXPECT_EQ(folder.conditions, corvella::KZWatchFolder::Conditions{});
    EXPECT_EQ(folder.modificationDateInterval, 60);
    EXPECT_FALSE(folder.active);
    EXPECT_TRUE(folder.ignoreFilesAtLaunch);
}

// Each key of fullObject has one row where it is missing and at least one where its value cannot
// be used. A new key in fullObject needs its own rows here, as nothing checks that the table is
// complete.
std::vector<FallbackCase> fallbackCases() {
    // A generated id cannot be predicted, so the check is that there is one and that it is not the
    // stored "wf-1". That two generated ids differ is left to EmptyObjectsGetDistinctIds.
    const auto freshId = [](const BRVWorkflow& w) {
        EXPECT_FALSE(w.id.empty());
        EXPECT_NE(w.id, "wf-1");
    };
    const auto named = [](const BRVWorkflow& w) { EXPECT_EQ(w.name, "Settings"); };
    const auto noPicture = [](const BRVWorkflow& w) { EXPECT_EQ(w.shareAppImageId, std::nullopt); };
    const auto noDescription = [](const BRVWorkflow& w) { EXPECT_EQ(w.description, ""); };
    const auto notFavorite = [](const BRVWorkflow& w) { EXPECT_FALSE(w.favorite); };
    const auto notHidden = [](const BRVWorkflow& w) { EXPECT_FALSE(w.hidden); };
    const auto noSearchFolder = [](const BRVWorkflow& w) { EXPECT_EQ(w.searchFolder, ""); };
    // Applies when the stored value is no object at all. Inside an object the keys fall back one
    // by one, which PreferencesFallBackKeyByKey covers.
    const auto defaultPrefs = [](const BRVWorkflow& w) {
        EXPECT_EQ(w.preferences, BRVWorkflow::Preferences{});
    };
    // The fallback is true here, unlike the other flags in this table, which is why fullObject
    // stores false.
    const auto disclosured = [](const BRVWorkflow& w) { EXPECT_TRUE(w.settingsDisclosured); };
    const auto usedNow = [](const BRVWorkflow& w) { expectNow(w.lastUseDate); };
    const auto createdNow = [](const BRVWorkflow& w) { expectNow(w.creationDate); };
    // Stats are taken whole or not at all: {"filesCount":5} gives zero for both numbers, not 5 and
    // 0. The fraction 1.5 and the number 1e30, too large for 64 bits, count as unreadable too.
    const auto zeroStats = [](const BRVWorkflow& w) { EXPECT_EQ(w.stats, BRVWorkflow::Stats{}); };
    const auto orange = [](const BRVWorkflow& w) { EXPECT_EQ(w.color, WorkflowColor::orange()); };
    // One element that is no object costs the whole list: in [{"id":"d2"},3] the 3 also takes the
    // readable folder d2 with it.
    const auto noDestFolders = [](const BRVWorkflow& w) { EXPECT_TRUE(w.destFolderList.empty()); };
    const auto notImageOnly = [](const BRVWorkflow& w) { EXPECT_FALSE(w.imageOnlyInDisplay); };
    return {
        {"id", std::nullopt, freshId},
        {"id", "42", freshId},
        {"name", std::nullopt, named},
        {"name", "true", named},
        {"shareAppImageId", std::nullopt, noPicture},
        {"shareAppImageId", "7", noPicture},
        {"description", std::nullopt, noDescription},
        {"description", "[]", noDescription},
        {"favorite", std::nullopt, notFavorite},
        {"favorite", R"("yes")", notFavorite},
        {"hidden", std::nullopt, notHidden},
        {"hidden", "1", notHidden},
        {"searchFolder", std::nullopt, noSearchFolder},
        {"searchFolder", "{}", noSearchFolder},
        {"preferences", std::nullopt, defaultPrefs},
        {"preferences", R"("fast")", defaultPrefs},
        {"preferences", "[true]", defaultPrefs},
        {"watchFolder", std::nullopt, expectNewWatchFolder},
        {"watchFolder", "5", expectNewWatchFolder},
        {"settingsDisclosured", std::nullopt, disclosured},
        {"settingsDisclosured", R"("no")", disclosured},
        {"lastUseDate", std::nullopt, usedNow},
        {"lastUseDate", R"("yesterday")", usedNow},
        {"creationDate", std::nullopt, createdNow},
        {"creationDate", "12", createdNow},
        {"stats", std::nullopt, zeroStats},
        {"stats", R"({"filesCount":5})", zeroStats},
        {"stats", R"({"totalSize":5})", zeroStats},
        {"stats", R"({"filesCount":5,"totalSize":"7"})", zeroStats},
        {"stats", R"({"filesCount":1.5,"totalSize":2})", zeroStats},
        {"stats", R"({"filesCount":1e30,"totalSize":2})", zeroStats},
        {"stats", "[5,7]", zeroStats},
        {"color", std::nullopt, orange},
        {"color", R"("orange")", orange},
        {"color", "16", orange},
        {"color", R"("#12345")", orange},
        {"destFolderList", std::nullopt, noDestFolders},
        {"destFolderList", "{}", noDestFolders},
        {"destFolderList", R"([{"id":"d2"},3])", noDestFolders},
        {"imageOnlyInDisplay", std::nullopt, notImageOnly},
        {"imageOnlyInDisplay", R"("true")", notImageOnly},
    };
}

TEST(SettingsListDecoding, EachUnreadableKeyFallsBackAloneAndTheOthersLoad) {
    const QJsonObject full = fullObject();
    // The baseline has gone through the decoder and encoder as well, so both sides of the
    // comparison are spelled by the same encoder and differences from the raw stored text do not
    // matter.
    const QJsonObject fullDecoded = encodedObject(decodeOne(textOf(full)));
    for (const FallbackCase& row : fallbackCases()) {
        SCOPED_TRACE(row.key + " = " + row.storedValue.value_or("(missing)"));
        QJsonObject stored = full;
        // Removed for both kinds of row. A row with a value puts the key back below, and without
        // this step the object would hold the key twice.
        stored.remove(QString::fromStdString(row.key));
        std::string text = textOf(stored);
        if (row.storedValue) {
            // The value goes in as raw text, so a number such as 1e30 reaches the decoder as
            // written. For hidden and 1 the text starts {"hidden":1, and goes on with the stored
            // keys. The comma after the value is valid because the other keys still follow.
            text.insert(1, "\"" + row.key + "\":" + *row.storedValue + ",");
        }
        const BRVWorkflow workflow = decodeOne(text);
        row.expectFallback(workflow);
        const QJsonObject decoded = encodedObject(workflow);
        // Walks the keys of the baseline, so a key missing from the new encoding is caught:
        // value() then returns an undefined value, which differs from the baseline. The row's own
        // key is skipped, since expectFallback has already checked it.
        for (auto it = fullDecoded.begin(); it != fullDecoded.end(); ++it) {
            if (it.key().toStdString() != row.key) {
                EXPECT_EQ(decoded.value(it.key()), it.value()) << it.key().toStdString();
            }
        }
    }
}

TEST(SettingsListDecoding, EmptyObjectGivesCreationValues) {
    // Read right before and right after decoding, so the two dates set in between must lie within
    // the span, ends included, however long the decoding takes.
    const QDateTime before = QDateTime::currentDateTimeUtc();
    const BRVWorkflow workflow = decodeOne("{}");
    const QDateTime after = QDateTime::currentDateTimeUtc();
    EXPECT_EQ(workflow.name, "Settings");
    EXPECT_FALSE(workflow.id.empty());
    EXPECT_EQ(workflow.shareAppImageId, std::nullopt);
    EXPECT_EQ(workflow.preferences, BRVWorkflow::Preferences{});
    EXPECT_TRUE(workflow.settingsDisclosured);
    EXPECT_EQ(workflow.color, WorkflowColor::orange());
    EXPECT_TRUE(modeltest::isBetween(workflow.lastUseDate, before, after));
    EXPECT_TRUE(modeltest::isBetween(workflow.creationDate, before, after));
    EXPECT_TRUE(workflow.destFolderList.empty());
    EXPECT_EQ(workflow.stats, BRVWorkflow::Stats{});
    expectNewWatchFolder(workflow);
}

// One default id shared by all workflows would pass the other tests, which look at a single
// workflow at a time. Two empty objects in one list show that each gets an id of its own.
TEST(SettingsListDecoding, EmptyObjectsGetDistinctIds) {
    const auto list = decodeSettingsList("[{},{}]");
    ASSERT_TRUE(list);
    ASSERT_EQ(list->size(), 2u);
    EXPECT_NE((*list)[0].id, (*list)[1].id);
}

TEST(SettingsListDecoding, PreferencesFallBackKeyByKey) {
    const QJsonObject stored =
        corvella::JU::parse(
            R"({"backupOriginalFiles":false,"zipBackup":true,"backupFolderName":"Old",)"
            R"("usedFilePolicy":"Delete","usedFileSubfolder":"Used",)"
            R"("startReplacingImmediatelyAtDrop":false,"searchInHiddenFolders":true,)"
            R"("replaceReadOnlyFiles":true,"excludePatterns":["node_modules","*.bak"],)"
            R"("skipIdentical":true,"onlyOlder":true,"ignoreNameCase":true,)"
            R"("keepBackups":"days","keepBackupsCount":7})")
            ->toObject();
    // Dereferenced without a check, so the stored text must stay an object: fromJson gives nullopt
    // for anything else.
    const BRVWorkflow::Preferences full = *BRVWorkflow::Preferences::fromJson(stored);
    const BRVWorkflow::Preferences defaults;
    // The expected values below are built from full, so it must really hold what was stored. If a
    // key were ignored by the decoder, full would already hold its fallback and the rows for that
    // key would pass without proving anything.
    ASSERT_EQ(full.usedFilePolicy, Policy::deleteFile);
    ASSERT_EQ(full.keepBackups, (BackupRetention{BackupRetention::Rule::days, 7}));
    ASSERT_EQ(full.excludePatterns, (std::vector<std::string>{"node_modules", "*.bak"}));
    ASSERT_TRUE(full.skipIdentical);
    ASSERT_TRUE(full.onlyOlder);
    ASSERT_TRUE(full.ignoreNameCase);
    // Ties a key to the change its loss must cause: takeDefault resets just the field that key
    // fills, in a copy of full.
    struct Row {
        const char* key;
        std::function<void(BRVWorkflow::Preferences&)> takeDefault;
    };
    // The last two keys fill one BackupRetention between them. They still fall back apart: with
    // keepBackupsCount unreadable the rule stays days and the count alone takes its default, and
    // the other way round.
    const std::vector<Row> rows = {
        {"backupOriginalFiles",
         [&](auto& p) { p.backupOriginalFiles = defaults.backupOriginalFiles; }},
        {"zipBackup", [&](auto& p) { p.zipBackup = defaults.zipBackup; }},
        {"backupFolderName", [&](auto& p) { p.backupFolderName = defaults.backupFolderName; }},
        {"usedFilePolicy", [&](auto& p) { p.usedFilePolicy = defaults.usedFilePolicy; }},
        {"usedFileSubfolder", [&](auto& p) { p.usedFileSubfolder = defaults.usedFileSubfolder; }},
        {"startReplacingImmediatelyAtDrop",
         [&](auto& p) {
             p.startReplacingImmediatelyAtDrop = defaults.startReplacingImmediatelyAtDrop;
         }},
        {"searchInHiddenFolders",
         [&](auto& p) { p.searchInHiddenFolders = defaults.searchInHiddenFolders; }},
        {"replaceReadOnlyFiles",
         [&](auto& p) { p.replaceReadOnlyFiles = defaults.replaceReadOnlyFiles; }},
        {"excludePatterns", [&](auto& p) { p.excludePatterns = defaults.excludePatterns; }},
        {"skipIdentical", [&](auto& p) { p.skipIdentical = defaults.skipIdentical; }},
        {"onlyOlder", [&](auto& p) { p.onlyOlder = defaults.onlyOlder; }},
        {"ignoreNameCase", [&](auto& p) { p.ignoreNameCase = defaults.ignoreNameCase; }},
        {"keepBackups", [&](auto& p) { p.keepBackups.rule = defaults.keepBackups.rule; }},
        {"keepBackupsCount", [&](auto& p) { p.keepBackups.count = defaults.keepBackups.count; }},
    };
    // A count of none would keep no backup, not even the one just made: it is no count.
    const std::vector<std::optional<QJsonValue>> unreadable = {
        std::nullopt, QJsonValue(3.5), QJsonValue(QJsonValue::Null), QJsonValue(QJsonObject{}),
        QJsonValue(0)};
    // Every key meets every unreadable value, 14 keys by 5 values. One list serves all types: 3.5
    // and 0 are numbers where a flag or text is expected, and neither is usable as a count.
    for (const Row& row : rows) {
        for (const auto& value : unreadable) {
            SCOPED_TRACE(std::string(row.key) + (value ? " mistyped" : " missing"));
            QJsonObject object = stored;
            object.remove(row.key);
            if (value) {
                object.insert(row.key, *value);
            }
            // Starting from full makes the single comparison below check two things at once: that
            // this field took its default and that the other fields kept their stored values.
            BRVWorkflow::Preferences expected = full;
            row.takeDefault(expected);
            EXPECT_EQ(BRVWorkflow::Preferences::fromJson(object), expected);
        }
    }
    EXPECT_EQ(BRVWorkflow::Preferences::fromJson(QJsonObject{}), defaults);
    // An empty object is a set of preferences with everything at its default, while a value that
    // is no object is no preferences at all. The workflow decoder turns that second case into
    // defaults, as the "fast" row of fallbackCases shows.
    EXPECT_EQ(BRVWorkflow::Preferences::fromJson(QJsonValue("x")), std::nullopt);
}

// Stored patterns that are no text, or that no listing could use, are passed over one by one.
TEST(SettingsListDecoding, ExclusionPatternsKeepOnlyUsableTexts) {
    const QJsonObject stored =
        corvella::JU::parse(R"({"excludePatterns":["build/*",3,"","/abs","a[b",".git",null]})")
            ->toObject();
    EXPECT_EQ(BRVWorkflow::Preferences::fromJson(stored)->excludePatterns,
              (std::vector<std::string>{"build/*", ".git"}));
}

// Lists written before read-only files could be left alone load as they were written, every
// workflow leaving its read-only matches alone.
TEST(SettingsListDecoding, ListWithoutReadOnlyChoiceLoadsWithReadOnlyFilesKept) {
    const std::string stored =
        R"([{"id":"old","name":"Site","searchFolder":"/srv/site",)"
        R"("preferences":{"backupOriginalFiles":false,"zipBackup":true,)"
        R"("backupFolderName":"Old","usedFilePolicy":"Delete","usedFileSubfolder":"Used",)"
        R"("startReplacingImmediatelyAtDrop":false,"searchInHiddenFolders":true}}])";
    const auto list = decodeSettingsList(stored);
    ASSERT_TRUE(list);
    ASSERT_EQ(list->size(), 1u);
    // Fields not named here, such as excludePatterns and skipIdentical, take their defaults. The
    // comparison therefore also proves that the keys missing from the stored text are filled in
    // without disturbing the seven that are present.
    const BRVWorkflow::Preferences expected{.backupOriginalFiles = false,
                                            .zipBackup = true,
                                            .backupFolderName = "Old",
                                            .usedFilePolicy = Policy::deleteFile,
                                            .usedFileSubfolder = "Used",
                                            .startReplacingImmediatelyAtDrop = false,
                                            .searchInHiddenFolders = true,
                                            .replaceReadOnlyFiles = false};
    EXPECT_EQ(list->front().preferences, expected);
    EXPECT_EQ(list->front().searchFolder, "/srv/site");
}

// The match is exact: another case, a trailing space, a part of the text or the enumerator's own
// name all end at ignore, as do values that are no text.
TEST(SettingsListDecoding, PolicyTextsMatchRawValuesExactly) {
    struct Row {
        std::string storedPolicy;  // JSON text
        Policy expected;
    };
    const std::vector<Row> rows = {
        {R"("Ignore")", Policy::ignore},
        {R"("Move to Trash")", Policy::moveToThrash},
        {R"("Delete")", Policy::deleteFile},
        {R"("Put in Subfolder")", Policy::putInSubfolder},
        {R"("move to trash")", Policy::ignore},
        {R"("MOVE TO TRASH")", Policy::ignore},
        {R"("Move to Trash ")", Policy::ignore},
        {R"("Move")", Policy::ignore},
        {R"("moveToThrash")", Policy::ignore},
        {R"("")", Policy::ignore},
        {"1", Policy::ignore},
        {"null", Policy::ignore},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.storedPolicy);
        // The policy sits between other preferences with values away from their defaults, so a
        // policy that cannot be read must leave its neighbours on both sides as stored.
        const BRVWorkflow workflow = decodeOne(
            R"({"preferences":{"zipBackup":true,"backupFolderName":"Kept","usedFilePolicy":)" +
            row.storedPolicy + R"(,"searchInHiddenFolders":true}})");
        EXPECT_EQ(workflow.preferences.usedFilePolicy, row.expected);
        EXPECT_TRUE(workflow.preferences.zipBackup);
        EXPECT_EQ(workflow.preferences.backupFolderName, "Kept");
        EXPECT_TRUE(workflow.preferences.searchInHiddenFolders);
        // This key is not in the stored object, so true is its default.
        EXPECT_TRUE(workflow.preferences.backupOriginalFiles);
    }
}

// The id, the URL and the flag fall back one by one, but the conditions go as a whole: a condition
// without seekText, or with "no" for ignoreCase, empties the list even when another condition in
// it is readable.
TEST(SettingsListDecoding, DestinationFoldersFallBackKeyByKey) {
    struct Row {
        std::string stored;
        std::function<void(const BRVDestFolder&)> expect;
    };
    // The expectations capture this by reference, so it has to be declared before the rows and
    // outlive the loop that calls them.
    const auto url = corvella::FileUrl::fromPath("/srv/d");
    // A missing id is replaced by a new one, so the first row checks just that it is not empty. An
    // http address is a well-formed URL but names no local folder, and is dropped like the number
    // 5 while the flag beside it is kept.
    const std::vector<Row> rows = {
        {R"({"destinationFolderUrl":"file:///srv/d","isConditional":true,"conditionsList":[]})",
         [&](const BRVDestFolder& f) {
             EXPECT_FALSE(f.id.empty());
             EXPECT_EQ(f.destinationFolderUrl, url);
             EXPECT_TRUE(f.isConditional);
         }},
        {R"({"id":"d","destinationFolderUrl":"http://host/d","isConditional":true})",
         [](const BRVDestFolder& f) {
             EXPECT_EQ(f.id, "d");
             EXPECT_EQ(f.destinationFolderUrl, std::nullopt);
             EXPECT_TRUE(f.isConditional);
             EXPECT_TRUE(f.conditionsList.empty());
         }},
        {R"({"id":"d","destinationFolderUrl":5,"isConditional":"yes"})",
         [](const BRVDestFolder& f) {
             EXPECT_EQ(f.destinationFolderUrl, std::nullopt);
             EXPECT_FALSE(f.isConditional);
         }},
        {R"({"id":"d","destinationFolderUrl":"file:///srv/d","isConditional":true,)"
         R"("conditionsList":[{"id":"c","ignoreCase":true}]})",
         [&](const BRVDestFolder& f) {
             EXPECT_EQ(f.destinationFolderUrl, url);
             EXPECT_TRUE(f.isConditional);
             EXPECT_TRUE(f.conditionsList.empty());
         }},
        {R"({"id":"d","conditionsList":[{"id":"c","seekText":"a","ignoreCase":true},)"
         R"({"id":"e","seekText":"b","ignoreCase":"no"}]})",
         [](const BRVDestFolder& f) { EXPECT_TRUE(f.conditionsList.empty()); }},
        {R"({"id":"d","conditionsList":{"id":"c","seekText":"a","ignoreCase":true}})",
         [](const BRVDestFolder& f) { EXPECT_TRUE(f.conditionsList.empty()); }},
        {R"({"id":"d","conditionsList":[{"id":"c","seekText":"a","ignoreCase":false}]})",
         [](const BRVDestFolder& f) {
             EXPECT_EQ(f.conditionsList,
                       (std::vector<BRVDestFolder::Condition>{{"c", "a", false}}));
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.stored);
        const BRVWorkflow workflow = decodeOne(R"({"destFolderList":[)" + row.stored + "]}");
        // Even a folder with unreadable keys stays in the list; what is dropped is the value, not
        // the folder.
        ASSERT_EQ(workflow.destFolderList.size(), 1u);
        row.expect(workflow.destFolderList[0]);
    }
}

// A condition has no fallbacks: a missing key or a wrong type gives nullopt. This strictness is
// what empties a folder's whole conditionsList in the test above.
TEST(SettingsListDecoding, ConditionNeedsEveryKeyWithItsType) {
    const std::vector<std::string> unreadable = {
        R"({"seekText":"a","ignoreCase":true})",
        R"({"id":"c","ignoreCase":true})",
        R"({"id":"c","seekText":"a"})",
        R"({"id":1,"seekText":"a","ignoreCase":true})",
        R"({"id":"c","seekText":null,"ignoreCase":true})",
        R"({"id":"c","seekText":"a","ignoreCase":0})",
        R"(["c","a",true])",
        R"("c")",
    };
    for (const std::string& text : unreadable) {
        SCOPED_TRACE(text);
        // The parse result is dereferenced unchecked, so every row must be valid JSON and fail for
        // its content alone.
        EXPECT_EQ(BRVDestFolder::Condition::fromJson(*corvella::JU::parse(text)), std::nullopt);
    }
    // The keys are stored in another order than the fields are declared, since they are found by
    // name and not by position.
    EXPECT_EQ(BRVDestFolder::Condition::fromJson(
                  *corvella::JU::parse(R"({"ignoreCase":true,"seekText":"a","id":"c"})")),
              (BRVDestFolder::Condition{.id = "c", .seekText = "a", .ignoreCase = true}));
}

TEST(SettingsListDecoding, StatsNeedBothIntegers) {
    struct Row {
        std::string text;
        std::optional<BRVWorkflow::Stats> expected;
    };
    // The limits of a 64-bit integer must come through exactly. A double cannot hold
    // 9223372036854775807 and would round it up to 9223372036854775808, so the numbers have to be
    // read as integers.
    const std::vector<Row> rows = {
        {R"({"filesCount":3,"totalSize":9})", BRVWorkflow::Stats{3, 9}},
        {R"({"filesCount":9223372036854775807,"totalSize":-9223372036854775808})",
         BRVWorkflow::Stats{INT64_MAX, INT64_MIN}},
        {R"({"filesCount":3})", std::nullopt},
        {R"({"totalSize":9})", std::nullopt},
        {R"({"filesCount":3,"totalSize":"9"})", std::nullopt},
        {R"({"filesCount":true,"totalSize":9})", std::nullopt},
        {R"({"filesCount":3.5,"totalSize":9})", std::nullopt},
        {R"({"filesCount":1e300,"totalSize":9})", std::nullopt},
        {R"([3,9])", std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(BRVWorkflow::Stats::fromJson(*corvella::JU::parse(row.text)), row.expected);
    }
}

// Strict reading refuses the whole text for one element that is no object, as in [{},null], and
// for any JSON error, such as a trailing comma or text after the list. Wrong types inside an
// object are no reason to fail: [{"name":5},{"id":[]},{}] still gives three workflows.
TEST(SettingsListDecoding, WholeListFailsOnlyForTextThatIsNoListOfObjects) {
    struct Row {
        std::string text;
        std::optional<std::size_t> count;
    };
    const std::vector<Row> rows = {
        {"", std::nullopt},
        {"not json", std::nullopt},
        {"[{}", std::nullopt},
        {"{}", std::nullopt},
        {R"({"id":"x"})", std::nullopt},
        {"\"text\"", std::nullopt},
        {"42", std::nullopt},
        {"[1]", std::nullopt},
        {"[{},null]", std::nullopt},
        {"[{},[]]", std::nullopt},
        {"[{},NaN]", std::nullopt},
        {"[{},]", std::nullopt},
        {"[{}] {}", std::nullopt},
        {"[]", 0},
        {" [ ] ", 0},
        {"[{}]", 1},
        {R"([{"name":5},{"id":[]},{}])", 3},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        const auto list = decodeSettingsList(row.text);
        // Stops the test on a mismatch, so the count below is dereferenced just for rows that have
        // one.
        ASSERT_EQ(list.has_value(), row.count.has_value());
        if (list) {
            EXPECT_EQ(list->size(), *row.count);
        }
    }
}

// A stored list read element by element: an element that is no workflow (no JSON, or no
// object) is left out and given back as stored, and every other element is read.
TEST(SettingsListDecoding, ReadingKeepsEveryWorkflowBesideElementsThatAreNone) {
    // The ids name the workflows that were read, in stored order, and unreadable holds the other
    // elements as raw text. The list is complete just when the text is a whole array and nothing
    // was left out.
    struct Row {
        std::string text;
        std::vector<std::string> ids;
        std::vector<std::string> unreadable;
        bool complete = false;
    };
    // Neither NaN nor 1e999 can be read as a JSON number, so the element is no JSON and is lost as
    // a whole. A readable but unusable number in the same place would merely fall back, like the
    // 1.5 in fallbackCases.
    const std::string withNaN = R"({"id":"b","stats":{"filesCount":NaN,"totalSize":1}})";
    const std::string withHuge = R"({"id":"b","watchFolder":{"pollingInterval":1e999}})";
    // The last three rows are damaged arrays. An element cut short is given back up to where the
    // text ends, and text after the closing bracket is given back like an element. A trailing
    // comma leaves nothing to give back, yet the reading is still not complete.
    const std::vector<Row> rows = {
        {"[]", {}, {}, true},
        {R"([{"id":"a"},{"id":"b"}])", {"a", "b"}, {}, true},
        {R"([{"id":"a"},5,{"id":"c"}])", {"a", "c"}, {"5"}, false},
        {R"([null, {"id":"a"}, [], "x", true])", {"a"}, {"null", "[]", R"("x")", "true"}, false},
        {R"([{"id":"a"},)" + withNaN + R"(,{"id":"c"}])", {"a", "c"}, {withNaN}, false},
        {"[" + withHuge + R"(,{"id":"c"}])", {"c"}, {withHuge}, false},
        {R"([{"id":"a"},{"id":"b","name":"cut)", {"a"}, {R"({"id":"b","name":"cut)"}, false},
        {R"([{"id":"a"}] {"id":"b"})", {"a"}, {R"({"id":"b"})"}, false},
        {R"([{"id":"a"},])", {"a"}, {}, false},
    };
    const auto idsOf = [](const std::vector<BRVWorkflow>& workflows) {
        std::vector<std::string> ids;
        for (const BRVWorkflow& workflow : workflows) {
            ids.push_back(workflow.id);
        }
        return ids;
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        const std::optional<SettingsListReading> reading = readSettingsList(row.text);
        ASSERT_TRUE(reading);
        EXPECT_EQ(idsOf(reading->workflows), row.ids);
        EXPECT_EQ(reading->unreadable, row.unreadable);
        EXPECT_EQ(reading->complete, row.complete);
        // The text of the workflows read is a list of just them, as stored.
        const auto readAgain = decodeSettingsList(reading->readText);
        ASSERT_TRUE(readAgain) << reading->readText;
        EXPECT_EQ(idsOf(*readAgain), row.ids);
        if (row.complete) {
            // With nothing left out, the text must come back byte for byte, not written anew from
            // the decoded workflows.
            EXPECT_EQ(reading->readText, row.text);
        }
    }
    // A text that is no array gives no reading at all, which differs from "[]", a reading with no
    // workflows.
    for (const std::string text : {"", "not json", "{}", R"({"id":"a"})", "5"}) {
        EXPECT_FALSE(readSettingsList(text)) << text;
    }
}

TEST(SettingsListDecoding, ElementsThatAreNoWorkflowAreSetOutAsOneText) {
    // The elements are joined with bare commas and without the blanks around them, so " NaN "
    // becomes NaN. Their own text is not repaired, so the result need not be valid JSON.
    EXPECT_EQ(unreadableElementsText(*readSettingsList(R"([5,{"id":"a"}, NaN ,{"x":}])")),
              R"([5,NaN,{"x":}])");
    // With nothing unreadable the result is an empty array, not an empty text.
    EXPECT_EQ(unreadableElementsText(*readSettingsList(R"([{"id":"a"}])")), "[]");
}

TEST(SettingsListDecoding, KeepsListOrder) {
    const auto list = decodeSettingsList(R"([{"id":"a"},{"id":"b"},{"id":"c"}])");
    ASSERT_TRUE(list);
    std::vector<std::string> ids;
    for (const BRVWorkflow& workflow : *list) {
        ids.push_back(workflow.id);
    }
    EXPECT_EQ(ids, (std::vector<std::string>{"a", "b", "c"}));
}

}  // namespace
