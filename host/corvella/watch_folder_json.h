#pragma once

#include <memory>
#include <optional>

#include <QJsonValue>

#include "corvella/watch_folder.h"

namespace corvella {

// The JSON form of a watch folder's conditions: {"extensions":["png"],"nameContains":"shot"}.
QJsonValue jsonFromWatchFolderConditions(const WatchFolderConditions& conditions);
// Conditions read key by key: a missing or mistyped key reads as empty, extensions that are not
// text are left out. None when the JSON is not an object.
std::optional<WatchFolderConditions> watchFolderConditionsFromJson(const QJsonValue& json);

// A watch folder's url (left out when it has none), intervals, flags, conditions and active
// state, under the names of KZWatchFolder::Setup's fields; the callback is not stored.
QJsonValue jsonFromWatchFolder(const KZWatchFolder& watchFolder);
// A new, not yet polling watch folder without a callback, read key by key: a missing or
// mistyped key takes Setup's default. None when the JSON is not an object.
std::shared_ptr<KZWatchFolder> watchFolderFromJson(const QJsonValue& json);

}  // namespace corvella
