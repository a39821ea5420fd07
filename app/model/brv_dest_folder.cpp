/*
 * Decides which file names a destination folder takes, and hashes and stores the folder with its
 * conditions. One matching condition is enough for a conditional folder; an unconditional one
 * takes every name. Reading is strict for a condition, which needs all its fields, but lenient for
 * a folder, which falls back to defaults.
 */
#include "model/brv_dest_folder.h"

#include <algorithm>

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include "corvella/fu_list.h"
#include "corvella/json.h"
#include "model/hash_combiner.h"

std::size_t BRVDestFolder::Condition::hash() const {
    return HashCombiner().add(id).add(seekText).add(ignoreCase).value();
}

corvella::OrderedJson BRVDestFolder::Condition::toJson() const {
    return corvella::OrderedJson::object()
        .set("id", id)
        .set("seekText", seekText)
        .set("ignoreCase", ignoreCase);
}

std::optional<BRVDestFolder::Condition> BRVDestFolder::Condition::fromJson(const QJsonValue& json) {
    if (!json.isObject()) {
        return std::nullopt;
    }
    const QJsonObject object = json.toObject();
    const auto conditionId = corvella::stringFromJson(object.value("id"));
    const auto text = corvella::stringFromJson(object.value("seekText"));
    const auto caseIgnored = corvella::boolFromJson(object.value("ignoreCase"));
    if (!conditionId || !text || !caseIgnored) {
        return std::nullopt;
    }
    return Condition{.id = *conditionId, .seekText = *text, .ignoreCase = *caseIgnored};
}

bool BRVDestFolder::receives(const std::string& fileName) const {
    if (!isConditional) {
        return true;
    }
    // A conditional folder with an empty list receives nothing, since no condition can match.
    return std::ranges::any_of(conditionsList, [&](const Condition& condition) {
        // Empty text is found in any name, so without this check a condition not yet filled in
        // would match every file.
        if (condition.seekText.empty()) {
            return false;
        }
        if (!condition.ignoreCase) {
            return fileName.find(condition.seekText) != std::string::npos;
        }
        // QString compares letters beyond ASCII without case too, which a search over the bytes
        // would not. "png" is found in "IMG_01.PNG".
        return QString::fromStdString(fileName).contains(QString::fromStdString(condition.seekText),
                                                         Qt::CaseInsensitive);
    });
}

bool BRVDestFolder::folderExists() const {
    return destinationFolderUrl && corvella::FUList::isFolder(*destinationFolderUrl);
}

std::size_t BRVDestFolder::hash() const {
    HashCombiner combiner;
    combiner.add(id);
    // The 1 or 0 marks whether a folder is set, before its path is added.
    if (destinationFolderUrl) {
        combiner.add(1).add(destinationFolderUrl->path());
    } else {
        combiner.add(0);
    }
    combiner.add(isConditional).add(conditionsList.size());
    for (const Condition& condition : conditionsList) {
        // Conditions are added in list order, so the same ones in another order can give another
        // hash.
        combiner.add(condition);
    }
    return combiner.value();
}

corvella::OrderedJson BRVDestFolder::toJson() const {
    corvella::OrderedJson json = corvella::OrderedJson::object();
    json.set("id", id);
    if (destinationFolderUrl) {
        json.set("destinationFolderUrl", corvella::jsonFromUrl(*destinationFolderUrl));
    }
    json.set("isConditional", isConditional);
    json.set("conditionsList", corvella::jsonFromList(conditionsList));
    return json;
}

std::optional<BRVDestFolder> BRVDestFolder::fromJson(const QJsonValue& json) {
    if (!json.isObject()) {
        return std::nullopt;
    }
    const QJsonObject object = json.toObject();
    BRVDestFolder folder;
    // Without a readable id the folder keeps the one it was constructed with.
    if (auto folderId = corvella::stringFromJson(object.value("id"))) {
        folder.id = std::move(*folderId);
    }
    folder.destinationFolderUrl = corvella::urlFromJson(object.value("destinationFolderUrl"));
    folder.isConditional = corvella::boolFromJson(object.value("isConditional")).value_or(false);
    folder.conditionsList = corvella::listFromJson<Condition>(object.value("conditionsList"))
                                .value_or(std::vector<Condition>{});
    return folder;
}
