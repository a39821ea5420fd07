/*
 * Writes the settings list as text and reads it back element by element. Reading splits the text
 * first and parses each piece alone, so a broken element is set aside as text while its neighbours
 * still become workflows; the strict decoder accepts only a reading with nothing set aside.
 */
#include "model/settings_list.h"

#include <QJsonArray>

#include "corvella/json.h"
#include "model/settings_list_elements.h"

std::string encodeSettingsList(const std::vector<BRVWorkflow>& workflows) {
    return corvella::JU::encodeToString(workflows);
}

std::optional<SettingsListReading> readSettingsList(const std::string& text) {
    const std::optional<ArrayPieces> pieces = splitJsonArray(text);
    if (!pieces) {
        return std::nullopt;
    }
    SettingsListReading reading;
    QJsonArray read;
    for (const std::string_view element : pieces->elements) {
        const std::optional<QJsonValue> json = corvella::JU::parse(std::string(element));
        std::optional<BRVWorkflow> workflow;
        if (json && json->isObject()) {
            workflow = BRVWorkflow::fromJson(*json);
        }
        if (!workflow) {
            reading.unreadable.emplace_back(element);
            continue;
        }
        // Both lists grow together, so element i of the read text is workflow i.
        read.append(*json);
        reading.workflows.push_back(std::move(*workflow));
    }
    if (!pieces->after.empty()) {
        reading.unreadable.emplace_back(pieces->after);
    }
    // An empty unreadable list is not enough: "[{}," leaves nothing unreadable, yet the array is
    // neither closed nor whole.
    reading.complete = pieces->whole && reading.unreadable.empty();
    reading.readText = reading.complete ? text : corvella::JU::toText(read);
    return reading;
}

std::optional<std::vector<BRVWorkflow>> decodeSettingsList(const std::string& text) {
    std::optional<SettingsListReading> reading = readSettingsList(text);
    if (!reading || !reading->complete) {
        return std::nullopt;
    }
    return std::move(reading->workflows);
}

std::string unreadableElementsText(const SettingsListReading& reading) {
    std::string text = "[";
    for (const std::string& element : reading.unreadable) {
        text += (text.size() > 1 ? "," : "") + element;
    }
    return text + "]";
}
