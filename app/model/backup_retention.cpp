/*
 * Translates a retention rule to and from its stored word, and words the setting for display.
 */
#include "model/backup_retention.h"

std::string_view BackupRetention::rawValue(Rule rule) {
    switch (rule) {
        case Rule::allBatches:
            return "forever";
        case Rule::lastBatches:
            return "lastBatches";
        case Rule::days:
            return "days";
    }
    return {};
}

std::optional<BackupRetention::Rule> BackupRetention::ruleFromRaw(std::string_view raw) {
    // Matches against rawValue, exactly and with case. A new rule must be added to this list too,
    // or its stored word reads back as none.
    for (const Rule rule : {Rule::allBatches, Rule::lastBatches, Rule::days}) {
        if (raw == rawValue(rule)) {
            return rule;
        }
    }
    return std::nullopt;
}

std::string BackupRetention::text() const {
    const std::string number = std::to_string(count);
    switch (rule) {
        case Rule::allBatches:
            return "Forever";
        case Rule::lastBatches:
            // The count picks singular or plural: 1 gives "Last 1 Batch", 5 gives "Last 5
            // Batches".
            return "Last " + number + (count == 1 ? " Batch" : " Batches");
        case Rule::days:
            return "Last " + number + (count == 1 ? " Day" : " Days");
    }
    return {};
}
