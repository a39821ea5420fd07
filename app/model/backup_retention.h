#pragma once

#include <optional>
#include <string>
#include <string_view>

// How long a workflow keeps the backups its batches made ("Keep Backups"): all of them, forever (as
// before this setting existed), those of the last `count` batches, or those of the last `count`
// days.
struct BackupRetention {
    enum class Rule { allBatches, lastBatches, days };
    Rule rule = Rule::allBatches;
    int count = 10;  // at least 1

    friend bool operator==(const BackupRetention&, const BackupRetention&) = default;

    // The rule as stored: "forever", "lastBatches", "days".
    static std::string_view rawValue(Rule rule);
    // The rule stored as `raw`; none for any other text.
    static std::optional<Rule> ruleFromRaw(std::string_view raw);
    // What the settings sheet says of it:
    //   BackupRetention{Rule::lastBatches, 5}.text() == "Last 5 Batches"
    //   BackupRetention{Rule::days, 1}.text() == "Last 1 Day"
    std::string text() const;
};
