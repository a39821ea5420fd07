/*
 * These helpers send one workflow through the real list decoder and the real JSON writer, so tests
 * see what a settings list would hold.
 */
#include "model_test_support.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

#include "model/settings_list.h"

namespace modeltest {

BRVWorkflow decodeOne(const std::string& object) {
    auto list = decodeSettingsList("[" + object + "]");
    if (!list || list->size() != 1) {
        ADD_FAILURE() << "not one workflow: " << object;
        return BRVWorkflow("decoding failed");
    }
    return list->front();
}

QJsonObject encodedObject(const BRVWorkflow& workflow) {
    return QJsonDocument::fromJson(QByteArray::fromStdString(workflow.toJson().toText())).object();
}

bool isBetween(const QDateTime& date, const QDateTime& before, const QDateTime& after) {
    return date.isValid() && before <= date && date <= after;
}

}  // namespace modeltest
