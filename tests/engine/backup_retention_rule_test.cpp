/*
 * Checks the two steps behind removing old backups: reading time and number out of a backup's
 * name, and choosing the backups that a retention rule no longer covers. Both work on names and
 * times alone, against a fixed clock, so no files are needed.
 */
#include "engine/backup_retention_rule.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/fixed_clock.h"

namespace {

using Rule = BackupRetention::Rule;

// A name without a number counts as 1 and a second backup of the same second ends in "-2", so "-1"
// is refused. A folder has a space before the time, a zip an underscore and ".zip"; mixed forms
// are refused.
TEST(BackupRetentionRule, ReadsTheTimeAndNumberInABackupsName) {
    const struct {
        const char* name;
        bool read;
        int number;
    } cases[] = {
        {"Backup Files 20261216-140102", true, 1},
        {"Backup Files 20261216-140102-2", true, 2},
        {"Backup Files_20261216-140102.zip", true, 1},
        {"Backup Files_20261216-140102-3.zip", true, 3},
        {"Backup Files_20261216-140102", false, 0},      // a zip's name without ".zip"
        {"Backup Files 20261216-140102.zip", false, 0},  // a folder's name with it
        {"Backup Files 20261216-140102-1", false, 0},
        {"Backup Files 20261216-140102x", false, 0},
        {"Backup Files 2026", false, 0},
        {"Backup Filesx 20261216-140102", false, 0},
        {"Other 20261216-140102", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto stamped = stampedBackupNamed(c.name, "Backup Files");
        // Stops at a mismatch; the number is compared just for names that can be read, so the 0 in
        // the other rows is a filler.
        ASSERT_EQ(stamped.has_value(), c.read);
        if (stamped) {
            EXPECT_EQ(stamped->stamped, testsupport::fixedNow());
            EXPECT_EQ(stamped->number, c.number);
        }
    }
}

// With one batch kept, "a2" stays and "a" goes: their times are equal and the higher number is the
// newer. Days include their limit, so 3 days keep "b", which is exactly 3 days old, and drop "c"
// and "d". The result runs from newest to oldest.
TEST(BackupRetentionRule, KeepsTheNewestBatchesOrTheLastDays) {
    const QDateTime now = testsupport::fixedNow();
    // Out of order, as a folder lists them.
    const std::vector<StampedBackup> backups = {{"b", now.addDays(-3), 1},
                                                {"a", now.addDays(-1), 1},
                                                {"a2", now.addDays(-1), 2},
                                                {"d", now.addDays(-10), 1},
                                                {"c", now.addDays(-5), 1}};
    const struct {
        BackupRetention retention;
        std::vector<std::string> beyond;
    } cases[] = {
        {{Rule::allBatches, 1}, {}},          {{Rule::lastBatches, 1}, {"a", "b", "c", "d"}},
        {{Rule::lastBatches, 3}, {"c", "d"}}, {{Rule::lastBatches, 9}, {}},
        {{Rule::days, 3}, {"c", "d"}},        {{Rule::days, 1}, {"b", "c", "d"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.retention.text());
        std::vector<std::string> beyond;
        for (const StampedBackup& backup : backupsBeyond(backups, c.retention, now)) {
            beyond.push_back(backup.name);
        }
        EXPECT_EQ(beyond, c.beyond);
    }
}

}  // namespace
