/*
 * Sets Qt's process-wide names; without an organization, Qt's standard application paths carry
 * just the application name.
 */
#include "store/app_identity.h"

#include <QCoreApplication>

void useBrevandIdentity() {
    QCoreApplication::setOrganizationName(QString());
    QCoreApplication::setApplicationName("brevand");
}
