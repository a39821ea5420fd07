/*
 * Each row ties a rule and count to the stored raw value, checked in both directions, and to the
 * text shown for it.
 */
#include "model/backup_retention.h"

#include <gtest/gtest.h>

namespace {

using Rule = BackupRetention::Rule;

TEST(BackupRetention, RawValuesAndTexts) {
    const struct {
        BackupRetention retention;
        const char* raw;
        const char* text;
    } cases[] = {
        {{Rule::allBatches, 10}, "forever", "Forever"},
        {{Rule::lastBatches, 1}, "lastBatches", "Last 1 Batch"},
        {{Rule::lastBatches, 10}, "lastBatches", "Last 10 Batches"},
        {{Rule::days, 1}, "days", "Last 1 Day"},
        {{Rule::days, 30}, "days", "Last 30 Days"},
    };
    // The count affects only the text, where 1 takes the singular: "Last 1 Day" but "Last 30
    // Days".
    for (const auto& c : cases) {
        EXPECT_EQ(BackupRetention::rawValue(c.retention.rule), c.raw);
        EXPECT_EQ(BackupRetention::ruleFromRaw(c.raw), c.retention.rule);
        EXPECT_EQ(c.retention.text(), c.text);
    }
    // Raw values match by exact case, so the display text "Forever" names no rule.
    EXPECT_EQ(BackupRetention::ruleFromRaw("Forever"), std::nullopt);
}

}  // namespace
