#pragma once

// The main function of a widget test program (Qt Test): a home folder of its own, a
// QApplication, then the tests of `TestClass`.
#include <QApplication>
#include <QTest>

#include "support/qt_test_home.h"

#define BREVAND_QTEST_MAIN(TestClass)                       \
    int main(int argc, char** argv) {                       \
        const testsupport::QtTestHome home;                 \
        QApplication app(argc, argv);                       \
        app.setOrganizationName(QStringLiteral("Brevand")); \
        app.setApplicationName(QStringLiteral(#TestClass)); \
        TestClass tests;                                    \
        return QTest::qExec(&tests, argc, argv);            \
    }
