#pragma once

#include <string>

#include <QDateTime>

#include "model/brv_workflow.h"

// The detail view's statistics line: "<files> files brevanded (<readable size>) in <days> days",
// the day count being the whole days from the workflow's creation to `now`, plus one.
std::string statisticsLine(const BRVWorkflow& workflow, const QDateTime& now);
