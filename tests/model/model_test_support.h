#pragma once

#include <string>

#include <QDateTime>
#include <QJsonObject>

#include "model/brv_workflow.h"

namespace modeltest {

// The single workflow of a one-element settings list holding `object` (JSON object text);
// fails the test when the list does not decode to exactly one workflow.
BRVWorkflow decodeOne(const std::string& object);

// The JSON object `workflow` writes, as Qt reads it back.
QJsonObject encodedObject(const BRVWorkflow& workflow);

// True when `date` lies between `before` and `after`, both included.
bool isBetween(const QDateTime& date, const QDateTime& before, const QDateTime& after);

}  // namespace modeltest
