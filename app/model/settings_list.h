#pragma once

#include <optional>
#include <string>
#include <vector>

#include "model/brv_workflow.h"

// The settings-list text: a JSON array of workflow objects, in list order.
std::string encodeSettingsList(const std::vector<BRVWorkflow>& workflows);

// A stored settings list read element by element.
struct SettingsListReading {
    // The workflows of the elements that are JSON objects, in list order, each read leniently
    // (BRVWorkflow::fromJson), each watch folder polling.
    std::vector<BRVWorkflow> workflows;
    // Those elements alone as a settings-list text: the stored text itself when every element
    // was read, else the elements read, as JSON writes them.
    std::string readText;
    // Each element that is no workflow, as it is stored: no JSON ("NaN", "1e999", what is
    // there of an element cut short), or JSON but no object ("5", "null"); and anything after
    // the closing bracket.
    std::vector<std::string> unreadable;
    // Whether the text is a JSON array whose every element was read.
    bool complete = false;
};

// The stored list `text` element by element: one element that cannot be read leaves the others
// readable. None when the text is no array at all ("", "{}", "not json").
//   readSettingsList(R"([{"id":"a"},5,{"id":"b"}])") reads workflows "a" and "b", and "5" as
//   unreadable
[[nodiscard]] std::optional<SettingsListReading> readSettingsList(const std::string& text);

// The workflows of a settings-list text; none unless it is a JSON array of objects
// (readSettingsList, complete). Each object is read leniently (BRVWorkflow::fromJson), and each
// decoded workflow's watch folder is polling.
std::optional<std::vector<BRVWorkflow>> decodeSettingsList(const std::string& text);

// The elements of `reading` that are no workflow, set out as one text to keep aside:
// "[5,NaN]" for the elements "5" and "NaN".
[[nodiscard]] std::string unreadableElementsText(const SettingsListReading& reading);
