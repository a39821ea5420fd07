#pragma once

#include <string>

#include <QJsonValue>

#include "corvella/ordered_json.h"

// How brevand-cli writes a path in every JSON document it prints (list, show, history, a batch's
// result, a dry run): a path that is UTF-8 as a JSON string, any other (a Linux name may hold any
// byte) as an object holding its bytes in Base64, so a reader gets every byte back and never has
// to decode a URL:
//   outputPath("/srv/site") is "/srv/site"
//   outputPath("/srv/Lat\xe9in") is {"bytes":"L3Nydi9MYXTpaW4="}
// What is stored (the preferences, the journal, the file export writes) keeps its own form
// (corvella::jsonFromPath), which older versions read.
[[nodiscard]] QJsonValue outputPath(const std::string& path);

// `stored`, a document whose paths are in the stored form (a workflow's JSON, a journal line,
// history's document), with each path written by outputPath instead; every other value, and
// the order of the keys, as they are. A path is the value of a key that holds one
// ("searchFolder", "backupFolder", "backup", "dropped", "target", "kept", "to", "from", "path",
// "zip", "temporary"), or each text of an array under such a key:
//   withOutputPaths({"target":"file:///s/Lat%E9in","what":"x"}) writes
//       {"target":{"bytes":"L3MvTGF06Wlu"},"what":"x"}
[[nodiscard]] corvella::OrderedJson withOutputPaths(const corvella::OrderedJson& stored);
