/*
 * Formats a workflow's stored totals and its age as one line of text.
 */
#include "ui/statistics_line.h"

#include "corvella/dates.h"
#include "corvella/fu_files.h"

std::string statisticsLine(const BRVWorkflow& workflow, const QDateTime& now) {
    // A workflow created an hour before now gives 0 + 1: "in 1 days".
    const std::int64_t days =
        corvella::du_getDeltaDate(workflow.creationDate, now, corvella::DaysFrom::theTimes) + 1;
    return std::to_string(workflow.stats.filesCount) + " files brevanded " + "(" +
           corvella::fu_getReadableFileSizeBySize(workflow.stats.totalSize) + ")" + " in " +
           std::to_string(days) + " days";
}
