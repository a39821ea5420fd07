// Saving a workflow list that another process changed since this one read it.
#include "model/settings_list_merge.h"

#include <functional>
#include <string>
#include <vector>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include "corvella/json.h"
#include "model/settings_list.h"

namespace {

// Workflows A and B as this process last read them; each case edits its own copy of the list
// (ours) and of the stored text (what another process wrote meanwhile).
class SettingsListMerge : public ::testing::Test {
  protected:
    SettingsListMerge() {
        BRVWorkflow a("A");
        a.id = "A";
        a.stats = {.filesCount = 10, .totalSize = 100};
        BRVWorkflow b("B");
        b.id = "B";
        read = {a, b};
    }

    // The list as read, encoded, with `edit` applied to its JSON (as another process would).
    std::string storedWith(const std::function<void(QJsonArray&)>& edit) const {
        QJsonArray list = corvella::JU::parse(encodeSettingsList(read))->toArray();
        edit(list);
        return corvella::JU::toText(list);
    }

    MergedList merge(const std::vector<BRVWorkflow>& ours, const std::string& stored,
                     const UnreadValues& unread = {}) const {
        return mergeSettingsLists(
            {.stored = stored, .base = encodeSettingsList(read), .ours = ours}, unread);
    }

    // The copy of `read` this process edits (a fresh workflow object for each, so edits to one
    // list never reach the other).
    std::vector<BRVWorkflow> ours() const { return *decodeSettingsList(encodeSettingsList(read)); }

    static QJsonArray parsed(const MergedList& merged) {
        return corvella::JU::parse(merged.text)->toArray();
    }
    static std::vector<std::string> names(const MergedList& merged) {
        std::vector<std::string> result;
        for (const QJsonValue& workflow : parsed(merged)) {
            result.push_back(workflow.toObject().value("name").toString().toStdString());
        }
        return result;
    }
    static void setKey(QJsonArray& list, qsizetype i, const QString& key, const QJsonValue& v) {
        QJsonObject object = list[i].toObject();
        object.insert(key, v);
        list[i] = object;
    }

    std::vector<BRVWorkflow> read;
};

TEST_F(SettingsListMerge, EditsOfBothProcessesAreKeptKeyByKey) {
    std::vector<BRVWorkflow> mine = ours();
    mine[0].name = "A here";
    const MergedList merged = merge(mine, storedWith([](QJsonArray& list) {
                                        setKey(list, 0, "description", "said elsewhere");
                                        setKey(list, 1, "name", "B elsewhere");
                                    }));
    const QJsonArray list = parsed(merged);
    EXPECT_EQ(list[0].toObject().value("name"), "A here");
    EXPECT_EQ(list[0].toObject().value("description"), "said elsewhere");
    EXPECT_EQ(list[1].toObject().value("name"), "B elsewhere");
    EXPECT_TRUE(merged.overwritten.empty());
}

// Exclusions another process set stay when this one changes something else, and a list written
// before workflows had them reads back with none.
TEST_F(SettingsListMerge, ExclusionsSetElsewhereAreKept) {
    std::vector<BRVWorkflow> mine = ours();
    mine[1].name = "B here";
    const MergedList merged =
        merge(mine, storedWith([](QJsonArray& list) {
                  QJsonObject preferences = list[0].toObject().value("preferences").toObject();
                  preferences.insert("excludePatterns", QJsonArray{"node_modules", "*.bak"});
                  setKey(list, 0, "preferences", preferences);
              }));
    const auto decoded = decodeSettingsList(merged.text);
    ASSERT_TRUE(decoded);
    EXPECT_EQ((*decoded)[0].preferences.excludePatterns,
              (std::vector<std::string>{"node_modules", "*.bak"}));
    EXPECT_EQ((*decoded)[1].name, "B here");

    const auto older = decodeSettingsList(storedWith([](QJsonArray& list) {
        QJsonObject preferences = list[0].toObject().value("preferences").toObject();
        preferences.remove("excludePatterns");
        setKey(list, 0, "preferences", preferences);
    }));
    ASSERT_TRUE(older);
    EXPECT_TRUE((*older)[0].preferences.excludePatterns.empty());
    EXPECT_EQ((*older)[0].preferences, BRVWorkflow::Preferences{});
}

// "Leave identical files" and "only older files" switched on by another process stay on when
// this one changes something else, and a list written before workflows had them reads each back
// off, all else as stored.
TEST_F(SettingsListMerge, MatchChoicesSetElsewhereAreKeptAndReadOffWhenMissing) {
    struct Choice {
        const char* key;
        bool BRVWorkflow::Preferences::*field;
    };
    for (const Choice& choice : {Choice{"skipIdentical", &BRVWorkflow::Preferences::skipIdentical},
                                 Choice{"onlyOlder", &BRVWorkflow::Preferences::onlyOlder}}) {
        SCOPED_TRACE(choice.key);
        std::vector<BRVWorkflow> mine = ours();
        mine[1].name = "B here";
        const MergedList merged = merge(mine, storedWith([&](QJsonArray& list) {
                                            QJsonObject preferences =
                                                list[0].toObject().value("preferences").toObject();
                                            preferences.insert(choice.key, true);
                                            setKey(list, 0, "preferences", preferences);
                                        }));
        const auto decoded = decodeSettingsList(merged.text);
        ASSERT_TRUE(decoded);
        EXPECT_TRUE((*decoded)[0].preferences.*choice.field);
        EXPECT_EQ((*decoded)[1].name, "B here");

        const auto older = decodeSettingsList(storedWith([&](QJsonArray& list) {
            QJsonObject preferences = list[0].toObject().value("preferences").toObject();
            preferences.remove(choice.key);
            preferences.insert("zipBackup", true);
            setKey(list, 0, "preferences", preferences);
        }));
        ASSERT_TRUE(older);
        EXPECT_FALSE((*older)[0].preferences.*choice.field);
        EXPECT_EQ((*older)[0].preferences,
                  (BRVWorkflow::Preferences{.backupOriginalFiles = true, .zipBackup = true}));
    }
}

// "Ignore case" set elsewhere stays when this process changes something else, one set here is
// written, and a list written before workflows had it reads back with case significant.
TEST_F(SettingsListMerge, IgnoreNameCaseSetElsewhereIsKept) {
    std::vector<BRVWorkflow> mine = ours();
    mine[1].name = "B here";
    mine[1].preferences.ignoreNameCase = true;
    const MergedList merged = merge(mine, storedWith([](QJsonArray& list) {
                                        QJsonObject preferences =
                                            list[0].toObject().value("preferences").toObject();
                                        preferences.insert("ignoreNameCase", true);
                                        setKey(list, 0, "preferences", preferences);
                                    }));
    const auto decoded = decodeSettingsList(merged.text);
    ASSERT_TRUE(decoded);
    EXPECT_TRUE((*decoded)[0].preferences.ignoreNameCase);
    EXPECT_TRUE((*decoded)[1].preferences.ignoreNameCase);
    EXPECT_EQ((*decoded)[1].name, "B here");

    const auto older = decodeSettingsList(storedWith([](QJsonArray& list) {
        QJsonObject preferences = list[0].toObject().value("preferences").toObject();
        preferences.remove("ignoreNameCase");
        setKey(list, 0, "preferences", preferences);
    }));
    ASSERT_TRUE(older);
    EXPECT_FALSE((*older)[0].preferences.ignoreNameCase);
    EXPECT_EQ((*older)[0].preferences, BRVWorkflow::Preferences{});
}

TEST_F(SettingsListMerge, WorkflowsAddedOrRemovedAnywhereStaySo) {
    const auto withC = [](QJsonArray& list) {
        BRVWorkflow c("C");
        list.append(*corvella::JU::parse(corvella::JU::encodeToString(c)));
    };
    const struct {
        const char* what;
        std::function<void(std::vector<BRVWorkflow>&)> here;
        std::function<void(QJsonArray&)> elsewhere;
        std::vector<std::string> names;
    } cases[] = {
        {"added elsewhere", [](auto&) {}, withC, {"A", "B", "C"}},
        {"added here", [](auto& mine) { mine.emplace_back("D"); }, withC, {"A", "B", "C", "D"}},
        {"removed here", [](auto& mine) { mine.erase(mine.begin()); }, withC, {"B", "C"}},
        {"removed elsewhere, edited here",
         [](auto& mine) { mine[0].name = "A here"; },
         [](QJsonArray& list) { list.removeAt(0); },
         {"B"}},
        {"reordered here", [](auto& mine) { std::swap(mine[0], mine[1]); }, withC, {"B", "A", "C"}},
        {"reordered elsewhere",
         [](auto& mine) { mine.emplace_back("D"); },
         [](QJsonArray& list) {
             const QJsonValue first = list[0];
             list.removeAt(0);
             list.append(first);
         },
         {"B", "A", "D"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<BRVWorkflow> mine = ours();
        c.here(mine);
        EXPECT_EQ(names(merge(mine, storedWith(c.elsewhere))), c.names);
    }
}

// Statistics of batches run by two processes add up; counts that cannot be read are replaced,
// and said to be.
TEST_F(SettingsListMerge, StatisticsAddUp) {
    std::vector<BRVWorkflow> mine = ours();
    mine[0].stats = {.filesCount = 13, .totalSize = 130};
    const QJsonObject elsewhere{{"filesCount", 15}, {"totalSize", 150}};
    MergedList merged =
        merge(mine, storedWith([&](QJsonArray& list) { setKey(list, 0, "stats", elsewhere); }));
    EXPECT_EQ(parsed(merged)[0].toObject().value("stats"),
              QJsonObject({{"filesCount", 18}, {"totalSize", 180}}));
    EXPECT_TRUE(merged.overwritten.empty());

    const QJsonObject unreadable{{"filesCount", 1e300}, {"totalSize", 150}};
    merged =
        merge(mine, storedWith([&](QJsonArray& list) { setKey(list, 0, "stats", unreadable); }),
              {{"A", {"stats"}}});
    EXPECT_EQ(parsed(merged)[0].toObject().value("stats"),
              QJsonObject({{"filesCount", 13}, {"totalSize", 130}}));
    EXPECT_EQ(merged.overwritten, (UnreadValues{{"A", {"stats"}}}));
}

// What this process could not read, or does not know, stays as stored unless it changed it.
TEST_F(SettingsListMerge, ValuesNotChangedHereStayAsStored) {
    const QJsonArray badDestinations{5};
    const std::string stored = storedWith([&](QJsonArray& list) {
        setKey(list, 0, "destFolderList", badDestinations);
        setKey(list, 0, "fromALaterVersion", true);
        list.append(QJsonObject{{"name", "no id"}});
    });
    const std::vector<BRVWorkflow> decoded = *decodeSettingsList(stored);
    EXPECT_EQ(unreadValuesOf(stored, decoded), (UnreadValues{{"A", {"destFolderList"}}}));
    std::vector<BRVWorkflow> mine = ours();
    mine[0].name = "A here";

    MergedList merged = merge(mine, stored, {{"A", {"destFolderList"}}});
    QJsonArray list = parsed(merged);
    EXPECT_EQ(list[0].toObject().value("destFolderList"), badDestinations);
    EXPECT_EQ(list[0].toObject().value("fromALaterVersion"), true);
    EXPECT_EQ(list[2], QJsonObject({{"name", "no id"}}));
    EXPECT_TRUE(merged.overwritten.empty());

    mine[0].destFolderList.clear();
    mine[0].destFolderList.push_back(*BRVDestFolder::fromJson(QJsonObject{}));
    merged = merge(mine, stored, {{"A", {"destFolderList"}}});
    EXPECT_NE(parsed(merged)[0].toObject().value("destFolderList"), badDestinations);
    EXPECT_EQ(merged.overwritten, (UnreadValues{{"A", {"destFolderList"}}}));
}

// The merged text is written as this process writes a list: same keys in the same order.
TEST_F(SettingsListMerge, KeysKeepTheOrderThisProcessWrites) {
    const std::vector<BRVWorkflow> mine = ours();
    EXPECT_EQ(merge(mine, encodeSettingsList(read)).text, encodeSettingsList(mine));
}

}  // namespace
