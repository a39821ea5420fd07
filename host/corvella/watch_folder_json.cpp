/*
 * Writes a watch folder's settings as a JSON object and reads them back, with the conditions as an
 * object nested under their own key. Both directions go through Setup::bounded, so an interval
 * outside the bounds is corrected whether it comes from a caller or from stored JSON. Reading
 * judges each key by itself, so one bad value costs only that setting. The key names are spelled
 * out in writer and reader alike and must stay the same in both.
 */
#include "corvella/watch_folder_json.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include "corvella/json.h"

namespace corvella {

QJsonValue jsonFromWatchFolderConditions(const WatchFolderConditions& conditions) {
    QJsonArray extensionList;
    for (const std::string& extension : conditions.extensions) {
        extensionList.append(QString::fromStdString(extension));
    }
    return QJsonObject{{"extensions", extensionList},
                       {"nameContains", QString::fromStdString(conditions.nameContains)}};
}

std::optional<WatchFolderConditions> watchFolderConditionsFromJson(const QJsonValue& json) {
    if (!json.isObject()) {
        return std::nullopt;
    }
    const QJsonObject object = json.toObject();
    WatchFolderConditions conditions;
    // toArray gives an empty array for a missing or mistyped key, so the loop does not run and any
    // extension passes.
    for (const QJsonValue& extension : object.value("extensions").toArray()) {
        if (extension.isString()) {
            conditions.extensions.push_back(extension.toString().toStdString());
        }
    }
    conditions.nameContains = stringFromJson(object.value("nameContains")).value_or(std::string());
    return conditions;
}

QJsonValue jsonFromWatchFolderSetup(const KZWatchFolder::Setup& unbounded) {
    // Bounded before writing, so a setup built by hand with a polling interval of 0 is stored as
    // 0.05.
    const KZWatchFolder::Setup setup = unbounded.bounded();
    QJsonObject object;
    if (setup.url) {
        object.insert("url", jsonFromUrl(*setup.url));
    }
    object.insert("pollingInterval", setup.pollingInterval);
    object.insert("searchInSubfolders", setup.searchInSubfolders);
    object.insert("searchInHiddenFolders", setup.searchInHiddenFolders);
    object.insert("conditions", jsonFromWatchFolderConditions(setup.conditions));
    object.insert("modificationDateInterval", setup.modificationDateInterval);
    object.insert("active", setup.active);
    object.insert("ignoreFilesAtLaunch", setup.ignoreFilesAtLaunch);
    return object;
}

std::optional<KZWatchFolder::Setup> watchFolderSetupFromJson(const QJsonValue& json) {
    if (!json.isObject()) {
        return std::nullopt;
    }
    const QJsonObject object = json.toObject();
    const KZWatchFolder::Setup defaults;
    // The fields stand in the order Setup declares them, as designated initializers require. A
    // fallback comes from a default Setup, so a changed default there also applies here:
    // {"active": true, "pollingInterval": 0} gives an active setup polling every 0.05 s and
    // settling for 60 s.
    return KZWatchFolder::Setup{
        .url = urlFromJson(object.value("url")),
        .pollingInterval =
            doubleFromJson(object.value("pollingInterval")).value_or(defaults.pollingInterval),
        .searchInSubfolders =
            boolFromJson(object.value("searchInSubfolders")).value_or(defaults.searchInSubfolders),
        .searchInHiddenFolders = boolFromJson(object.value("searchInHiddenFolders"))
                                     .value_or(defaults.searchInHiddenFolders),
        .conditions =
            watchFolderConditionsFromJson(object.value("conditions")).value_or(defaults.conditions),
        .modificationDateInterval = doubleFromJson(object.value("modificationDateInterval"))
                                        .value_or(defaults.modificationDateInterval),
        .active = boolFromJson(object.value("active")).value_or(defaults.active),
        .ignoreFilesAtLaunch = boolFromJson(object.value("ignoreFilesAtLaunch"))
                                   .value_or(defaults.ignoreFilesAtLaunch),
    }
        .bounded();
}

}  // namespace corvella
