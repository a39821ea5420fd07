#pragma once

#include <optional>

#include <QJsonValue>

#include "corvella/watch_folder.h"

namespace corvella {

// The JSON form of a watch folder's conditions: {"extensions":["png"],"nameContains":"shot"}.
QJsonValue jsonFromWatchFolderConditions(const WatchFolderConditions& conditions);
// Conditions read key by key: a missing or mistyped key reads as empty, extensions that are not
// text are left out. None when the JSON is not an object.
std::optional<WatchFolderConditions> watchFolderConditionsFromJson(const QJsonValue& json);

// A watch folder's settings: its url (left out when it has none), intervals (as bounded),
// flags, conditions and active state, under the names of KZWatchFolder::Setup's fields.
//   jsonFromWatchFolderSetup({.pollingInterval = 0})["pollingInterval"] == 0.05
QJsonValue jsonFromWatchFolderSetup(const KZWatchFolder::Setup& setup);
// The settings read key by key, the intervals bounded: a missing or mistyped key takes
// Setup's default. None when the JSON is not an object.
std::optional<KZWatchFolder::Setup> watchFolderSetupFromJson(const QJsonValue& json);

}  // namespace corvella
